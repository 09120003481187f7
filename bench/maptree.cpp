// The map tree: listing a "maps/" folder of 5,000 maps in 200 folders (20
// folders with 9 folders each, 25 maps in every one of these) into the
// tree's nodes, and the tree paths the window gives its items. The goal is
// under 0.2 s a build; the tree's memory is its nodes and their names only.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "edit/MapTree.h"
#include "support/TestSupport.h"

using namespace rw;

namespace {

struct BenchMaps {
    rwtest::TempDir dir;
    std::string maps;
    int files = 0, folders = 0;
    BenchMaps() {
        maps = dir.path() + "/maps";
        for (int a = 0; a < 20; ++a) {
            const std::string top = maps + "/vidék" + std::to_string(a);
            for (int b = 0; b < 10; ++b) {
                const std::string folder = b == 0 ? top : top + "/falu" + std::to_string(b);
                std::filesystem::create_directories(folder);
                ++folders;
                for (int m = 0; m < 25; ++m, ++files) std::ofstream(folder + "/ház" + std::to_string(m) + ".map") << 'x';
            }
        }
    }
};

BenchMaps& Maps() { static BenchMaps m; return m; }

void BM_BuildMapTree(benchmark::State& st) {
    auto& m = Maps();
    MapTree t;
    for (auto _ : st) {
        if (!t.Build(m.maps)) st.SkipWithError("cannot list maps/");
        benchmark::DoNotOptimize(t.nodes().data());
    }
    st.counters["maps"] = m.files;
    st.counters["folders"] = m.folders;
    st.counters["nodes"] = t.size();
    st.counters["tree_bytes"] = double(t.memoryBytes());
    st.counters["bytes_per_node"] = double(t.memoryBytes()) / t.size();
}

void BM_MapTreePaths(benchmark::State& st) {
    auto& m = Maps();
    MapTree t;
    t.Build(m.maps);
    for (auto _ : st) {
        size_t n = 0;
        for (int i = 0; i < t.size(); ++i) n += t.TreePath(i).size();
        benchmark::DoNotOptimize(n);
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * t.size());
}

}  // namespace

BENCHMARK(BM_BuildMapTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapTreePaths)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
