// A small play world for script tests: the shared game with scripts on and
// events added directly (no map file).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Text.h"
#include "script/Expressions.h"
#include "script/ScriptUnit.h"
#include "support/Builders.h"
#include "support/Game.h"
#include "root/Unit1.h"

namespace rwtest {

class ScriptWorld : public Game {
public:
    explicit ScriptWorld(const std::string& base = "/nonexistent-project/") : Game(base) {
        form->flags.editorMode = false;
        engine().enabled = true;
    }

    rw::GameDatabase& db() { return *form->game.db; }

    // Adds an event with page 0 `page` (UTF-8) and setup script `setup`.
    int AddEvent(const std::string& page, uint8_t trigger = rw::TriggerPushKey, const std::string& setup = "",
                 const std::string& name = "") {
        form->game.world.events.push_back(NewEvent(name).Page(page).Trigger(trigger).Setup(setup));
        return static_cast<int>(form->game.world.events.size()) - 1;
    }

    // Starts page 0 of `event` as the hero control does (hero blocking).
    int Trigger(int event) {
        int r = engine().StartRun(event, 0);
        engine().runs[size_t(r)].heroBlocking = 1;
        ++engine().heroBlocking;
        return r;
    }

    // Script frames only: the interpreter's part of the frame tick.
    void Frames(int n, int ms = 17) {
        for (int i = 0; i < n; ++i) engine().RunScriptsFrame(ms);
    }

    // Runs frames until no run is live, closing messages as they come.
    void RunToEnd(int maxFrames = 200) {
        for (int i = 0; i < maxFrames && LiveRuns() > 0; ++i) {
            Frames(1);
            while (engine().CloseMessage()) {}
        }
    }

    // Errors and messages in UTF-8.
    std::vector<std::string> Errors() const { return Utf8(form->scriptRun().errors); }
    std::vector<std::string> Shown() const { return Utf8(form->scriptRun().messagesShown); }

    static std::vector<std::string> Utf8(const std::vector<std::string>& v) {
        std::vector<std::string> out;
        for (const auto& s : v) out.push_back(rw::Cp1250ToUtf8(s));
        return out;
    }
};

}  // namespace rwtest
