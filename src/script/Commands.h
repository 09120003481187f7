// The command handlers behind ExecuteStatement. Each domain file registers
// its handlers by statement code; the interpreter dispatches on the code.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/StatementCodes.h"

namespace rw {

struct ScriptHost;
class TScriptRun;

// What a handler gets: the game's objects, the interpreter, the run executing the
// statement, the statement's bracket argument and its remainder text, which
// is also the in/out result text ("loadnext", "gotoIF_ELSE_END" and
// "gotoIF_END" steer the step; commands clear it to end the step). The
// result is a copy: a handler that needs the stored remainder (to rewrite
// names into numbers) reaches it through TScriptRun::CurrentRemainder. The
// run is an index: after anything that may start runs or replace the world
// (RunSetupScripts, loading a map), fetch engine.runs[run] again; a handler
// that changes the event table or discards prepared scripts other than
// through TScriptRun calls engine.WorldChanged(). A handler
// that replaces the world sets engine.abort. Exceptions escaping a handler
// are reported as "Hibás kód: " and the run goes on.
struct CommandContext {
    const ScriptHost& host;
    TScriptRun& engine;
    int run;                 // index into the run table
    uint32_t code;
    std::string& arg;        // bracket argument (a copy the handler may expand)
    std::string& result;     // remainder in, result text out
};

using CommandHandler = void (*)(CommandContext&);

// One handler per statement code. Registering a code twice, or a code the
// table has no room for, is a programming error and throws std::logic_error,
// so two domain files can never silently take the same statement.
struct CommandTable {
    std::array<CommandHandler, 73> handlers{};
    void set(uint32_t code, CommandHandler h);
    // Puts a different handler in place of a registered one (a test's probe).
    void replace(uint32_t code, CommandHandler h);
    CommandHandler get(uint32_t code) const { return code < handlers.size() ? handlers[code] : nullptr; }
};

// Registration, one function per domain file.
void RegisterVariableCommands(CommandTable& t);  // switches, variables, conditions, wait, run_setup, msg
void RegisterEventCommands(CommandTable& t);     // events, camera, map, hero statements
void RegisterMediaCommands(CommandTable& t);     // pictures, screen, music, sound
void RegisterPartyCommands(CommandTable& t);     // messages boxes, party, items, menus, saving

// ---- statement values the script checker reads the same way ------------------------

struct GameDatabase;

// The value text of a variable statement: its remainder after the first "="
// (all of it without one).
std::string VariableValueText(std::string_view statement);
// What a variable statement of `code` stores, from its (expanded) value text;
// nothing when the text or a side of the operator does not read as a number,
// or "mod" divides by 0 (reported "Hibás kód: ").
std::optional<int32_t> VariableStatementValue(uint32_t code, std::string_view value);
// The two operand texts of a comparison of `code`, cut at the first
// occurrence of its operator, the «if» dropped; false without the operator.
bool ComparisonOperands(uint32_t code, std::string_view statement, std::string& left, std::string& right);
// The item «add_item[» names: a number 1..1000 or the first item named
// exactly the (trimmed) argument; 0 for none.
int AddItemNumber(const GameDatabase& db, std::string_view arg);

}  // namespace rw
