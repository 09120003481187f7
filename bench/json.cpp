// JSON export and import of a 10 x 300 x 300 map with 500 events, beside
// LoadMap plus SaveMap of the same map (the goal: each within 3x of that).
// Two maps: "varied", where every cell differs from its neighbours (the grid
// runs are all one cell long, the worst case for the JSON form), and
// "village", a ground of grass with paths, walls, houses and lamps.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Fixtures.h"
#include "common/Bytes.h"
#include "runtime/JsonFiles.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

struct BenchMap {
    rwtest::TempDir dir;
    std::string path, json;
    size_t bytes = 0, jsonBytes = 0;
    explicit BenchMap(bool varied) {
        WorldGrid g = varied ? rwbench::VariedGrid() : rwtest::Grid(10, 300, 300);
        if (!varied) {
            auto cube = [](int top, int side) {
                Appearance a;
                a.shape = ShapeCube;
                a.blocking = 1;
                for (int s = 0; s < 6; ++s) a.sides[s] = {uint16_t(side), 1, uint16_t(side), 1};
                a.sides[SideTop] = {uint16_t(top), 1, uint16_t(top), 1};
                return a;
            };
            for (int x = 0; x < 300; ++x)
                for (int y = 0; y < 300; ++y) {
                    g.at(0, x, y).ap = cube((x * 7 + y * 13) % 11 == 0 ? 2 : 1, 4);
                    if (x % 20 == 10 || y % 20 == 10) g.at(0, x, y).ap = cube(3, 4);
                    const int hx = x % 20, hy = y % 20;
                    if (hx >= 2 && hx <= 7 && hy >= 2 && hy <= 7 && (hx == 2 || hx == 7 || hy == 2 || hy == 7))
                        for (int z = 1; z <= 3; ++z) g.at(z, x, y).ap = cube(5, 6);
                    if (hx == 12 && hy == 12) {
                        g.at(1, x, y).ap.shape = ShapeCameraRect;
                        g.at(1, x, y).ap.sides[0] = {6, 5, 6, 6};
                        SpreadLight(g, 1, x, y, 80, 60, 10, LightTarget::Block);
                    }
                }
        }
        path = rwbench::WriteBigMap(dir.path(), g, bytes);
        std::string error;
        ExportJson(path, json, error);
        jsonBytes = json.size();
        WriteFileAtomic(dir / "big.json", std::vector<uint8_t>(json.begin(), json.end()));
    }
};

BenchMap& Map(int varied) {
    static BenchMap village(false), mixed(true);
    return varied ? mixed : village;
}

void BM_LoadMapPlusSaveMap(benchmark::State& st) {
    auto& m = Map(int(st.range(0)));
    RecordingMessages msgs(false);
    TForm1 form(m.dir.path(), Platform{&msgs});
    for (auto _ : st) {
        form.maps.toLoad = {"maps/", "big.map"};
        if (!form.LoadMap()) st.SkipWithError("load failed");
        form.maps.open = {"maps/", "copy.map"};
        if (!form.SaveMap()) st.SkipWithError("save failed");
    }
    st.counters["map_MB"] = double(m.bytes) / 1e6;
}

// What "w3dtool export big.map big.json" does.
void BM_Export(benchmark::State& st) {
    auto& m = Map(int(st.range(0)));
    std::string json, error;
    for (auto _ : st) {
        if (!ExportJson(m.path, json, error)) st.SkipWithError(error.c_str());
        if (!WriteFileAtomic(m.dir / "out.json", std::vector<uint8_t>(json.begin(), json.end()))) st.SkipWithError("write");
    }
    st.counters["json_MB"] = double(m.jsonBytes) / 1e6;
}

// What "w3dtool import big.json out.map" does.
void BM_Import(benchmark::State& st) {
    auto& m = Map(int(st.range(0)));
    std::string error;
    for (auto _ : st)
        if (!ImportJson(m.dir / "big.json", m.dir / "out.map", error)) st.SkipWithError(error.c_str());
}

}  // namespace

// Argument 0: the village map; 1: the varied map.
BENCHMARK(BM_LoadMapPlusSaveMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Export)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Import)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
