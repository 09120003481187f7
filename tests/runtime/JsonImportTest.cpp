// "w3dtool import": the document's own "kind" decides what is written,
// whatever the output is named, and a text larger than any map (or any
// database) is refused before it is read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "common/Bytes.h"
#include "world/GameData.h"
#include "world/GameDataJson.h"
#include "runtime/JsonFiles.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"
#include "world/MapJson.h"

using namespace rw;
namespace fs = std::filesystem;

// ImportJson chooses the format from the document's kind, not from the output name. The gamedata
// document written to out.map.back parses back as game data with variable 3 still 42, and the map
// document written to gamedata.vx3.old parses as a map.
TEST(JsonImport, TheDocumentsKindDecidesWhatIsWritten) {
    rwtest::TempDir dir;
    auto db = std::make_unique<GameDatabase>();
    db->variables[3] = 42;
    std::ofstream(dir / "db.json") << GameDataToJson(*db);
    std::ofstream(dir / "map.json") << R"({"kind": "map", "size": [1, 1, 2], "looks": [{}], "levels": [[[0, 2]]]})";
    std::ofstream(dir / "save.json") << R"({"size": [1, 1, 1], "kind": "save"})";
    // The kind here sits inside an array element, so the document itself has none and is refused
    // as not given.
    std::ofstream(dir / "none.json") << R"([{"kind": "map"}])";

    std::string error;
    ASSERT_TRUE(ImportJson(dir / "db.json", dir / "out.map.back", error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(dir / "out.map.back", bytes));
    auto back = std::make_unique<GameDatabase>();
    ASSERT_EQ(ParseGameData(bytes, *back).status, GameDataParse::Ok);
    EXPECT_EQ(back->variables[3], 42);

    ASSERT_TRUE(ImportJson(dir / "map.json", dir / "gamedata.vx3.old", error)) << error;
    ASSERT_TRUE(ReadFileBytes(dir / "gamedata.vx3.old", bytes));
    MapData m;
    ASSERT_TRUE(ParseMap(bytes, m).ok);
    EXPECT_EQ(m.grid.yCount(), 2);

    // A kind that is neither map nor gamedata is refused with its own value quoted in the error,
    // and neither refusal creates x.map.
    EXPECT_FALSE(ImportJson(dir / "save.json", dir / "x.map", error));
    EXPECT_NE(error.find("kind: \"map\" vagy \"gamedata\" kell ide, nem \"save\""), std::string::npos) << error;
    EXPECT_FALSE(ImportJson(dir / "none.json", dir / "x.map", error));
    EXPECT_NE(error.find("nincs megadva"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "x.map"));
}

// truncate makes big.json one byte over kMaxImportBytes while its JSON stays unfinished, so an
// error naming the 256 MB bound shows the size was checked before any parsing. The gamedata file
// below is only one byte over kMaxGameDataImportBytes, and its error names 32 MB.
TEST(JsonImport, ATextLargerThanAnyMapIsRefusedUnread) {
    rwtest::TempDir dir;
    const std::string big = dir / "big.json";
    std::ofstream(big) << R"({"kind": "map")";
    // Sparse: no disk is used for the hole.
    ASSERT_EQ(::truncate(big.c_str(), off_t(kMaxImportBytes) + 1), 0);
    std::string error;
    EXPECT_FALSE(ImportJson(big, dir / "big.map", error));
    EXPECT_NE(error.find("legfeljebb 256 MB"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "big.map"));
    // A database, read whole, has a smaller bound.
    const std::string db = dir / "db.json";
    std::ofstream(db) << R"({"kind": "gamedata")";
    ASSERT_EQ(::truncate(db.c_str(), off_t(kMaxGameDataImportBytes) + 1), 0);
    EXPECT_FALSE(ImportJson(db, dir / "gamedata.vx3", error));
    EXPECT_NE(error.find("legfeljebb 32 MB"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "gamedata.vx3"));
}
