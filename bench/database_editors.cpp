// The database editors: a keystroke in the naming dialog's name box with
// 20,000 named switches (goal: under 1 ms), through the name index against
// comparing every name, and through the dialog's widgets (the warning, the
// undoable rename, the line of the list); and showing the item editor with
// its 1000 lines (goal: under 50 ms). The widget parts run on Qt's offscreen
// platform with an editor session on a new project (no drawing).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>

#include "edit/DatabaseDocument.h"
#include "edit/NameIndex.h"
#include "edit/RecordText.h"
#include "editor/dialogs/ItemEditor.h"
#include "editor/dialogs/NamingDialog.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorSession.h"
#include "editor/main/EditorWindow.h"
#include "platform/Platform.h"
#include "runtime/NewProject.h"
#include "support/TestSupport.h"

using namespace rw;

namespace {

// Every switch named; every tenth name shared by ten switches.
void NameAll(GameDatabase& db) {
    for (int i = 0; i < kSwitchCount; ++i)
        db.switchNames[size_t(i)].set(i % 10 ? "kapcsolo_" + std::to_string(i) : "ajto_" + std::to_string(i % 1000));
}

// What one keystroke costs in the core: the duplicate check of the text and
// the rename of the selected switch, the text growing and shrinking by one
// letter in turn.
void BM_NameKeystroke_Index(benchmark::State& st) {
    auto db = std::make_unique<GameDatabase>();
    NameAll(*db);
    NameIndex index;
    index.Build(db->switchNames);
    const std::string texts[2] = {"ajto_170", "ajto_170x"};
    int k = 0, found = 0;
    for (auto _ : st) {
        const std::string& t = texts[k++ & 1];
        found += index.Duplicate(t, 5) >= 0;
        index.Set(5, t);
    }
    benchmark::DoNotOptimize(found);
}

// The same keystroke comparing all 20,000 names (no index).
void BM_NameKeystroke_Scan(benchmark::State& st) {
    auto db = std::make_unique<GameDatabase>();
    NameAll(*db);
    const std::string texts[2] = {"ajto_170", "ajto_170x"};
    int k = 0;
    size_t found = 0;
    for (auto _ : st) {
        const std::string& t = texts[k++ & 1];
        found += DuplicateNameWarning(*db, false, 5, t).size();
        db->switchNames[5].set(t);
    }
    benchmark::DoNotOptimize(found);
}

struct Editor {
    rwtest::TempDir dir;
    ManualClock clock;
    DialogAsk ask;
    std::unique_ptr<EditorSession> session;

    Editor() {
        std::string err;
        if (!MakeNewProject(dir / "p", err)) std::fprintf(stderr, "%s\n", err.c_str());
        session = std::make_unique<EditorSession>(ask);
        EditorWindow& win = session->SetWindow(std::make_unique<EditorWindow>(*session, new QLabel));
        Platform p;
        p.clock = &clock;
        p.window = &win;
        SessionStart start;
        start.project = dir / "p";
        start.openMap = "maps/start.map";
        start.skipIntro = true;
        QString why;
        if (session->Start(start, p, [] {}, why) != StartResult::Ok)
            std::fprintf(stderr, "editor start: %s\n", qPrintable(why));
    }
    ~Editor() { session->Shutdown(); }
    QWidget* main() { return session->window(); }
};

// A letter typed into the name box and taken back, in turn, with switch 5
// selected: the warning, the rename step (merged into one), its notice.
void BM_NameKeystroke_Dialog(benchmark::State& st) {
    Editor ed;
    NameAll(ed.session->database().db());
    auto* d = new NamingDialog(*ed.session, ed.main());
    d->Open();
    auto* names = d->findChild<QListWidget*>(QStringLiteral("swname"));
    auto* box = d->findChild<QLineEdit*>(QStringLiteral("rename"));
    names->setCurrentRow(5);
    box->setFocus();
    box->setText(QStringLiteral("ajto_170"));
    int k = 0;
    for (auto _ : st) {
        if (k++ & 1) QTest::keyClick(box, Qt::Key_Backspace);
        else QTest::keyClick(box, Qt::Key_X);
    }
    st.counters["warning_shown"] = d->findChild<QLabel*>(QStringLiteral("figyi"))->isVisible();
    d->hide();
}

// The item editor shown again with all 1000 names changed since (every
// line rewritten), and shown again with nothing changed.
void ShowItems(benchmark::State& st, bool rename) {
    Editor ed;
    GameDatabase& db = ed.session->database().db();
    auto* d = new ItemEditor(*ed.session, ed.main());
    d->Open();
    QApplication::processEvents();
    int k = 0;
    for (auto _ : st) {
        st.PauseTiming();
        d->hide();
        if (rename)
            for (int i = 1; i <= kItemCount; ++i) db.items[size_t(i)].name.set("targy " + std::to_string(i + k));
        ++k;
        st.ResumeTiming();
        d->Open();
        QApplication::processEvents();
    }
    d->hide();
}
void BM_ItemEditorShow_Renamed(benchmark::State& st) { ShowItems(st, true); }
void BM_ItemEditorShow_Same(benchmark::State& st) { ShowItems(st, false); }

// The first showing: the dialog made, its 1000 lines and its boxes.
void BM_ItemEditorFirstShow(benchmark::State& st) {
    Editor ed;
    for (auto _ : st) {
        auto* d = new ItemEditor(*ed.session, ed.main());
        d->Open();
        QApplication::processEvents();
        st.PauseTiming();
        d->hide();
        delete d;
        st.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_NameKeystroke_Index)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NameKeystroke_Scan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NameKeystroke_Dialog)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_ItemEditorShow_Renamed)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ItemEditorShow_Same)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ItemEditorFirstShow)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
