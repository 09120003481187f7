// The script interpreter: the table of running scripts.
#pragma once
#include <cstdint>
#include <vector>

namespace rw {

class TForm1;

class TScriptRun {
public:
    explicit TScriptRun(TForm1& form) : form_(form) {}

    bool enabled = false;      // scripts may run
    int heroBlocking = 0;      // live runs that block the hero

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
