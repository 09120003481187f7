// The debugger of a running game (F9 in any play window): what it shows of
// the game (switches and variables by page with their names, the party,
// the items, the heroes' values, the map's events and the live runs, the
// last script errors) and the changes it asks for (values, a teleport, an
// event's page started by hand). Changes wait in a queue and apply at the
// start of the next frame, so a frame never sees half of them.
//
// The window (editor/debugger/) and the headless runner's "debug" lines both
// work through this model; the state dump lists it under "debugger".
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rw {

class TForm1;
class JsonWriter;

class GameDebugger {
public:
    static constexpr int kPageSize = 20;
    explicit GameDebugger(TForm1& form) : f_(form) {}

    bool open = false;

    // ---- what it shows (texts UTF-8) -------------------------------------------
    struct NamedValue {
        int n = 0;
        std::string name;
        int32_t value = 0;
    };
    // Page `page` (from 0) of the switches (values 0/1) or the variables.
    std::vector<NamedValue> Page(bool variables, int page) const;
    static int PageCount(bool variables);
    struct HeroRow {
        int n = 0;
        std::string name;
        bool inParty = false;
        int hp = 0, hpMax = 0, mp = 0, mpMax = 0, level = 0;
        int32_t exp = 0;
    };
    std::vector<HeroRow> Heroes() const;
    // The items the party holds (count above 0).
    std::vector<NamedValue> Items() const;
    struct EventRow {
        int id = 0;
        std::string name;
        int x = 0, y = 0, z = 0, facing = 0, trigger = 0, queue = 0;
        bool visible = true, erased = false;
        int page = -2, line = -1;   // the live run of the event: page (-1 setup), next line; -2 none
    };
    std::vector<EventRow> Events() const;
    // The last `count` script errors, oldest first.
    std::vector<std::string> LastErrors(size_t count = 10) const;
    std::string MapName() const;   // "maps/..." of the running map
    int HeroEvent() const;

    // ---- what it asks for (checked now, applied by ApplyPending) -------------------
    // False with the reason (Hungarian, UTF-8) when the values are out of range.
    bool SetSwitch(int n, bool on, std::string& why);
    bool SetVariable(int n, int32_t value, std::string& why);
    bool SetItem(int n, int count, std::string& why);
    // `field`: in_party, hp, hp_max, mp, mp_max, level, exp.
    bool SetHeroValue(int hero, const std::string& field, int32_t value, std::string& why);
    // The hero (when there is one) goes to the cell (level, x, y) of map
    // "maps/...", as a script's teleport takes it.
    bool Teleport(const std::string& map, int z, int x, int y, std::string& why);
    // Starts page `page` (0..19) of event `event` as a run of its own.
    bool StartPage(int event, int page, std::string& why);
    size_t pending() const { return queue_.size(); }
    // Applies the queued changes in order; called before a frame runs.
    void ApplyPending();

    // A runner's line (after "debug"): "open", "close", "switch N on|off",
    // "var N VALUE", "item N COUNT", "hero H FIELD VALUE",
    // "teleport maps/F.map Z,X,Y", "start EVENT PAGE". False with the reason.
    bool RunLine(const std::string& line, std::string& why);
    // "debugger": open, pending changes, the map, the events with their runs,
    // the last errors.
    void Dump(JsonWriter& j) const;

private:
    bool Queue(std::function<void(TForm1&)> change);

    TForm1& f_;
    std::vector<std::function<void(TForm1&)>> queue_;
};

}  // namespace rw
