// The saved game file "save/save_" N ".save": a 1136-byte header that the
// load lists show, then the running state in 30 blocks. One list of fields
// (SaveFields in SaveGame.cpp) drives both the reader and the writer.
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "common/Text.h"
#include "runtime/CameraState.h"
#include "world/GameData.h"
#include "runtime/ScriptControl.h"
#include "world/Event.h"

namespace rw {

struct PlayContext;
class Tgamemenu;
class Tfunctions;
class TBgzene;

struct SaveHeader {
    ShortStr<40> date;                      // date and time of saving, readable
    int32_t timeStamp = 0;                  // MS-DOS date (high 16 bits) and time (low 16 bits)
    ShortStr<60> mapFile;
    std::array<HeroRecord, 4> heroes{};     // the party, packed from the first slot

    static constexpr size_t kSize = 1136;
    void read(ByteReader& r);
    void write(ByteWriter& w) const;
};

// The dynamic state of one event (140 bytes and its move queue).
struct SavedEvent {
    Appearance ap;
    uint8_t waitMarker = 0, visible = 1, erased = 0, fixedFacing = 0, alwaysAnimate = 0;
    Rgb light;
    float px = 0, py = 0, pz = 0, jumpHeight = 0;
    uint8_t trigger = 0, waitCounter = 0, jumpCounter = 0, fly = 0, lightPlaced = 0, skipBlockedStep = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t reserved = 0;
    std::vector<MoveRecord> moves;

    static constexpr size_t kFixedSize = 140;
};

struct SaveData {
    SaveHeader header;
    std::string mapFile, mapFolder;                 // blocks 2, 3
    int32_t controlDirection = 0;                   // 4
    uint8_t cameraMode = 0;                         // 5
    std::array<int32_t, 3> eyeFollow{}, lookFollow{};   // 6, 7
    uint8_t fixedControls = 0;                      // 8
    CamVec eye, look, offsets;                      // 9, 10, 11
    int32_t rotStep = 0;                            // 12
    std::array<HeroRecord, kHeroCount + 1> heroes{};    // 13 (1..4)
    std::array<int32_t, 3> lastHeroCell{-1, -1, -1};    // 14
    int32_t heroEvent = -1, heroNumber = 0;         // 15, 16
    std::vector<ItemRecord> items = std::vector<ItemRecord>(kItemCount + 1);   // 17 (1..1000)
    std::vector<uint8_t> music;                     // 18, 19 as the music keeps them (252 bytes)
    std::vector<uint8_t> pictures;                  // 20 as the picture table keeps it (15680 bytes)
    int32_t heroBlocking = 0;                       // 21
    uint8_t busy = 0;                               // 22
    std::array<uint8_t, 12> exclusive{};            // 23 as the interpreter keeps it
    int32_t waitingRun = -1;                        // 24
    uint8_t msgBackgroundOff = 0;                   // 25
    int16_t msgPosition = 0;                        // 26
    uint8_t menuDisabled = 0;                       // 27
    std::vector<EventRun> runs;                     // 28, 29
    bool eventsStored = false;                      // E >= 0
    std::vector<SavedEvent> events;                 // 30, 31

    static constexpr size_t kMusicSize = 252;
    static constexpr size_t kPicturesSize = 15680;
};

struct SaveParseResult {
    bool ok = true;
    std::string error;      // Hungarian (Windows-1250), with the offset
    size_t offset = 0;
};

std::vector<uint8_t> BuildSaveFile(const SaveData& d);
// Reads a whole file into `d` (a fresh object). Every count and length is
// checked against what is left of the file.
SaveParseResult ParseSaveFile(const std::vector<uint8_t>& bytes, SaveData& d);
// Reads only the header; false when the file is shorter than a header.
bool ReadSaveHeader(const std::string& path, SaveHeader& h);

// The services whose state a save keeps beside the play context's.
struct SavePeers {
    ScriptControl& script;
    Tgamemenu& menu;
    Tfunctions& functions;   // the picture table
    TBgzene& music;
};

// The running game as a save, and a save laid over the freshly loaded map.
void CaptureSave(const PlayContext& play, const SavePeers& peers, SaveData& d, std::time_t now);
void ApplySave(PlayContext& play, const SavePeers& peers, SaveData& d);

// Packed MS-DOS date and time of a local time.
int32_t DosTimeStamp(const std::tm& t);
// "2024.05.06. 14:03:22"
std::string SaveDateText(const std::tm& t);

}  // namespace rw
