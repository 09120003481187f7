#!/bin/bash
# Peak memory of "w3dtool import" against the size of the JSON text, for a
# map of about 30 MB and one of about 120 MB (goal: at most 3 times the
# text). The grids are short runs of many looks, the costliest text to read,
# and each map has 2000 events with scripts. Run by hand, not by ctest:
#
#   bench/import_memory.sh [BUILD_DIR] [SIZES_MB]     (build "30 120")
#
# The figure is the import's peak resident set (GNU time's %M), which counts
# the pages of the mapped text as well.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sizes=${2:-30 120}
tool="$build/w3dtool"
[ -x "$tool" ] || { echo "import_memory: build $tool first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "import_memory: GNU time (/usr/bin/time) is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# bigmap OUT MB: the JSON text of a map of about MB megabytes.
bigmap() {
    python3 - "$1" "$2" <<'PY'
import random, sys
out, mb = sys.argv[1], float(sys.argv[2])
r = random.Random(3)
looks = ['{}'] + ['{"shape": "cube", "blocking": true, "sides": {"top": [%d, %d, %d, %d]}}'
                  % (i % 30, i // 30, i % 30, i // 30) for i in range(1, 300)]
events = ',\n'.join(
    '    {"name": "ev%d", "x": %d, "y": %d, "z": 1, "trigger": "push_key", "look": {"shape": "character"},'
    ' "pages": ["%s"]}' % (i, i % 100, i // 100, 'msg Hello there;\\n' * 20) for i in range(2000))
yc = 1000
xc = max(1, int((mb * 1e6 - len(events)) / 10 / 4900))   # a column of short runs is about 4.9 kB
with open(out, 'w') as f:
    f.write('{\n  "kind": "map",\n  "size": [10, %d, %d],\n  "repeat": false,\n  "chipset": "c.bmp",\n' % (xc, yc))
    f.write('  "looks": [\n' + ',\n'.join('    ' + l for l in looks) + '\n  ],\n  "levels": [\n')
    for z in range(10):
        f.write('    [\n')
        for x in range(xc):
            runs, left = [], yc
            while left:
                n = min(left, r.choice([1, 1, 1, 2, 3]))
                runs.append('%d, %d' % (r.randrange(300), n))
                left -= n
            f.write('      [' + ', '.join(runs) + (']\n' if x + 1 == xc else '],\n'))
        f.write('    ]\n' if z == 9 else '    ],\n')
    f.write('  ],\n  "events": [\n' + events + '\n  ]\n}\n')
PY
}

printf "%-10s %10s %10s %7s %8s\n" "map" "json_MB" "peak_MB" "ratio" "seconds"
for mb in $sizes; do
    bigmap "$work/big.json" "$mb"
    /usr/bin/time -f "%M %e" -o "$work/time" "$tool" import "$work/big.json" "$work/big.map"
    read -r peak secs <"$work/time"
    bytes=$(stat -c %s "$work/big.json")
    awk -v n="$mb" -v b="$bytes" -v p="$peak" -v s="$secs" \
        'BEGIN { printf "%-10s %10.1f %10.1f %7.2f %8.2f\n", n " MB", b / 1e6, p * 1024 / 1e6, p * 1024 / b, s }'
    rm -f "$work/big.json" "$work/big.map"
done
