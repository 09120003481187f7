// Events, the camera, the hero statements and the move to another map.
#include <optional>
#include <string>

#include "common/Numbers.h"
#include "common/Text.h"
#include "runtime/Functionform.h"
#include "world/GameData.h"
#include "runtime/camerr.h"
#include "script/Commands.h"
#include "script/Expressions.h"
#include "script/MoveRoute.h"
#include "script/ScriptUnit.h"
#include "world/World.h"

namespace rw {
namespace {

// Every command here ends the step: its result text is cleared however the
// handler returns. Until then the handler may use the text (the remainder)
// in place.
struct EndsStep {
    std::string& result;
    ~EndsStep() { result.clear(); }
};

// The event named by `text` (a bracket argument or a remainder): expanded,
// resolved, and checked against the event table.
std::optional<int> EventArg(CommandContext& c, std::string& text) {
    ExpandQueries(c.engine, c.run, text);
    auto id = ResolveId(c.engine, c.run, text, IdKind::Event);
    if (!id) return std::nullopt;
    if (!c.host.play.world.validEvent(*id)) {
        ReportScriptError(c.engine, c.run, Hu("Nincs ilyen event: ") + text);
        return std::nullopt;
    }
    return id;
}

// The hero named by the statement's value: expanded, then a number 1..4 or
// the name of one of the four heroes.
int HeroArg(CommandContext& c, std::string& text) {
    ExpandQueries(c.engine, c.run, text);
    int hero = Tkameraform::ResolveHero(c.host.play.db(), text);
    if (hero == 0) ReportScriptError(c.engine, c.run, Hu("Hibás hős azonosító: ") + text);
    return hero;
}

// ---- events ------------------------------------------------------------------------

// «move_event[e] moves»: the moves go on the event's queue.
void MoveEventCommand(CommandContext& c) {
    EndsStep end{c.result};
    std::string& route = c.result;
    auto id = EventArg(c, c.arg);
    if (!id) return;
    ExpandQueries(c.engine, c.run, route);
    ParseMoveRoute(c.engine, c.run, *id, route);
}

// «hide[e]», «show[e]», «erase[e]», «clear_moves[e]»
void EventStateCommand(CommandContext& c) {
    EndsStep end{c.result};
    auto id = EventArg(c, c.arg);
    if (!id) return;
    Tfunctions& fn = c.host.functions;
    switch (c.code) {
    case CodeHide: fn.HideEvent(*id); break;
    case CodeShow: fn.ShowEvent(*id); break;
    case CodeErase: fn.EraseEvent(*id); break;
    default: fn.ClearMoves(*id); break;
    }
}

// «set_event_place[e] x, y, z»: the event jumps there when all three read.
void SetEventPlaceCommand(CommandContext& c) {
    EndsStep end{c.result};
    std::string& rest = c.result;
    auto id = EventArg(c, c.arg);
    if (!id) return;
    ExpandQueries(c.engine, c.run, rest);
    c.host.functions.RemoveEventLight(c.host.play.world.events[size_t(*id)]);
    auto parts = ReadCommaList(rest, 3);
    auto x = ReadNumber(parts[0]), y = ReadNumber(parts[1]), z = ReadNumber(parts[2]);
    if (x && y && z) c.host.functions.PlaceEvent(*id, *x, *y, *z);
}

// «copy_eventprop[target] = source» and «copy_eventlight[target] = source»
void CopyEventCommand(CommandContext& c) {
    EndsStep end{c.result};
    std::string& source = c.result;
    auto target = EventArg(c, c.arg);
    if (!target) return;
    auto from = EventArg(c, source);
    if (!from) return;
    if (c.code == CodeCopyEventProp) c.host.functions.CopyEventProp(*target, *from);
    else c.host.functions.CopyEventLight(*target, *from);
}

// «carry_event[e] = carrier»: the carrier is a number (-1 releases; anything
// that does not read is -1). Movement carries an event only by an existing
// other event, so a number that names none leaves the event on its own feet.
void CarryEventCommand(CommandContext& c) {
    EndsStep end{c.result};
    std::string& value = c.result;
    auto id = EventArg(c, c.arg);
    if (!id) return;
    ExpandQueries(c.engine, c.run, value);
    c.host.play.world.events[size_t(*id)].carriedBy = ReadNumber(value).value_or(-1);
}

// ---- camera and controls ----------------------------------------------------------

// «camera_mode[name]», not expanded; an unknown name changes nothing.
void CameraModeCommand(CommandContext& c) {
    EndsStep end{c.result};
    const std::string mode = LowerAscii(c.arg);
    static constexpr const char* kModes[] = {"follow", "round_follow", "fix_position", "fix_look", "fix"};
    for (uint8_t m = 0; m < 5; ++m)
        if (mode == kModes[m]) c.host.play.camera.mode = m;
}

// «camera_position[x, y, z]» and «camera_look_position[x, y, z]»: a value
// left out (or not a number) is taken from the eye destination.
void CameraPositionCommand(CommandContext& c) {
    EndsStep end{c.result};
    ExpandQueries(c.engine, c.run, c.arg);
    auto parts = ReadCommaList(c.arg, 3);
    c.host.play.camera.Place(c.code == CodeCameraPosition, ReadNumber(parts[0]), ReadNumber(parts[1]),
                               ReadNumber(parts[2]));
}

void CameraTeleportCommand(CommandContext& c) {
    EndsStep end{c.result};
    c.host.kameraform.CameraTeleport();
}

void FixControlsCommand(CommandContext& c) {
    EndsStep end{c.result};
    c.host.play.camera.fixedControls = c.code == CodeFixControls;
}

// ---- another map --------------------------------------------------------------------

// «teleport[folder\file.map] x, y, z, direction»: nothing happens unless x, y
// and z read as numbers. The map replaces the world, so no other script runs
// in this frame.
void TeleportCommand(CommandContext& c) {
    EndsStep end{c.result};
    std::string& rest = c.result;
    ExpandQueries(c.engine, c.run, c.arg);
    ExpandQueries(c.engine, c.run, rest);
    auto parts = ReadCommaList(rest, 4);
    auto x = ReadNumber(parts[0]), y = ReadNumber(parts[1]), z = ReadNumber(parts[2]);
    if (!x || !y || !z) return;
    c.host.functions.Teleport(c.arg, *x, *y, *z, parts[3]);
    c.engine.abort = true;
}

// ---- the hero ---------------------------------------------------------------------------

// «setup_hero[e] = hero», «set_hero[e] = hero», «set_hero_id[e] = hero»;
// «set_hero_id[e] =» with nothing after it leaves the game without a hero.
void HeroCommand(CommandContext& c) {
    EndsStep end{c.result};
    std::string& value = c.result;
    Tkameraform& k = c.host.kameraform;
    if (c.code == CodeSetHeroId) {
        TrimInPlace(value);
        if (value.empty()) {
            k.ClearHero();
            return;
        }
    }
    auto id = EventArg(c, c.arg);
    if (!id) return;
    const int hero = HeroArg(c, value);
    if (hero == 0) return;
    switch (c.code) {
    case CodeSetupHero: k.SetupHero(*id, hero); break;
    case CodeSetHero: k.SetHero(*id, hero); break;
    default: k.SetHeroId(*id, hero); break;
    }
}

}  // namespace

void RegisterEventCommands(CommandTable& t) {
    t.set(CodeMoveEvent, MoveEventCommand);
    for (uint32_t code : {CodeHide, CodeShow, CodeErase, CodeClearMoves}) t.set(code, EventStateCommand);
    t.set(CodeSetEventPlace, SetEventPlaceCommand);
    t.set(CodeCopyEventProp, CopyEventCommand);
    t.set(CodeCopyEventLight, CopyEventCommand);
    t.set(CodeCarryEvent, CarryEventCommand);
    t.set(CodeCameraMode, CameraModeCommand);
    t.set(CodeCameraPosition, CameraPositionCommand);
    t.set(CodeCameraLookPosition, CameraPositionCommand);
    t.set(CodeCameraTeleport, CameraTeleportCommand);
    t.set(CodeFixControls, FixControlsCommand);
    t.set(CodeUnfixControls, FixControlsCommand);
    t.set(CodeTeleport, TeleportCommand);
    for (uint32_t code : {CodeSetupHero, CodeSetHero, CodeSetHeroId}) t.set(code, HeroCommand);
}

}  // namespace rw
