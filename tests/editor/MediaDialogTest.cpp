// The sky box, screen tone and music dialogs as the author uses them from
// the main window's buttons, checked in the state dump and the saved map;
// and the timer that keeps the editor's dialogs in front.
#include <QDialog>
#include <QWidget>
#include <memory>
#include <vector>

#include "common/Text.h"
#include "editor/dialogs/KeepInFront.h"
#include "editor/EditorFixture.h"

using namespace edtest;

namespace {

const std::vector<std::string> kStartSky{"sky_ground.bmp", "sky_top.bmp", "sky_south.bmp",
                                         "sky_east.bmp",   "sky_north.bmp", "sky_west.bmp"};

std::vector<std::string> SkyBox(const Dump& d) {
    std::vector<std::string> v;
    for (int i = 0; i < 6; ++i) v.push_back(d.str("editor.sky_box[" + std::to_string(i) + "]"));
    return v;
}

std::vector<std::string> SavedSky(const rw::MapData& m) {
    std::vector<std::string> v;
    for (const auto& n : m.settings.panorama) v.push_back(n.str());
    return v;
}

// Picks the top from the list, clears the west with "Töröl" and keeps the
// ground as preselected (OK without choosing), then ends with `last`.
std::string SkyScript(const std::string& last) {
    return Lines({"1 click TForm1.Image2", "2 click Tpanoramaset.top", "3 select TGraphiForm.graphics sky_east.bmp",
                  "4 click TGraphiForm.OK", "5 click Tpanoramaset.west", "6 click TGraphiForm.Töröl",
                  "7 click TGraphiForm.OK", "8 click Tpanoramaset.bottom", "9 click TGraphiForm.OK", "10 " + last});
}

}  // namespace

TEST(EditorSkyBox, OkNamesThePicturesInOneStepThatSavesAndUndoes) {
    EditorProject p;
    const std::vector<std::string> picked{"sky_ground.bmp", "sky_east.bmp", "sky_south.bmp",
                                          "sky_east.bmp",   "sky_north.bmp", ""};
    ASSERT_EQ(SavedSky(p.readMap("small.map")), kStartSky);
    // Undone, the names the map had come back (saved so); redone, the picked ones.
    RunResult r = p.Run(SkyScript("click Tpanoramaset.OK") + "11 undo\n12 save\n13 redo\n", 14);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(SavedSky(p.readMap("small.map")), kStartSky);
    EXPECT_EQ(SkyBox(r.dump), picked);
    // OK is one step; saved, the file names the picked pictures.
    r = p.Run(SkyScript("click Tpanoramaset.OK") + "11 save\n", 12);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(SkyBox(r.dump), picked);
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 1);
    EXPECT_EQ(r.dump.window("Tpanoramaset"), -1);   // OK closed it
    EXPECT_EQ(SavedSky(p.readMap("small.map")), picked);
}

TEST(EditorSkyBox, CancelAfterPickingLeavesTheMapAsItWas) {
    EditorProject p;
    const std::vector<uint8_t> before = p.mapBytes("small.map");
    // Shown again, the dialog starts from the map's names, not the dropped
    // picks: its OK then changes nothing.
    RunResult r = p.Run(SkyScript("click Tpanoramaset.Cancel") +
                            "11 click TForm1.Image2\n12 click Tpanoramaset.OK\n13 save\n", 14);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(SkyBox(r.dump), kStartSky);
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 0);
    EXPECT_TRUE(r.dump.flag("editor.undo.clean"));
    EXPECT_EQ(FirstDiff(before, p.mapBytes("small.map")), -1);
}

TEST(EditorSkyBox, APictureThatCannotBeReadIsRefusedAndTheDialogStays) {
    EditorProject p;
    std::ofstream(p.root() + "/panorama/broken.bmp") << "not a picture";
    RunResult r = p.Run(Lines({"1 click TForm1.Image2", "2 click Tpanoramaset.north",
                               "3 select TGraphiForm.graphics broken.bmp", "4 click TGraphiForm.OK",
                               "5 answer OK", "5 click Tpanoramaset.OK", "6 click Tpanoramaset.Cancel"}),
                        8);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(SkyBox(r.dump), kStartSky);
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 0);
    ASSERT_NE(r.dump.at("editor.modals[0]"), nullptr);
    EXPECT_NE(r.dump.str("editor.modals[0]").find("broken.bmp"), std::string::npos) << r.dump.str("editor.modals[0]");
    EXPECT_EQ(r.dump.integer("frame"), 8);   // the editor ran on: nothing ended it
}

TEST(EditorScreenTone, TheViewFadesToTheBarsAtTheChosenSpeed) {
    struct Case { std::vector<std::string> lines; int frames; std::vector<int> tone; };
    // The bars move at frame 2; each later frame (17 ms) steps the tone by
    // ceiling(speed x 17 / 100), the last step stopping at the target: 11 at
    // speed 60, 1 at speed 1 (2 at the bars' speed 10, below).
    const Case cases[] = {
        {{"slide Tscreentone.trackSpd 60", "slide Tscreentone.trackR 0", "slide Tscreentone.trackG 50"},
         7, {45, 50, 100}},
        {{"slide Tscreentone.trackSpd 1", "slide Tscreentone.trackG 0"}, 9, {100, 93, 100}},
    };
    EditorProject p;
    for (const Case& c : cases) {
        std::string script = "2 click TForm1.Button9\n";
        for (const std::string& l : c.lines) script += "2 " + l + "\n";
        RunResult r = p.Run(script, c.frames);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.ints("tone"), c.tone) << script << c.frames;
        const int w = r.dump.window("Tscreentone");
        ASSERT_GE(w, 0);
        const std::string ctl = "editor.windows[" + std::to_string(w) + "].controls.";
        EXPECT_EQ(r.dump.str(ctl + "rperc.text"), "100%");   // the labels keep their text
    }
    // OK hides the dialog; the tone goes on fading.
    RunResult r = p.Run("2 click TForm1.Button9\n2 slide Tscreentone.trackR 0\n3 click Tscreentone.OK\n", 7);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.window("Tscreentone"), -1);
    EXPECT_EQ(r.dump.ints("tone"), (std::vector<int>{90, 100, 100}));
}

TEST(EditorMusic, ScriptTextPlayCrossFadeAndStop) {
    EditorProject p;
    // The player needs only the files' names here: the headless output is silent.
    for (const char* f : {"music/theme.mp3", "music/es\xC5\x91.mp3"}) std::ofstream(p.root() + "/" + f) << "mp3";
    // Frames of 50 ms: a fade to 40 in one second moves 2 a frame.
    auto music = [&](const std::string& lines, int frames) {
        const std::string start =
            "1 click TForm1.Button10\n2 select TBgzene.zenelista theme.mp3\n3 slide TBgzene.TrackBar1 4\n";
        RunResult r = p.Run(start + lines, frames, "maps/small.map", "--tick 50");
        EXPECT_EQ(r.status, 0) << r.stderrText;
        return r;
    };
    auto control = [](const Dump& d, const std::string& name) {
        return "editor.windows[" + std::to_string(d.window("TBgzene")) + "].controls." + name;
    };
    // "Play" fades the piece in; another piece cross-fades, the new one in
    // from silence and the old one out from where it was.
    const std::string second = "4 click TBgzene.Play\n30 select TBgzene.zenelista eső.mp3\n30 click TBgzene.Play\n";
    RunResult r = music(second, 35);
    ASSERT_GE(r.dump.window("TBgzene"), 0);
    EXPECT_EQ(r.dump.integer(control(r.dump, "zenelista.count")), 2);
    EXPECT_EQ(r.dump.str(control(r.dump, "Edit1.text")), "play_music[ eső.mp3, 40 ];");
    EXPECT_EQ(r.dump.str("music.file"), "eső.mp3");
    EXPECT_EQ(r.dump.integer("music.volume"), 40);
    EXPECT_NEAR(r.dump.num("music.channels[0]"), 10, 0.01);
    EXPECT_NEAR(r.dump.num("music.channels[1]"), 30, 0.01);
    // "Stop" fades the piece out over a second; nothing new starts.
    r = music(second + "60 click TBgzene.Stop\n", 65);
    EXPECT_EQ(r.dump.str("music.file"), "");
    EXPECT_NEAR(r.dump.num("music.channels[0]"), 0, 0.01);
    EXPECT_NEAR(r.dump.num("music.channels[1]"), 30, 0.01);
}

TEST(KeepInFront, BringsTheNamedShowingWindowsForwardInOrderWhileTheMainWindowIsActive) {
    QWidget main;
    main.setObjectName("TForm1");
    std::vector<std::unique_ptr<QDialog>> windows;
    // Shown in another order than the one they come forward in; one hidden, one not named.
    for (const char* name : {"Ttargylistak", "Tpanoramaset", "Tother", "Tmapeditor", "TGraphiForm"}) {
        auto d = std::make_unique<QDialog>();
        d->setObjectName(name);
        if (std::string(name) != "TGraphiForm") d->show();
        windows.push_back(std::move(d));
    }
    bool active = false, editor = true;
    std::vector<std::string> raised;
    rw::KeepInFront k(&main, [&] { return editor; });
    EXPECT_TRUE(k.running());
    k.mainActive = [&] { return active; };
    k.bringForward = [&](QWidget* w) { raised.push_back(w->objectName().toStdString()); };
    k.Tick();
    EXPECT_TRUE(raised.empty());   // the main window is not the active one
    active = true;
    k.Tick();
    EXPECT_EQ(raised, (std::vector<std::string>{"Tmapeditor", "Tpanoramaset", "Ttargylistak"}));
    raised.clear();
    editor = false;   // play mode: the timer stops for good
    k.Tick();
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(k.running());
}

TEST(EditorAnimDialog, FrameCountBelowOneBecomesOneAndSpeedIsChosenByName) {
    EditorProject p;
    const std::string script = Lines({"2 click TForm1.animbutton", "3 type Tanimform.animframeinput 0",
                                      "4 select Tanimform.animationspeedinput Gyors"});
    RunResult r = p.Run(script, 6);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const int w = r.dump.window("Tanimform");
    ASSERT_GE(w, 0);
    const std::string ctl = "editor.windows[" + std::to_string(w) + "].controls.";
    EXPECT_EQ(r.dump.str(ctl + "animframeinput.text"), "1");
    EXPECT_EQ(r.dump.integer(ctl + "animationspeedinput.index"), 4);
    // OK closes it.
    r = p.Run(script + "5 click Tanimform.OK\n", 6);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.window("Tanimform"), -1);
}
