// The script checker: what a script box pays on each keystroke, and what
// `w3dtool lint` pays for the whole demo game.
//
//   BM_CheckPage/N      one page of N bytes (statements of the demo's kinds:
//                       messages with queries and faces, conditions, moves,
//                       items, sounds, pictures, teleports), the project's
//                       files already known, as a script box holds them
//   BM_CheckUnclosedIfs a page of nothing but unclosed «if» (the costliest
//                       closing check)
//   BM_CheckDemoScripts every script of every demo map and item, files known
//   BM_LintDemo         LintProject on the demo folder from nothing: reading
//                       the database and the maps, asking the file system
//
// The goal: a keystroke's check well under one frame (17 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/Bytes.h"
#include "common/Text.h"
#include "demomaker/DemoProject.h"
#include "script/Checker.h"
#include "script/CheckerProject.h"
#include "support/TestSupport.h"
#include "world/GameData.h"
#include "world/MapFile.h"

namespace {

struct Demo {
    rwtest::TempDir dir;
    std::unique_ptr<rw::GameDatabase> db = std::make_unique<rw::GameDatabase>();
    std::vector<rw::MapData> maps;
    std::unique_ptr<rw::ProjectFiles> files;

    Demo() {
        std::string err, note;
        if (!rw::MakeDemoProject(dir.path(), err) || !rw::MakeDemoMusic(dir.path(), note, err)) std::abort();
        std::vector<uint8_t> bytes;
        if (!rw::ReadFileBytes(dir / "gamedata.vx3", bytes) || rw::ParseGameData(bytes, *db).status != rw::GameDataParse::Ok)
            std::abort();
        for (const char* m : {"maps/start.map", "maps/falu/haz.map", "maps/tenger.map", "maps/titlescreen.map"}) {
            maps.emplace_back();
            if (!rw::ReadFileBytes(dir / m, bytes) || !rw::ParseMap(bytes, maps.back()).ok) std::abort();
        }
        files = std::make_unique<rw::ProjectFiles>(dir.path());
    }
    rw::ScriptContext Context(size_t map) const {
        return rw::ScriptContext{db.get(), rw::EventRecords(maps[map].events), files.get()};
    }
};

Demo& TheDemo() {
    static Demo demo;
    return demo;
}

// A page of about `bytes` bytes written one statement a line.
std::string Page(size_t bytes) {
    const char* lines[] = {
        "if var(kuldetes) = 1;\n",
        "msg setface(oreg.bmp, 1)Eddig var(gombak) gombát találtál, items.num(Erdei gomba) van nálad.;\n",
        "move_event[lany] up, up, right, face event id: 3, goto(event.x(tutaj), 4, 1), wait moving;\n",
        "add_item[Erdei gomba] -1;\n",
        "var[arany] = var(arany) + 10;\n",
        "else;\n",
        "switch[lada_nyitva] on;\n",
        "play_sound[chime.wav, 80];\n",
        "show_picture[1] zirmaland.bmp, 200, 80, 400, 150, none, 0, 0;\n",
        "endif;\n",
        "teleport[falu\\haz.map] 5, 6, 1, up;\n",
    };
    std::string page;
    for (size_t i = 0; page.size() < bytes; ++i) page += rw::Hu(lines[i % std::size(lines)]);
    return page;
}

void BM_CheckPage(benchmark::State& state) {
    Demo& demo = TheDemo();
    const std::string page = Page(size_t(state.range(0)));
    const rw::ScriptContext ctx = demo.Context(0);
    size_t found = rw::CheckScript(page, ctx).size();  // the files are known from here on
    for (auto _ : state) {
        auto findings = rw::CheckScript(page, ctx);
        found = findings.size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = double(found);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(BM_CheckPage)->Arg(2 << 10)->Arg(16 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// The worst page for the «if» closing check: nothing but unclosed «if».
void BM_CheckUnclosedIfs(benchmark::State& state) {
    Demo& demo = TheDemo();
    std::string page;
    while (page.size() < size_t(state.range(0))) page += "if var(1) = 2;\n";
    const rw::ScriptContext ctx = demo.Context(0);
    for (auto _ : state) benchmark::DoNotOptimize(rw::CheckScript(page, ctx));
}
BENCHMARK(BM_CheckUnclosedIfs)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);

void BM_CheckDemoScripts(benchmark::State& state) {
    Demo& demo = TheDemo();
    size_t scripts = 0, found = 0;
    for (auto _ : state) {
        scripts = found = 0;
        for (size_t m = 0; m < demo.maps.size(); ++m) {
            const rw::ScriptContext ctx = demo.Context(m);
            for (const rw::EventRecord& e : demo.maps[m].events)
                for (int k = 0; k <= 20; ++k) {
                    const std::string& text = e.scriptText(k);
                    if (text.empty()) continue;
                    ++scripts;
                    found += rw::CheckScript(text, ctx).size();
                }
        }
        const rw::ScriptContext items{demo.db.get(), std::nullopt, demo.files.get()};
        for (int i = 1; i <= rw::kItemCount; ++i) {
            const std::string text = demo.db->items[size_t(i)].useScript.str();
            if (text.empty()) continue;
            ++scripts;
            found += rw::CheckScript(text, items).size();
        }
    }
    state.counters["scripts"] = double(scripts);
    state.counters["findings"] = double(found);
}
BENCHMARK(BM_CheckDemoScripts)->Unit(benchmark::kMicrosecond);

void BM_LintDemo(benchmark::State& state) {
    Demo& demo = TheDemo();
    size_t found = 0;
    for (auto _ : state) {
        const rw::LintResult r = rw::LintProject(demo.dir.path());
        found = r.findings.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["findings"] = double(found);
}
BENCHMARK(BM_LintDemo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
