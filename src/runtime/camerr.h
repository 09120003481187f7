// Hero control: the logical keys of play, the hero's steps, the confirm key
// and the touch starts when the hero enters a cell.
#pragma once
#include <cstdint>

#include "platform/Keys.h"

namespace rw {

class TForm1;

// The logical keys, read once per frame from the held keys.
struct InputState {
    bool up = false, down = false, left = false, right = false;
    bool levelUp = false, levelDown = false;
    bool confirm = false, cancel = false;
    bool f2 = false;   // assigned, read by nothing
    bool anyDirection() const { return up || down || left || right; }
};

class Tkameraform {
public:
    explicit Tkameraform(TForm1& form) : form_(form) {}

    bool fixedControls = false;   // keys move relative to the hero's facing
    bool directionHeld = false;   // a direction key was handled this frame
    int controlDirection = 0;     // 0..3, the camera's rotation step while no direction key is held
    int lastKey = 0;              // 1 up, 2 right, 3 down, 4 left, 5 confirm, else 0 or a raw key code
    InputState input;

    // Reads the logical keys from the held keys.
    void RefreshInput();
    // Empties the input state, so that one press is not seen twice.
    void ClearInput() { input = InputState{}; }
    // The camera step's rule for the key mapping: the control direction
    // follows the viewing direction while the controls are free and no
    // direction key is held.
    void UpdateControlDirection(int viewingDirection);
    // Per frame in play mode.
    void HeroControl();
    // Replaces the hero's queue by one step: 1 up, 2 right, 3 down, 4 left
    // (codes of the key table), 23 turn right, 24 turn left.
    void HeroStep(int a);
    // Starts the events with `trigger` standing in (z, x, y).
    void StartCellEvents(int z, int x, int y, int trigger, bool blockingOnly);

    // The raw key code of a key, as the window's key handlers see it.
    static int KeyCode(Key k);

private:
    TForm1& form_;
};

}  // namespace rw
