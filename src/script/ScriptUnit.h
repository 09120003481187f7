// The script interpreter: the table of running scripts.
#pragma once
#include <cstdint>
#include <vector>

namespace rw {

class TForm1;

// One running script (the 28-byte record of the save file).
struct EventRun {
    int32_t event = -1;       // owner event; -1 marks a free slot
    int32_t page = 0;         // -1 setup script, 0..19 page script
    int32_t line = 0;
    int32_t waitTarget = -1;
    uint8_t userWait = 0;
    uint8_t heroBlocking = 0;
    int32_t parent = -1;
    int32_t waitCounter = 0;
};

class TScriptRun {
public:
    explicit TScriptRun(TForm1& form) : form_(form) {}

    bool enabled = false;      // scripts may run
    int heroBlocking = 0;      // live runs that block the hero
    std::vector<EventRun> runs;

    // Starts a run of `event`'s page (-1 = setup script) in the first free
    // slot or a new one; returns its index.
    int StartRun(int event, int page);
    // Starts the setup, parallel and autostart scripts of a freshly loaded map.
    void StartScriptsOnMap();
    // Frees the statement lists and prepared statements of every event.
    void FreePreparedScripts();
    // Stops scripts: clears the run flag, empties the run table, no blocking.
    void StopAll();
    // Steps every live run once per frame.
    void RunScriptsFrame();

private:
    TForm1& form_;
};

}  // namespace rw
