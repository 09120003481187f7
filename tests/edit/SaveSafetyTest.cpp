// The map document never overwrites what someone else saved: a file changed
// on disk since the map was opened or last saved is refused (the editor asks,
// a headless run stops there), and opening a map removes what a killed save
// of it left behind, saying so. The database document does the same.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Text.h"
#include "edit/DatabaseDocument.h"
#include "edit/FloodLevel.h"
#include "EditFixture.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"

using namespace rw;
using rwtest::EditMap;
namespace fs = std::filesystem;

namespace {
std::vector<uint8_t> Bytes(const std::string& p) {
    std::vector<uint8_t> b;
    EXPECT_TRUE(ReadFileBytes(p, b)) << p;
    return b;
}
Appearance Cube() {
    Appearance a;
    a.shape = ShapeCube;
    return a;
}
}  // namespace

TEST(MapDocumentSave, AMapChangedOnDiskIsNotOverwritten) {
    rwtest::TempDir dir;
    const std::string path = dir / "a.map";
    EditMap first(2, 6, 5);
    first.doc.setFilePath(path);
    ASSERT_TRUE(first.doc.save().ok);
    // A second editor opens the same map.
    EditMap second(2, 6, 5);
    second.doc.setFilePath(path);
    second.doc.reset();

    // The first saves again: the second's copy is now out of date.
    ASSERT_TRUE(first.doc.push(std::make_unique<FloodLevel>(first.doc, 0, Cube())));
    ASSERT_TRUE(first.doc.save().ok);
    const std::vector<uint8_t> theirs = Bytes(path);
    ASSERT_TRUE(second.doc.push(std::make_unique<FloodLevel>(second.doc, 1, Cube())));
    SaveResult r = second.doc.save();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.changedOnDisk);
    EXPECT_NE(r.message.find(Hu("más megváltoztatta")), std::string::npos) << Cp1250ToUtf8(r.message);
    EXPECT_TRUE(second.doc.isDirty());
    EXPECT_EQ(Bytes(path), theirs);

    // The first editor's own saves follow each other without a question.
    ASSERT_TRUE(first.doc.push(std::make_unique<FloodLevel>(first.doc, 1, Cube())));
    ASSERT_TRUE(first.doc.save().ok);
    // Once the author chose to overwrite, the second one's map is the file.
    r = second.doc.save(true);
    ASSERT_TRUE(r.ok) << Cp1250ToUtf8(r.message);
    std::vector<uint8_t> mine;
    ASSERT_TRUE(BuildMap(second.world.grid, second.world.settings, second.world.events, mine));
    EXPECT_EQ(Bytes(path), mine);
    EXPECT_FALSE(first.doc.save().ok);
}

TEST(MapDocumentOpen, AKilledSavesTemporaryFilesAreRemovedAndTold) {
    rwtest::TempDir dir;
    const std::string path = dir / "a.map";
    EditMap m(2, 6, 5);
    m.doc.setFilePath(path);
    ASSERT_TRUE(m.doc.save().ok);
    ASSERT_TRUE(WriteFileAtomic(dir / "a.map.q1w2e3.tmp~", std::vector<uint8_t>(5000, 1)));
    ASSERT_TRUE(WriteFileAtomic(dir / "b.map.q1w2e3.tmp~", std::vector<uint8_t>(5000, 1)));
    m.doc.reset();
    EXPECT_EQ(m.doc.notice(), Hu("Egy megszakadt mentés ideiglenes fájlja törölve: a.map.q1w2e3.tmp~"));
    EXPECT_FALSE(fs::exists(dir / "a.map.q1w2e3.tmp~"));
    EXPECT_TRUE(fs::exists(dir / "b.map.q1w2e3.tmp~"));
    m.doc.reset();
    EXPECT_EQ(m.doc.notice(), "");
}

// The database document keeps the same watch over "gamedata.vx3": a file
// someone else changed since it was read is not overwritten until the author
// says so, reading it again makes it the document's, and reading the file
// removes what a killed save left behind, saying so.
TEST(DatabaseDocumentSave, ADatabaseChangedOnDiskIsNotOverwritten) {
    rwtest::TempDir dir;
    const std::string path = dir / "gamedata.vx3";
    auto theirsDb = std::make_unique<GameDatabase>();
    theirsDb->switchNames[3].set("kulcs");
    const std::vector<uint8_t> original = BuildGameData(GameDatabase());
    ASSERT_TRUE(WriteFileAtomic(path, original));
    ASSERT_TRUE(WriteFileAtomic(dir / "gamedata.vx3.q1w2e3.tmp~", std::vector<uint8_t>(5000, 1)));

    auto db = std::make_unique<GameDatabase>();
    DatabaseDocument doc(db, path);
    EXPECT_EQ(doc.notice(), Hu("Egy megszakadt mentés ideiglenes fájlja törölve: gamedata.vx3.q1w2e3.tmp~"));
    EXPECT_FALSE(fs::exists(dir / "gamedata.vx3.q1w2e3.tmp~"));
    db->variableNames[1].set("arany");
    ASSERT_TRUE(doc.save().ok);   // unchanged on disk: saved without a question

    // Someone else saves their database.
    const std::vector<uint8_t> theirs = BuildGameData(*theirsDb);
    ASSERT_TRUE(WriteFileAtomic(path, theirs));
    db->variableNames[2].set("ezust");
    SaveResult r = doc.save();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.changedOnDisk);
    EXPECT_NE(r.message.find(Hu("más megváltoztatta")), std::string::npos) << Cp1250ToUtf8(r.message);
    EXPECT_EQ(Bytes(path), theirs);

    // Kept theirs: read again, the document saves over it from then on.
    ASSERT_TRUE(doc.reload().ok);
    EXPECT_EQ(db->switchNames[3].str(), "kulcs");
    EXPECT_EQ(db->variableNames[2].str(), "");
    db->switchNames[4].set("ajto");
    ASSERT_TRUE(doc.save().ok);
    EXPECT_EQ(Bytes(path), BuildGameData(*db));

    // Overwrite, once chosen, writes the document's database.
    ASSERT_TRUE(WriteFileAtomic(path, original));
    EXPECT_TRUE(doc.save().changedOnDisk);
    ASSERT_TRUE(doc.save(true).ok);
    EXPECT_EQ(Bytes(path), BuildGameData(*db));
    EXPECT_TRUE(doc.save().ok);
}
