// Entry points that feed one outside input to the readers and the script
// engine. The libFuzzer programs of fuzz/ call them, and so does the corpus
// test of tests/fuzz, so an input kept in fuzz/corpus stays checked in the
// ordinary build. Each returns 0; a broken invariant aborts with a message.
#pragma once
#include <cstddef>
#include <cstdint>

namespace rwfuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

// A ".map" file image: read, written back, read again (same bytes), and the
// JSON form of the result read back to the same map.
int MapFile(const uint8_t* data, size_t size);
// Patches (see ApplyPatches) over a valid "gamedata.vx3" image: read; when
// it is read, every record a patch wrote to is written back as it was read.
int GameData(const uint8_t* data, size_t size);
// Patches over a valid save of a small world with moving events and a run:
// read; when it is read, laid over the small world, which then plays frames.
int SaveFile(const uint8_t* data, size_t size);
// Script text (Windows-1250) run as the page of an event of a small world,
// with frames played and messages closed as they come. A zero byte splits
// the input into the event's setup script and its page.
int Script(const uint8_t* data, size_t size);
// JSON text read as a map; when it is read, its file image read back.
int MapJson(const uint8_t* data, size_t size);
// JSON text read as a database; when it is read, its file image read back.
int GameDataJson(const uint8_t* data, size_t size);
// A picture file (BMP, PNG, ...) decoded through the program's loader.
int Picture(const uint8_t* data, size_t size);
// The input as a sequence of the editor's map commands (stamps, floods,
// events added, moved, edited and deleted, sheets, sky box, resizing), undo,
// redo and the cursor light on a small lit map: undoing every step gives
// the map's bytes back, redoing every step gives the bytes they made.
int EditCommands(const uint8_t* data, size_t size);
// The input as the lines of a headless editor script: a refused script
// names its line; the lines read keep their order, read the same from their
// own texts, and every frame they name is checked against the run.
int InputLine(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    Entry entry;
};
inline constexpr Target kTargets[] = {
    {"mapfile", MapFile},       {"gamedata", GameData},         {"savefile", SaveFile},
    {"script", Script},         {"mapjson", MapJson},           {"gamedatajson", GameDataJson},
    {"picture", Picture},       {"editcommands", EditCommands}, {"inputline", InputLine},
};

}  // namespace rwfuzz
