/*
 * Checks the game database file from several sides. FilledDatabase sets edge entries in every
 * table, and the tests either build bytes from it and read them back with ParseGameData, or save
 * and load through TForm1 in a temporary folder. They pin the byte offset of each table and show
 * that saving clears item counts. They also show that padding past a string's length survives a
 * parse and rebuild, and that a damaged or foreign file leaves the live tables untouched. Item
 * count clamping and the editor start parameter are checked too.
 */
#include <gtest/gtest.h>

#include "common/Bytes.h"
#include "common/Text.h"
#include "world/GameData.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

// Fills the first and last switch and variable slots and one record of each other table, using
// values whose low bytes are easy to find; the negative values show that signed fields survive.
std::unique_ptr<GameDatabase> FilledDatabase() {
    auto db = std::make_unique<GameDatabase>();
    db->switches[0] = 1;
    db->switches[19999] = 1;
    db->switchNames[19999].set(Hu("kapu_nyitva"));
    db->variables[0] = -5;
    db->variables[19999] = 123456789;
    db->variableNames[7].set("gold");
    AnimationRecord& a = db->animations[666];
    a.left = 1; a.top = 2; a.right = 3; a.bottom = 4; a.frames = 5; a.speed = 10;
    a.sheet = 1; a.drawOrder = 1; a.next = 665; a.name.set("fire"); a.lightR = -100; a.lightG = 7; a.lightB = 100;
    HeroRecord& h = db->heroes[2];
    h.name.set(Hu("Bence"));
    h.face.set("bence.bmp");
    h.light = {1, -2, 3};
    h.ap.shape = ShapeCharacter;
    h.ap.setFacing(3);
    h.inParty = 1; h.hp = 10; h.hpMax = 60000; h.mp = 1; h.mpMax = 2; h.exp = -7; h.level = 99;
    ItemRecord& it = db->items[1000];
    it.name.set(Hu("Kulcs"));
    it.description.set(std::string(130, 'd'));  // cut to 125
    it.picture.set("key.bmp");
    it.useScript.set("msg x;");
    it.count = 42;
    it.usage = 2;
    return db;
}

}  // namespace

TEST(GameDataFile, FieldsLieAtTheirOffsets) {
    auto db = FilledDatabase();
    std::vector<uint8_t> b = BuildGameData(*db);
    // The size is the sum of the tables: 12 header bytes, 20000 one-byte switches, 20000 26-byte
    // switch names, 20000 four-byte variables, 20000 26-byte variable names, 666 52-byte
    // animations, 4 256-byte heroes and 1000 530-byte items, which ends at 1175668 + 1000 * 530 =
    // 1705668.
    ASSERT_EQ(b.size(), 1705668u);
    const uint8_t head[] = {5, 'G', 'M', '0', '0', '1', 5, 'b', '0', '0', '0', '1'};
    EXPECT_TRUE(std::equal(head, head + 12, b.begin()));
    EXPECT_EQ(b[12], 1);                         // switch 0
    EXPECT_EQ(b[12 + 19999], 1);                 // switch 19999
    // Switch names begin at 20012, with 26 bytes each and the length byte first; kapu_nyitva has
    // 11 letters.
    EXPECT_EQ(b[20012 + 19999 * 26], 11);        // its name's length
    EXPECT_EQ(b[540012], 0xFB);                  // variable 0 = -5
    EXPECT_EQ(b[540012 + 19999 * 4 + 3], 0x07);  // 123456789 = 0x075BCD15
    EXPECT_EQ(b[620012 + 7 * 26 + 1], 'g');
    // Animations are numbered from 1, so number 666 sits in slot 665, and next is little-endian,
    // so its low byte comes first.
    const size_t anim = 1140012 + 665 * 52;
    EXPECT_EQ(b[anim + 16], 5);
    EXPECT_EQ(b[anim + 26], 665 & 0xFF);
    EXPECT_EQ(b[anim + 28], 4);                  // name length
    EXPECT_EQ(b[anim + 49], 0x9C);               // -100
    // Heroes are numbered from 1, so hero 2 is the second 256-byte record; its first byte is the
    // length of the five-letter name.
    const size_t hero = 1174644 + 256;
    EXPECT_EQ(b[hero], 5);
    // The name takes 21 bytes, so the face file's length byte is at 21 and its first letter at 22.
    EXPECT_EQ(b[hero + 21 + 1], 'b');
    EXPECT_EQ(b[hero + 148], 0xFE);              // green -2
    EXPECT_EQ(b[hero + 156], ShapeCharacter);
    EXPECT_EQ(b[hero + 218], 3);                 // facing word
    EXPECT_EQ(b[hero + 236], 1);
    EXPECT_EQ(b[hero + 240], 60000 & 0xFF);
    EXPECT_EQ(b[hero + 252], 99);
    // Items are numbered from 1. After the 26-byte name come the 126-byte description at 26
    // (length 125 once cut), the picture at 152 and the use script at 273.
    const size_t item = 1175668 + 999 * 530;
    EXPECT_EQ(b[item + 26], 125);
    EXPECT_EQ(b[item + 152 + 1], 'k');
    EXPECT_EQ(b[item + 273 + 1], 'm');
    EXPECT_EQ(b[item + 524], 42);
    EXPECT_EQ(b[item + 528], 2);
}

TEST(GameDataFile, SaveThenLoadKeepsEverythingButItemCounts) {
    rwtest::TempDir dir;
    RecordingMessages msgs(false);
    TForm1 form(dir.path(), Platform{&msgs});
    *form.game.db = std::move(*FilledDatabase());
    // SaveGameData zeroes every item count both in the file and in the live table, so the expected
    // copy drops item 1000's count before comparing.
    ASSERT_TRUE(form.SaveGameData());
    EXPECT_EQ(form.game.db->items[1000].count, 0);  // cleared in memory too
    auto expected = FilledDatabase();
    expected->items[1000].count = 0;
    // A fresh database shows that the values come from the file and not from memory left over from
    // the save.
    form.game.db = std::make_unique<GameDatabase>();
    ASSERT_TRUE(form.LoadGameData());
    EXPECT_EQ(form.game.db->switches, expected->switches);
    EXPECT_EQ(form.game.db->switchNames, expected->switchNames);
    EXPECT_EQ(form.game.db->variables, expected->variables);
    EXPECT_EQ(form.game.db->variableNames, expected->variableNames);
    EXPECT_EQ(form.game.db->animations, expected->animations);
    EXPECT_EQ(form.game.db->heroes, expected->heroes);
    EXPECT_EQ(form.game.db->items, expected->items);
    EXPECT_TRUE(msgs.shown.empty());
}

TEST(GameDataFile, ForeignFileResavesIdentically) {
    // Arbitrary bytes past each short string's length, and any revision
    // label text, come back unchanged except the label, which is written as "b0001".
    std::vector<uint8_t> b = BuildGameData(*FilledDatabase());
    // Switch name 0 is empty, so bytes 5 to 25 of its field lie past the length; each gets the low
    // byte of its own offset.
    for (size_t i = 20012 + 5; i < 20012 + 26; ++i) b[i] = uint8_t(i);  // tail of switch name 0
    b[1175668 + 524] = 0;  // item counts are never stored
    auto db = std::make_unique<GameDatabase>();
    ASSERT_EQ(ParseGameData(b, *db).status, GameDataParse::Ok);
    // Equal bytes mean ParseGameData keeps each string's unused tail for BuildGameData to write
    // back.
    EXPECT_EQ(BuildGameData(*db), b);
}

TEST(GameDataFile, BadFilesLeaveTheTablesAsTheyWere) {
    rwtest::TempDir dir;
    RecordingMessages msgs(false);
    TForm1 form(dir.path(), Platform{&msgs});
    // The file holds no such value, so this shows whether a failed load replaced the tables.
    form.game.db->variables[3] = 33;

    // Missing file: nothing read, nothing said.
    EXPECT_TRUE(form.LoadGameData());
    EXPECT_EQ(form.game.db->variables[3], 33);
    EXPECT_TRUE(msgs.shown.empty());

    std::vector<uint8_t> good = BuildGameData(*FilledDatabase());
    // Truncated inside the variables block.
    ASSERT_TRUE(WriteFileAtomic(dir / "gamedata.vx3", std::vector<uint8_t>(good.begin(), good.begin() + 600000)));
    EXPECT_FALSE(form.LoadGameData());
    // A damaged file only shows a message, while a wrong tag below also ends the program.
    EXPECT_FALSE(form.flags.terminateRequested);
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_NE(Cp1250ToUtf8(msgs.shown[0]).find("sérült"), std::string::npos);
    EXPECT_EQ(form.game.db->variables[3], 33);
    // The file's switch 0 is 1, so 0 here means nothing read before the cut was copied in.
    EXPECT_EQ(form.game.db->switches[0], 0);

    // Another format tag ends the program, even with valid tables after it.
    for (auto tag : {std::string("\x05GM002"), std::string("\x04GM00"), std::string("\x05gm001")}) {
        // Only the tag bytes change: a wrong digit, a shorter length prefix, or lower case; the
        // tables after them stay valid.
        auto bad = good;
        std::copy(tag.begin(), tag.end(), bad.begin());
        ASSERT_TRUE(WriteFileAtomic(dir / "gamedata.vx3", bad));
        msgs.shown.clear();
        // The flag is reset for each tag, so each load has to set it again.
        form.flags.terminateRequested = false;
        EXPECT_FALSE(form.LoadGameData());
        EXPECT_TRUE(form.flags.terminateRequested);
        ASSERT_EQ(msgs.shown.size(), 1u);
        EXPECT_EQ(Cp1250ToUtf8(msgs.shown[0]), "Eltérő verziószám!");
        EXPECT_EQ(form.game.db->variables[3], 33);
    }
}

TEST(GameDatabase, ChangeItemCountStaysWithinBounds) {
    struct Case { int item, start, delta, expect; };
    // Counts stay within 0..99: 98 + 5 stops at 99 and 3 - 5 stops at 0. Deltas of INT32_MAX and
    // INT32_MIN must clamp and not wrap.
    const Case cases[] = {
        {5, 98, 5, 99}, {5, 3, -5, 0}, {5, 3, 0, 3}, {5, 0, 99, 99}, {5, 50, 49, 99},
        {5, 50, 48, 98}, {5, 10, -10, 0}, {1, 1, 2147483647, 99}, {1000, 1, INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        GameDatabase db;
        db.items[size_t(c.item)].count = uint8_t(c.start);
        db.ChangeItemCount(c.item, c.delta);
        EXPECT_EQ(db.items[size_t(c.item)].count, c.expect) << c.start << " + " << c.delta;
    }
    GameDatabase db;
    // Numbers 0 and 1001 lie outside items 1..1000 and change no count.
    db.ChangeItemCount(0, 5);
    db.ChangeItemCount(1001, 5);
    for (auto& it : db.items) EXPECT_EQ(it.count, 0);
}

TEST(StartUp, ModeComesFromTheFirstParameterExactly) {
    EXPECT_TRUE(TForm1::IsEditorParam("run_wright3d"));
    // Matching is exact, so case, a trailing space and an empty parameter all fail.
    for (auto p : {"", "RUN_WRIGHT3D", "run_wright3d ", "play"}) EXPECT_FALSE(TForm1::IsEditorParam(p)) << p;
    rwtest::TempDir dir;
    // A path that already ends in a slash gets no second slash.
    TForm1 form(dir.path() + "/");
    EXPECT_EQ(form.BasePath().back(), '/');
    EXPECT_EQ(form.BasePath().find("//"), std::string::npos);
    EXPECT_TRUE(form.flags.editorMode);
    EXPECT_EQ(form.hero.event, -1);
    EXPECT_EQ(form.ready.sheetKind, 99);
    // Editor start loads no map.
    EXPECT_TRUE(form.ChooseStartMode("run_wright3d"));
    EXPECT_TRUE(form.flags.editorMode);
    EXPECT_TRUE(form.game.world.grid.empty());
}

// A file that ends too early is named by the byte where it ends and the
// table it ends in.
TEST(GameDataFile, AShortFileNamesTheByteWhereItEnds) {
    const std::vector<uint8_t> good = BuildGameData(*FilledDatabase());
    struct Case { size_t cut; const char* table; };
    // A cut at 12 ends right after the header and a cut at 13 one byte into the switches, so both
    // fall in the switch table. For the 600000 cut the table name is not checked, and the last
    // case loses only the final item byte.
    const Case cases[] = {{12, "kapcsolók"}, {13, "kapcsolók"}, {600000, nullptr}, {good.size() - 1, "tárgyak"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        auto db = std::make_unique<GameDatabase>();
        const GameDataParse res = ParseGameData(std::vector<uint8_t>(good.begin(), good.begin() + long(c.cut)), *db);
        EXPECT_EQ(res.status, GameDataParse::Damaged);
        EXPECT_EQ(res.offset, c.cut);
        const std::string text = Cp1250ToUtf8(res.error);
        // The CP1250 error gives the end as the number of bytes read, which equals the cut.
        EXPECT_NE(text.find(", " + std::to_string(c.cut) + ". bájt)"), std::string::npos) << text;
        if (c.table) { EXPECT_NE(text.find(std::string("(") + c.table + ","), std::string::npos) << text; }
    }
}
