// The animation editor as the author uses it: opened by the animation sheet
// button over the view with the animation dialog under it, names stored in
// lower case, the switch-to number within its limits, frame counts of at
// least 1, the sheet drag and the light bars writing into the selected
// animation, undo while it shows, OK saving the database and any other
// close dropping the changes; the preview that plays without storing.
#include <memory>

#include "common/Text.h"
#include "editor/EditorFixture.h"
#include "world/GameData.h"

using namespace edtest;

namespace {

std::unique_ptr<rw::GameDatabase> ReadDatabase(const EditorProject& p) {
    auto db = std::make_unique<rw::GameDatabase>();
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(rw::ReadFileBytes(p.root() + "/gamedata.vx3", bytes));
    EXPECT_EQ(rw::ParseGameData(bytes, *db).status, rw::GameDataParse::Ok);
    return db;
}

std::vector<uint8_t> DatabaseBytes(const EditorProject& p) {
    std::vector<uint8_t> b;
    rw::ReadFileBytes(p.root() + "/gamedata.vx3", b);
    return b;
}

std::string Ctl(const RunResult& r, const std::string& window) {
    return "editor.windows[" + std::to_string(r.dump.window(window)) + "].controls.";
}

// Opens the editor and selects animation `n` (row n - 1).
std::string OpenOn(int n, int frame = 1) {
    return Lines({std::to_string(frame) + " click TForm1.loadanims",
                  std::to_string(frame) + " select TAnimEditor.AnimNames " + std::to_string(n - 1)});
}

}  // namespace

TEST(EditorAnimEditor, OpensOverTheViewWithTheDialogUnderItAndCameraFacingRectangles) {
    EditorProject p;
    RunResult r = p.Run(Lines({"1 click TForm1.loadanims", "2 select TForm1.alakzat Kocka"}), 3);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const int w = r.dump.window("TAnimEditor");
    ASSERT_GE(w, 0);
    EXPECT_EQ(r.dump.str("editor.windows[" + std::to_string(w) + "].caption"), "AnimEditor");
    const std::string c = Ctl(r, "TAnimEditor");
    EXPECT_EQ(r.dump.integer(c + "AnimNames.count"), 666);
    EXPECT_EQ(r.dump.str(c + "AnimNames.lines[0]"), "<1> ");
    EXPECT_EQ(r.dump.str(c + "aniname.text"), "Name");
    EXPECT_EQ(r.dump.str(c + "swto.text"), "0");
    EXPECT_GE(r.dump.window("Tanimform"), 0);
    EXPECT_EQ(r.dump.integer("editor.sheet"), 2);
    // While it shows, the shape group stays on the camera-facing rectangle.
    EXPECT_EQ(r.dump.integer("editor.shape"), 4);
}

TEST(EditorAnimEditor, NamesSwitchNumbersFramesAndOrderAreStoredAsTheRulesSayOnOk) {
    EditorProject p;
    struct Switch { int anim; std::string typed; int stored; };
    const Switch switches[] = {{2, "700", 0}, {3, "-3", 0}, {4, "666", 666}, {5, "abc", 0}, {6, " 4 2", 42}};
    std::string s = OpenOn(1) + Lines({"2 type TAnimEditor.aniname TűzGOLYÓ Nagy", "3 type Tanimform.animframeinput 0",
                                       "3 select Tanimform.animationspeedinput Gyors", "3 select TAnimEditor.rajzord Event előtt"});
    int f = 4;
    for (const Switch& w : switches) {
        // A number first, so that a refused one visibly stores 0.
        const std::string at = std::to_string(f++) + " ";
        s += Lines({at + "select TAnimEditor.AnimNames " + std::to_string(w.anim - 1), at + "type TAnimEditor.swto 12",
                    at + "focus TAnimEditor.aniname", at + "type TAnimEditor.swto " + w.typed, at + "focus TAnimEditor.aniname"});
    }
    s += "10 select TAnimEditor.AnimNames 0\n";
    RunResult shown = p.Run(s, 11);
    ASSERT_EQ(shown.status, 0) << shown.stderrText;
    const std::string c = Ctl(shown, "TAnimEditor");
    EXPECT_EQ(shown.dump.str(c + "aniname.text"), "tűzgolyó nagy");   // the box shows it lower case
    EXPECT_EQ(shown.dump.str(c + "AnimNames.lines[0]"), "<1> tűzgolyó nagy");
    EXPECT_EQ(shown.dump.str(Ctl(shown, "Tanimform") + "animframeinput.text"), "1");
    const std::vector<uint8_t> before = DatabaseBytes(p);
    // Nothing is written until OK.
    RunResult saved = p.Run(s + "11 click TAnimEditor.OK\n", 12);
    ASSERT_EQ(saved.status, 0) << saved.stderrText;
    EXPECT_EQ(saved.dump.window("TAnimEditor"), -1);
    EXPECT_EQ(saved.dump.window("Tanimform"), -1);
    auto db = ReadDatabase(p);
    const rw::AnimationRecord& a = db->animations[1];
    EXPECT_EQ(a.name.str(), rw::Hu("tűzgolyó nagy"));
    EXPECT_EQ(a.frames, 1);
    EXPECT_EQ(a.speed, 4);
    EXPECT_EQ(a.drawOrder, 1);
    for (const Switch& w : switches) EXPECT_EQ(db->animations[size_t(w.anim)].next, w.stored) << w.typed;
    EXPECT_NE(before, DatabaseBytes(p));
}

TEST(EditorAnimEditor, TheSheetDragAndTheLightBarsEditTheSelectedAnimation) {
    EditorProject p;
    p.WriteSheet("animation/animation.bmp", 128, 128);
    p.WriteSheet("charset/charset.bmp", 128, 128);
    p.WriteSheet("chipset/chipset.bmp", 128, 128);
    RunResult r = p.Run(OpenOn(7) + Lines({"2 press TForm1.onclicker 20 36 left", "3 move TForm1.onclicker 50 70",
                                           "4 release TForm1.onclicker 50 70 left", "5 click TForm1.Image1",
                                           "5 slide TForm1.trackG -50", "6 click TForm1.loadchars",
                                           "7 click TAnimEditor.OK"}),
                        8);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    auto db = ReadDatabase(p);
    const rw::AnimationRecord& a = db->animations[7];
    EXPECT_EQ((std::vector<int>{a.left, a.top, a.right, a.bottom}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(a.lightG, -50);
    EXPECT_EQ(a.sheet, 1);   // the charset shown while it was selected
    // Another animation was not touched.
    EXPECT_EQ(db->animations[8], rw::AnimationRecord{});
}

TEST(EditorAnimEditor, UndoActsOnTheDatabaseAndAnyCloseButOkDropsTheChanges) {
    EditorProject p;
    const std::vector<uint8_t> before = DatabaseBytes(p);
    const std::string edits = OpenOn(3) + Lines({"2 type TAnimEditor.aniname kard", "2 focus TAnimEditor.swto",
                                                 "3 type TAnimEditor.aniname pajzs", "4 focus TAnimEditor.AnimNames",
                                                 "4 shortcut TAnimEditor Ctrl+Z"});
    RunResult undone = p.Run(edits, 5);
    ASSERT_EQ(undone.status, 0) << undone.stderrText;
    EXPECT_EQ(undone.dump.str(Ctl(undone, "TAnimEditor") + "aniname.text"), "kard");
    EXPECT_EQ(undone.dump.integer("editor.undo.steps"), 0);   // the map's stack saw nothing
    // Closed without OK, then opened again: the name read back from the file.
    RunResult r = p.Run(edits + Lines({"5 close TAnimEditor", "6 click TForm1.loadanims"}), 7);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_GE(r.dump.window("Tanimform"), 0);
    EXPECT_EQ(r.dump.str(Ctl(r, "TAnimEditor") + "aniname.text"), "");
    EXPECT_EQ(r.dump.str(Ctl(r, "TAnimEditor") + "AnimNames.lines[2]"), "<3> ");
    EXPECT_EQ(FirstDiff(before, DatabaseBytes(p)), -1);
    // Closed, the map's stack is the one Ctrl+Z acts on again.
    RunResult after = p.Run(edits + Lines({"5 close TAnimEditor", "6 click TForm1.FloodButton", "7 undo"}), 8);
    ASSERT_EQ(after.status, 0) << after.stderrText;
    EXPECT_EQ(after.dump.integer("editor.undo.index"), 0);
}

TEST(EditorAnimEditor, ThePreviewPlaysTheFramesAtTheSpeedWithoutStoringAnything) {
    EditorProject p;
    const std::string s = OpenOn(9) + Lines({"2 type Tanimform.animframeinput 3",
                                             "2 select Tanimform.animationspeedinput Leggyorsabb"});
    // At speed 10 a frame lasts ceil(1000 / 234) = 5 frames of 17 ms.
    struct Case { int frames; std::string shown; } cases[] = {{3, "1 / 3"}, {8, "2 / 3"}, {13, "3 / 3"}, {18, "1 / 3"}};
    for (const Case& c : cases) {
        RunResult r = p.Run(s, c.frames);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.str(Ctl(r, "TAnimEditor") + "previewframe.text"), c.shown) << c.frames;
    }
    RunResult r = p.Run(s + "30 click TAnimEditor.OK\n", 31);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    rw::AnimationRecord expected;
    expected.frames = 3;
    expected.speed = 10;
    EXPECT_EQ(ReadDatabase(p)->animations[9], expected);
}

TEST(EditorAnimEditor, DoesNotOpenOverTheEventWindow) {
    EditorProject p;
    // A click on an event in event mode opens the event window on it.
    const std::string open = Lines({"40 PageUp tap", "60 click TForm1.EvenButton", "61 click TForm1.DXDraw1 100 100 left"});
    RunResult r = p.Run(open + "66 click TForm1.loadanims\n", 68, "maps/events.map");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    if (r.dump.window("TObjectEditor") < 0) GTEST_SKIP() << "no event window in this build";
    EXPECT_EQ(r.dump.window("TAnimEditor"), -1);
}
