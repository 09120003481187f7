// The naming dialog's index of switch and variable names: it must answer
// exactly as comparing all names does, through any sequence of renames.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "edit/NameIndex.h"
#include "edit/RecordText.h"
#include "world/GameData.h"

using namespace rw;

namespace {

// The number the full comparison names in its warning, or -1.
int Scanned(const GameDatabase& db, int number, const std::string& name) {
    const std::string w = DuplicateNameWarning(db, false, number, name);
    return w.empty() ? -1 : std::stoi(w.substr(w.find('#') + 1));
}

TEST(NameIndex, AnswersAsTheFullComparisonThroughRenamesAndUndos) {
    auto db = std::make_unique<GameDatabase>();
    std::mt19937 rng(7);
    // Few distinct names, so that most of them are shared by several entries.
    const std::string pool[] = {"", "door", "Door", "key", "k\xE9s", "door ", "x"};
    for (int i = 0; i < kSwitchCount; i += 3) db->switchNames[size_t(i)].set(pool[rng() % 7]);
    NameIndex index;
    index.Build(db->switchNames);
    ASSERT_EQ(index.size(), kSwitchCount);
    for (int step = 0; step < 3000; ++step) {
        const int n = int(rng() % kSwitchCount);
        const std::string name = pool[rng() % 7];
        if (step % 2) {
            db->switchNames[size_t(n)].set(name);
            index.Set(n, name);
        }
        const int asker = int(rng() % kSwitchCount);
        ASSERT_EQ(index.Duplicate(name, asker), Scanned(*db, asker, name)) << "step " << step << " '" << name << "'";
        ASSERT_EQ(index.name(n), db->switchNames[size_t(n)].str());
    }
}

TEST(NameIndex, TheEntryItselfAnEmptyNameAndNumbersOutsideTheTable) {
    ShortStr<25> names[40];
    names[17].set("door");
    NameIndex index;
    index.Build(names);
    EXPECT_EQ(index.Duplicate("door", 5), 17);
    EXPECT_EQ(index.Duplicate("door", 17), -1);   // its own name is no duplicate
    EXPECT_EQ(index.Duplicate("door", -1), 17);   // no entry selected
    EXPECT_EQ(index.Duplicate("", 5), -1);
    index.Set(5, "door");
    EXPECT_EQ(index.Duplicate("door", 5), 17);
    EXPECT_EQ(index.Duplicate("door", 17), 5);
    index.Set(17, "");   // cleared: no longer found
    EXPECT_EQ(index.Duplicate("door", 5), -1);
    index.Set(40, "door");
    index.Set(-1, "door");
    EXPECT_EQ(index.Duplicate("door", 5), -1);
    EXPECT_EQ(index.name(40), "");
}

TEST(RecordText, DuplicateNameTextNamesTheOtherEntry) {
    EXPECT_EQ(DuplicateNameText(false, 17), Hu("Már van ilyen nevü kapcsoló: #17"));
    EXPECT_EQ(DuplicateNameText(true, 0), Hu("Már van ilyen nevü változó: #0"));
}

}  // namespace
