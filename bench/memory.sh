#!/bin/bash
# Resident memory of the demo drawn under xvfb-run, after a short and after a
# long run with random keys: the two figures should be about the same (flat
# within 10 %) and small (under 500 MB). Run by hand, not by ctest:
#
#   bench/memory.sh [BUILD_DIR] [SHORT_FRAMES] [LONG_FRAMES]    (build 2000 20000)
#
# Each run is its own process; the figure is its peak resident set (GNU time's
# %M), so growth anywhere in the run shows. Mesa's llvmpipe draws on one
# thread (LP_NUM_THREADS=1) so that the run takes one core.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
short=${2:-2000}
long=${3:-20000}
game="$build/realmwright3d"
[ -x "$game" ] || { echo "memory: build $game first" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "memory: xvfb-run is missing" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "memory: GNU time (/usr/bin/time) is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/w3dtool" make-demo "$work/demo" 2>/dev/null

# Random keys after a new game was started: steps held for a while, the
# confirm key (talks, chests, messages) and now and then the game menu.
python3 - "$long" >"$work/keys.txt" <<'EOF'
import random, sys
frames = int(sys.argv[1])
r = random.Random(11)
print("340 Enter tap")
print("450 Enter tap")
f = 520
while f < frames - 40:
    k = r.random()
    if k < 0.70:
        key = r.choice(["Up", "Down", "Left", "Right", "K", "J", "H", "L"])
        hold = r.randint(1, 40)
        print(f"{f} {key} down")
        print(f"{f + hold} {key} up")
        f += hold + r.randint(1, 10)
    elif k < 0.93:
        print(f"{f} Enter tap")
        f += r.randint(5, 25)
    else:
        print(f"{f} Escape tap")
        f += r.randint(20, 60)
        print(f"{f} Escape tap")
        f += r.randint(10, 30)
EOF

run() {
    local frames=$1
    LP_NUM_THREADS=1 xvfb-run -a -s "-screen 0 1024x768x24" \
        /usr/bin/time -f "%M %e" -o "$work/time.$frames" \
        "$game" --project "$work/demo" --headless --frames "$frames" --seed 5 \
        --input "$work/keys.txt" --dump-state "$work/state.$frames.json" 2>"$work/err.$frames" || {
        echo "memory: the run of $frames frames failed:" >&2
        cat "$work/err.$frames" >&2
        exit 1
    }
    if grep -q "no GL context" "$work/err.$frames"; then
        echo "memory: the run of $frames frames did not draw (no GL context)" >&2
        exit 1
    fi
    read -r kb secs <"$work/time.$frames"
    echo "$frames frames: $((kb / 1024)) MB resident at most, ${secs} s"
    eval "kb_$frames=$kb"
}

run "$short"
run "$long"
eval "a=\$kb_$short b=\$kb_$long"
python3 - "$a" "$b" <<'EOF'
import sys
a, b = (int(x) for x in sys.argv[1:])
growth = (b - a) * 100.0 / a
flat = abs(growth) <= 10
small = b / 1024 < 500
print(f"growth {growth:+.1f} % ({'flat' if flat else 'NOT flat'}), "
      f"{'under' if small else 'OVER'} 500 MB")
sys.exit(0 if flat and small else 1)
EOF
