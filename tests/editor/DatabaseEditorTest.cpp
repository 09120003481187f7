// The hero editor, the item editor and the naming dialog as the author uses
// them from the main window: typing stores at once, each change is a step
// that Ctrl+Z in the dialog undoes, and closing the dialog saves
// "gamedata.vx3", read back here.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "common/Text.h"
#include "editor/EditorFixture.h"
#include "world/GameData.h"

using namespace edtest;

namespace {

// Each call parses a fresh copy of the file, so a snapshot taken earlier stays fixed and can be
// compared with a later read; a failed read or parse is recorded, but the database is still
// returned so the test goes on.
std::unique_ptr<rw::GameDatabase> ReadDatabase(const EditorProject& p) {
    auto db = std::make_unique<rw::GameDatabase>();
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(rw::ReadFileBytes(p.root() + "/gamedata.vx3", bytes));
    EXPECT_EQ(rw::ParseGameData(bytes, *db).status, rw::GameDataParse::Ok);
    return db;
}

// Writes the whole database through BuildGameData, so the editor's next run starts from it; a
// failed write is fatal but returns only from this helper.
void WriteDatabase(const EditorProject& p, const rw::GameDatabase& db) {
    std::string err;
    ASSERT_TRUE(rw::WriteFileAtomic(p.root() + "/gamedata.vx3", rw::BuildGameData(db), &err)) << err;
}

// "editor.windows[i].controls.NAME." of the showing window `cls`.
std::string Control(const Dump& d, const std::string& cls, const std::string& name) {
    // The window index comes from this dump, so the path only fits the same run's dump; callers
    // first check that the window shows.
    return "editor.windows[" + std::to_string(d.window(cls)) + "].controls." + name + ".";
}

// Row 1 of the hero list is hero 2, as the "<2> Kund" line shows.
TEST(EditorHeroEditor, BoxesStoreByTheirRulesAndClosingSaves) {
    EditorProject p;
    auto before = ReadDatabase(p);
    const rw::HeroRecord hero = before->heroes[2];
    // Text that is not a number keeps HP; the level keeps its low 8 bits;
    // the MP step is undone by Ctrl+Z in the dialog.
    const std::string script = Lines({"1 click TForm1.Button4", "2 select Thosform.hlista 1", "3 type Thosform.herohp abc",
                                      "4 type Thosform.herolv 300", "5 type Thosform.heroname Kund",
                                      "6 type Thosform.heromp 55", "7 shortcut Thosform Ctrl+Z"});
    // The run stops before any close, so the edits live only in the editor; after Ctrl+Z the MP
    // box shows hero 2's stored MP maximum again.
    RunResult r = p.Run(script, 9);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_GE(r.dump.window("Thosform"), 0);
    EXPECT_EQ(r.dump.str(Control(r.dump, "Thosform", "hlista") + "lines[1]"), "<2> Kund");
    EXPECT_EQ(r.dump.str(Control(r.dump, "Thosform", "heromp") + "text"), std::to_string(hero.mpMax));
    // Not closed: nothing was written.
    EXPECT_EQ(ReadDatabase(p)->heroes[2], hero);

    // Every Run starts from the files on disk, and the first run wrote nothing, so the same script
    // followed by a close replays the same edits.
    r = p.Run(script + "8 close Thosform\n", 9);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.window("Thosform"), -1);
    auto saved = ReadDatabase(p);
    const rw::HeroRecord& h = saved->heroes[2];
    EXPECT_EQ(h.name.str(), "Kund");
    // 300 keeps its low 8 bits: 300 - 256 = 44.
    EXPECT_EQ(h.level, 44);
    EXPECT_EQ(h.hpMax, hero.hpMax);
    EXPECT_EQ(h.hp, hero.hp);
    EXPECT_EQ(h.mpMax, hero.mpMax);
    EXPECT_EQ(h.mp, hero.mp);
    // Hero 1 is checked as the one the script never selected.
    EXPECT_EQ(saved->heroes[1], before->heroes[1]);
}

TEST(EditorHeroEditor, HpAndMpSetBothValuesAndNothingChangesWithoutAHero) {
    EditorProject p;
    auto before = ReadDatabase(p);
    // Typing before a hero is chosen changes nothing.
    RunResult r = p.Run(Lines({"1 click TForm1.Button4", "2 type Thosform.herohp 123", "3 select Thosform.hlista 0",
                               "4 type Thosform.herohp 250 ", "5 type Thosform.heromp 77", "6 close Thosform"}),
                        7);
    // Row 0 is hero 1; "250 " with its trailing space still stores 250, and one box sets both the
    // value and its maximum.
    ASSERT_EQ(r.status, 0) << r.stderrText;
    auto saved = ReadDatabase(p);
    EXPECT_EQ(saved->heroes[1].hp, 250);
    EXPECT_EQ(saved->heroes[1].hpMax, 250);
    EXPECT_EQ(saved->heroes[1].mp, 77);
    EXPECT_EQ(saved->heroes[1].mpMax, 77);
    // Heroes from 2 up are checked against the snapshot, so the early "123" typed before the
    // selection reached no hero.
    for (int n = 2; n <= rw::kHeroCount; ++n) EXPECT_EQ(saved->heroes[size_t(n)], before->heroes[size_t(n)]) << n;
}

TEST(EditorHeroEditor, AFailedSaveSaysSoAndKeepsTheEdits) {
    EditorProject p;
    // A folder where the file should be: it cannot be replaced.
    const std::string file = p.root() + "/gamedata.vx3";
    // With a folder standing under the file's name, the save cannot replace it; the "answer OK"
    // line comes before the close, ready for the message the failed save shows.
    ASSERT_EQ(std::remove(file.c_str()), 0);
    ASSERT_TRUE(std::filesystem::create_directory(file));
    RunResult r = p.Run(Lines({"1 click TForm1.Button4", "2 select Thosform.hlista 0", "3 type Thosform.heroname Vid",
                               "4 answer OK", "4 close Thosform"}),
                        6);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_NE(r.dump.at("editor.modals[0]"), nullptr);
    const std::string said = r.dump.str("editor.modals[0]");
    EXPECT_NE(said.find("A gamedata.vx3 mentése nem sikerült"), std::string::npos) << said;
    EXPECT_NE(said.find("A változtatások megmaradtak"), std::string::npos) << said;
    // The dump still holds the typed name although nothing reached the disk.
    EXPECT_EQ(r.dump.str("heroes[0].name"), "Vid");   // still in memory
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(EditorNamingDialog, DuplicateNamesAreWarnedAboutAndStoredAllTheSame) {
    EditorProject p;
    // The shared opening names switch 17 "door"; the runs below add to it.
    const std::string name17 = Lines({"1 click TForm1.switchbutton", "2 select Tkapcsolok.swname 17",
                                      "3 type Tkapcsolok.rename door"});
    // Switch 5 named as 17 is: the warning names 17.
    RunResult r = p.Run(name17 + Lines({"4 select Tkapcsolok.swname 5", "5 type Tkapcsolok.rename door"}), 7);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::string figyi = Control(r.dump, "Tkapcsolok", "figyi");
    EXPECT_TRUE(r.dump.flag(figyi + "visible"));
    EXPECT_EQ(r.dump.str(figyi + "hint"), "Már van ilyen nevü kapcsoló: #17");
    // The name is stored although the warning shows.
    EXPECT_EQ(r.dump.str(Control(r.dump, "Tkapcsolok", "swname") + "lines[5]"), "5: door");

    // Closed, both names are in the file; 17 chosen again copies its own
    // name into the box: no warning until 5 has it too.
    r = p.Run(name17 + Lines({"4 select Tkapcsolok.swname 5", "5 type Tkapcsolok.rename door", "6 close Tkapcsolok"}), 7);
    // This run closes the dialog, so it is the first to write the file.
    ASSERT_EQ(r.status, 0) << r.stderrText;
    auto saved = ReadDatabase(p);
    EXPECT_EQ(saved->switchNames[5].str(), "door");
    EXPECT_EQ(saved->switchNames[17].str(), "door");

    // Only 17 keeps "door" now, so selecting it must copy its own name into the box without
    // counting it as a duplicate.
    saved->switchNames[5].set("");
    WriteDatabase(p, *saved);
    r = p.Run(Lines({"1 click TForm1.switchbutton", "2 select Tkapcsolok.swname 17"}), 3);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.str(Control(r.dump, "Tkapcsolok", "rename") + "text"), "door");
    EXPECT_FALSE(r.dump.flag(Control(r.dump, "Tkapcsolok", "figyi") + "visible"));

    // Clearing the box hides the warning and stores the empty name.
    r = p.Run(Lines({"1 click TForm1.switchbutton", "2 select Tkapcsolok.swname 3", "3 type Tkapcsolok.rename door",
                     "4 type Tkapcsolok.rename", "5 close Tkapcsolok"}),
              6);
    // Here the empty box reaches the file: 3 is saved empty while 17 keeps its name.
    ASSERT_EQ(r.status, 0) << r.stderrText;
    saved = ReadDatabase(p);
    EXPECT_EQ(saved->switchNames[3].str(), "");
    EXPECT_EQ(saved->switchNames[17].str(), "door");
    // Run again without the close, so the check is on the showing dialog: clearing the box right
    // after the duplicate warning must hide it.
    r = p.Run(Lines({"1 click TForm1.switchbutton", "2 select Tkapcsolok.swname 3", "3 type Tkapcsolok.rename door",
                     "4 type Tkapcsolok.rename"}),
              5);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_FALSE(r.dump.flag(Control(r.dump, "Tkapcsolok", "figyi") + "visible"));
}

TEST(EditorNamingDialog, VariablesOnAnotherPageAndUndoInTheDialog) {
    EditorProject p;
    auto db = ReadDatabase(p);
    // Variable 19999 and switch 41 share the name, so the check can tell that a duplicate is
    // searched for among variables only.
    db->variableNames[19999].set("arany");
    db->switchNames[41].set("arany");   // another kind: no warning for variables
    WriteDatabase(p, *db);
    // On page [40..59], row 1 is variable 40 + 1 = 41 and row 2 is 42; Ctrl+Z takes back only the
    // last step, the name of 42.
    RunResult r = p.Run(Lines({"1 click TForm1.switchbutton", "2 click Tkapcsolok.Változók",
                               "3 select Tkapcsolok.swpage [40..59]", "4 select Tkapcsolok.swname 1",
                               "5 type Tkapcsolok.rename arany", "6 select Tkapcsolok.swname 2",
                               "7 type Tkapcsolok.rename ezust", "8 shortcut Tkapcsolok Ctrl+Z", "9 close Tkapcsolok"}),
                        10);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    auto saved = ReadDatabase(p);
    EXPECT_EQ(saved->variableNames[41].str(), "arany");
    EXPECT_EQ(saved->variableNames[42].str(), "");   // undone
    EXPECT_EQ(saved->switchNames[41].str(), "arany");
    // Row 3 is variable 43; the file now holds "arany" for 41 and 19999, and the warning names
    // 19999.
    r = p.Run(Lines({"1 click TForm1.switchbutton", "2 click Tkapcsolok.Változók", "3 select Tkapcsolok.swpage [40..59]",
                     "4 select Tkapcsolok.swname 3", "5 type Tkapcsolok.rename arany"}),
              6);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.str(Control(r.dump, "Tkapcsolok", "figyi") + "hint"), "Már van ilyen nevü változó: #19999");
    EXPECT_EQ(r.dump.str(Control(r.dump, "Tkapcsolok", "swname") + "lines[3]"), "43: arany");
}

TEST(EditorItemEditor, FieldsScriptFindingsPictureAndTheCarriedCounts) {
    EditorProject p;
    rw::Image img(8, 8);
    ASSERT_TRUE(rwtest::WriteBmp(p.root() + "/items/kard.bmp", img));
    auto db = ReadDatabase(p);
    // A carried count of 5 is written to the file, so the later check shows that saving drops it
    // to 0.
    db->items[7].count = 5;
    db->items[3].picture.set("kard.bmp");
    WriteDatabase(p, *db);
    // Row 2 of the item list is item 3; "\\n" in the script types a line break into the
    // description.
    const std::string edit = Lines({"1 click TForm1.Button5", "2 select Ttargylistak.ilista 2",
                                    "3 type Ttargylistak.itemname Kard", "4 type Ttargylistak.itemdesc Éles\\nkard",
                                    "5 type Ttargylistak.itemscript switch[Nincs] on;",
                                    "6 select Ttargylistak.itemusaget Felszerelés"});
    RunResult r = p.Run(edit, 7);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_GE(r.dump.window("Ttargylistak"), 0);
    // Column 8 is the "N" of "Nincs": "switch" fills columns 1 to 6 and "[" column 7.
    EXPECT_EQ(r.dump.str(Control(r.dump, "Ttargylistak", "scriptFindings") + "lines[0]"),
              "Sor 1, oszlop 8: Nincs ilyen kapcsoló: Nincs");
    EXPECT_EQ(r.dump.str(Control(r.dump, "Ttargylistak", "ilista") + "lines[2]"), "<3> Kard");
    EXPECT_EQ(r.dump.str(Control(r.dump, "Ttargylistak", "faces") + "hint"), "kard.bmp");

    // Naming the switch in the naming dialog settles the finding.
    r = p.Run(edit + Lines({"7 click TForm1.switchbutton", "8 select Tkapcsolok.swname 4",
                            "9 type Tkapcsolok.rename Nincs"}),
              10);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.integer(Control(r.dump, "Ttargylistak", "scriptFindings") + "count"), 0);

    // "Töröl" in the graphics list: no picture, shown black; closing saves.
    r = p.Run(edit + Lines({"7 click Ttargylistak.faces", "8 click TGraphiForm.Töröl", "9 click TGraphiForm.OK",
                            "10 close Ttargylistak"}),
              11);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    auto saved = ReadDatabase(p);
    const rw::ItemRecord& it = saved->items[3];
    EXPECT_EQ(it.name.str(), "Kard");
    EXPECT_EQ(it.description.str(), rw::Hu("Éles\nkard"));
    EXPECT_EQ(it.useScript.str(), "switch[Nincs] on;");
    EXPECT_EQ(it.usage, 2);
    EXPECT_EQ(it.picture.str(), "");
    EXPECT_EQ(saved->items[7].count, 0);   // the file never keeps what the party carries
    // The name of item 7 is compared with the copy written above, so only its count changed.
    EXPECT_EQ(saved->items[7].name, db->items[7].name);
}

}  // namespace
