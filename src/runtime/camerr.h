// Hero control: the logical keys of play, the hero's steps, the confirm key
// and the touch starts when the hero enters a cell.
//
// The control state the camera shares (control direction, fixed controls,
// direction held, last key) lives in the camera's state (CameraState), where
// the camera step reads it and saved games find it; hero control keeps no copy.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Keys.h"

namespace rw {

struct PlayContext;
class ScriptControl;
class Tfunctions;
class Tgamemenu;
struct GameDatabase;

// The logical keys that went down since the keyboard's latches were last
// cleared; clears them.
InputState TakePressedInput(KeyboardState& keys);

class Tkameraform {
public:
    Tkameraform(PlayContext& play, ScriptControl& script, Tfunctions& functions, Tgamemenu& menu)
        : play_(play), script_(script), functions_(functions), menu_(menu) {}

    InputState input;

    // Reads the logical keys from the held keys.
    void RefreshInput();
    // Empties the input state, so that one press is not seen twice.
    void ClearInput() { input = InputState{}; }
    // Per frame in play mode.
    void HeroControl();
    // Replaces the hero's queue by one step: 1 up, 2 right, 3 down, 4 left
    // (codes of the key table), 23 turn right, 24 turn left.
    void HeroStep(int a);
    // Starts the events with `trigger` standing in (z, x, y).
    void StartCellEvents(int z, int x, int y, int trigger, bool blockingOnly);

    // ---- the hero statements of scripts (event and hero checked by the caller)
    // A hero named by its number 1..4 or by its name, the first of heroes 1..4
    // whose name matches exactly; 0 when the text names no hero.
    static int ResolveHero(const GameDatabase& db, const std::string& text);
    // The hero takes the event's look and light and plays through it.
    void SetupHero(int event, int hero);
    // The event takes the hero's look and light, stands where a teleport
    // asked, and becomes the hero event.
    void SetHero(int event, int hero);
    // Only the numbers change.
    void SetHeroId(int event, int hero);
    // No hero: the keys steer nothing.
    void ClearHero();

    // ---- the camera commands
    // One camera step at once, after which the eye and the look point stand
    // on their destinations: the camera jumps instead of gliding.
    void CameraJump();
    // «camera_teleport»: the jump; in round-follow mode with all eye follow
    // offsets 0 the step takes the last key as "up", so the round-follow
    // offsets are chosen afresh.
    void CameraTeleport();

    // The raw key code of a key, as the window's key handlers see it.
    static int KeyCode(Key k);

private:
    PlayContext& play_;
    ScriptControl& script_;
    Tfunctions& functions_;
    Tgamemenu& menu_;
};

}  // namespace rw
