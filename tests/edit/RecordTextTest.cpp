// The database and map settings dialogs' rules for what the author types.
#include <gtest/gtest.h>

#include "common/Text.h"
#include "edit/RecordText.h"

using namespace rw;

namespace {

// Hit points, magic points and level are each read from text typed into a box and stored on the
// hero record.
TEST(RecordText, HeroBoxes) {
    HeroRecord h;
    h.hp = 10; h.hpMax = 400;
    // Text that does not parse returns false and leaves both hit point fields as they were.
    EXPECT_FALSE(SetHeroHpText(h, "abc"));
    EXPECT_EQ(h.hpMax, 400);
    EXPECT_EQ(h.hp, 10);
    // Spaces around the digits are trimmed, and the value sets the maximum and the current hit
    // points alike.
    EXPECT_TRUE(SetHeroHpText(h, " 250 "));
    EXPECT_EQ(h.hpMax, 250);
    EXPECT_EQ(h.hp, 250);
    // A leading $ reads the digits as hexadecimal, so $10 is 16.
    EXPECT_TRUE(SetHeroMpText(h, "$10"));
    EXPECT_EQ(h.mp, 16);
    // Typing 300 stores 44.
    EXPECT_TRUE(SetHeroLevelText(h, "300"));
    EXPECT_EQ(h.level, 44);
}

TEST(RecordText, AnimationNameAndSwitchTo) {
    AnimationRecord a;
    // The name is lowercased, accented letters included, and the stored name is also returned.
    EXPECT_EQ(SetAnimationName(a, Hu("TŰZ Robbanás")), Hu("tűz robbanás"));
    EXPECT_EQ(a.name.str(), Hu("tűz robbanás"));
    // Only the first 20 of the 26 letters are kept.
    SetAnimationName(a, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(a.name.str(), "abcdefghijklmnopqrst");
    // Values above 666 or below zero read as 0, spaces between digits are dropped so " 1 2 " is
    // 12, and text without digits reads as 0.
    struct { const char* text; int want; } cases[] = {
        {"700", 0}, {"-3", 0}, {"666", 666}, {" 1 2 ", 12}, {"x", 0}, {"", 0}, {"0", 0}};
    for (auto& c : cases) EXPECT_EQ(ReadSwitchTo(c.text), c.want) << c.text;
}

TEST(RecordText, DuplicateNamesAreWarnedAboutByTheHighestOtherNumber) {
    auto db = std::make_unique<GameDatabase>();
    db->switchNames[17].set("door");
    db->switchNames[3].set("door");
    db->variableNames[17].set("door");
    // Number 5 is warned about #17, the highest other switch named "door"; number 17 skips itself
    // and gets #3.
    EXPECT_EQ(DuplicateNameWarning(*db, false, 5, "door"), Hu("Már van ilyen nevü kapcsoló: #17"));
    EXPECT_EQ(DuplicateNameWarning(*db, false, 17, "door"), Hu("Már van ilyen nevü kapcsoló: #3"));
    // Variables are checked only against variables, the match is case-sensitive, and an empty name
    // never warns.
    EXPECT_EQ(DuplicateNameWarning(*db, true, 17, "door"), "");
    EXPECT_EQ(DuplicateNameWarning(*db, true, 2, "door"), Hu("Már van ilyen nevü változó: #17"));
    EXPECT_EQ(DuplicateNameWarning(*db, false, 5, "Door"), "");
    EXPECT_EQ(DuplicateNameWarning(*db, false, 5, ""), "");
}

TEST(RecordText, MapCountsStayInTheirRanges) {
    struct { const char* text; int axis; bool repeat; int want; } cases[] = {
        {"5", 1, false, 20}, {"5", 1, true, 32}, {"900", 1, false, 500}, {"900", 2, true, 500},
        {"5", 2, false, 15}, {"0", 0, false, 1}, {"31", 0, true, 30}, {"abc", 1, false, 20}, {" 44 ", 2, false, 44}};
    // Each axis has its own minimum: 20 for axis 1, 15 for axis 2 and 1 for axis 0. The maximum is
    // 500 (30 for axis 0 on a repeating map), and text that does not parse gives the minimum.
    for (auto& c : cases) EXPECT_EQ(MapCountFromText(c.text, c.axis, c.repeat), c.want) << c.text << " axis " << c.axis;
}

TEST(RecordText, ListLines) {
    EXPECT_EQ(NumberedLine(3, "Aliz"), "<3> Aliz");
    EXPECT_EQ(NameLine(20, "door"), "20: door");
    // Each name page holds 20 numbers, so page 2 covers 40 to 59.
    EXPECT_EQ(NamePageLine(2), "[40..59]");
}

}  // namespace
