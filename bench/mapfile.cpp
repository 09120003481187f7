// Map file speed: LoadMap and SaveMap of a 10 x 300 x 300 map with 500
// events, beside reading the same file's bytes, and bytes of memory per cell.
#include <benchmark/benchmark.h>

#include "Fixtures.h"
#include "common/Bytes.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

struct BenchProject {
    rwtest::TempDir dir;
    std::string path;
    size_t bytes = 0;
    BenchProject() { path = rwbench::WriteBigMap(dir.path(), rwbench::VariedGrid(), bytes); }
};

BenchProject& Project() { static BenchProject p; return p; }

void BM_ReadBytes(benchmark::State& st) {
    auto& p = Project();
    std::vector<uint8_t> b;
    for (auto _ : st) {
        ReadFileBytes(p.path, b);
        benchmark::DoNotOptimize(b.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(p.bytes));
}

void BM_LoadMap(benchmark::State& st) {
    auto& p = Project();
    RecordingMessages msgs(false);
    TForm1 form(p.dir.path(), Platform{&msgs});
    form.maps.toLoad = {"maps/", "big.map"};
    for (auto _ : st) {
        if (!form.LoadMap()) st.SkipWithError("load failed");
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(p.bytes));
    // Memory per cell: the grid's cells plus whatever runtime state lives beside them.
    st.counters["bytes_per_cell"] = double(sizeof(wmap));
}

void BM_SaveMap(benchmark::State& st) {
    auto& p = Project();
    RecordingMessages msgs(false);
    TForm1 form(p.dir.path(), Platform{&msgs});
    form.maps.toLoad = {"maps/", "big.map"};
    form.LoadMap();
    form.maps.open = {"maps/", "copy.map"};
    for (auto _ : st) {
        if (!form.SaveMap()) st.SkipWithError("save failed");
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(p.bytes));
}

}  // namespace

BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
