#include "runtime/camerr.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/Numbers.h"
#include "runtime/Functionform.h"
#include "runtime/gmenu.h"
#include "runtime/PlayContext.h"
#include "runtime/ScriptControl.h"

namespace rw {

namespace {
// Step code (1 y-1, 2 x+1, 3 y+1, 4 x-1) that leads toward a facing or
// viewing direction (0 +y, 1 +x, 2 -y, 3 -x).
constexpr int kStepToward[4] = {3, 2, 1, 4};
}  // namespace

int Tkameraform::KeyCode(Key k) {
    switch (k) {
        case Key::Up: return 38;
        case Key::Down: return 40;
        case Key::Left: return 37;
        case Key::Right: return 39;
        case Key::Enter: return 13;
        case Key::Escape: return 27;
        case Key::PageUp: return 33;
        case Key::PageDown: return 34;
        case Key::Delete: return 46;
        case Key::F2: return 113;
        case Key::K: return 75;
        case Key::J: return 74;
        case Key::H: return 72;
        case Key::L: return 76;
        case Key::Ctrl: return 17;
        case Key::Count: break;
    }
    return 0;
}

namespace {

// The logical keys from a test of the physical ones (held or pressed).
template <class KeyTest>
InputState LogicalKeys(KeyTest on) {
    InputState in;
    in.up = on(Key::K) || on(Key::Up);
    in.down = on(Key::J) || on(Key::Down);
    in.left = on(Key::H) || on(Key::Left);
    in.right = on(Key::L) || on(Key::Right);
    in.levelUp = on(Key::PageUp);
    in.levelDown = on(Key::PageDown);
    in.confirm = on(Key::Enter);
    in.cancel = on(Key::Escape);
    in.f2 = on(Key::F2);
    return in;
}

}  // namespace

InputState TakePressedInput(KeyboardState& keys) {
    const InputState in = LogicalKeys([&](Key k) { return keys.wasPressed(k); });
    keys.clearPressed();
    return in;
}

void Tkameraform::RefreshInput() {
    const KeyboardState& k = play_.keys;
    input = LogicalKeys([&](Key key) { return k.isDown(key); });
}

void Tkameraform::HeroStep(int a) {
    PlayContext& play = play_;
    if (!play.world.validEvent(play.heroEvent) || script_.heroBlocking > 0) return;
    NPC& hero = play.world.events[size_t(play.heroEvent)];
    hero.moveQueue.assign(1, MoveRecord{-a, 0, 0});
    if (a >= 1 && a <= 4 && hero.jumpCounter == 0 && hero.px == 16.0f * hero.x && hero.py == 16.0f * hero.y &&
        hero.pz == 16.0f * hero.z) {
        static constexpr uint16_t kFacing[5] = {0, 2, 1, 0, 3};
        hero.ap.setFacing(kFacing[a]);
    }
}

void Tkameraform::StartCellEvents(int z, int x, int y, int trigger, bool blockingOnly) {
    PlayContext& play = play_;
    World& w = play.world;
    if (w.grid.empty() || !w.validEvent(play.heroEvent)) return;
    z = std::clamp(z, 0, w.grid.zCount() - 1);
    if (!w.grid.wrap(z, x, y)) return;
    const std::vector<int32_t>* list = w.cellEvents(z, x, y);
    if (!list) return;
    const std::vector<int32_t> events = *list;
    for (int32_t ev : events) {
        if (ev == play.heroEvent || !w.validEvent(ev)) continue;
        NPC& e = w.events[size_t(ev)];
        if (e.erased || !e.visible || e.trigger != trigger) continue;
        if (blockingOnly && !e.ap.blocking) continue;
        functions_.StartHeroBlockingRun(ev);
        NPC& hero = w.events[size_t(play.heroEvent)];
        e.ap.setFacing(static_cast<uint16_t>((hero.ap.facing() + 2) % 4));
        e.waitMarker = false;
    }
}

void Tkameraform::HeroControl() {
    PlayContext& play = play_;
    World& w = play.world;
    CameraState& cam = play.camera;
    ScriptControl& s = script_;
    // Without a hero event (a cut scene) only the message box listens to the
    // keys, so that a message can always be closed.
    const bool hasHero = play.heroEvent != -1 && w.validEvent(play.heroEvent);

    // Entering a cell starts the touch events standing there.
    if (hasHero && s.heroBlocking == 0) {
        const NPC& hero = w.events[size_t(play.heroEvent)];
        std::array<int, 3> cell{Round32(hero.px / 16.0), Round32(hero.py / 16.0), Round32(hero.pz / 16.0)};
        if (cell != play.lastHeroCell) {
            StartCellEvents(cell[2], cell[0], cell[1], TriggerHeroTouch, false);
            StartCellEvents(cell[2], cell[0], cell[1], TriggerEventTouch, false);
            play.lastHeroCell = cell;
        }
    }

    // Confirm closes the message on screen once it has slid in; the box
    // slides it out and lets its run go on.
    if (!s.messages.empty() && input.confirm) {
        goMSG& m = s.messages.front();
        if (!m.closing && m.slide == 0) {
            m.closing = 1;
            ClearInput();
        }
    }
    if (!hasHero) return;

    // Confirm: the push-key events on the hero's cell, and a blocking one in front.
    if (s.heroBlocking == 0 && input.confirm) {
        cam.lastKey = 5;
        ClearInput();
        const NPC& hero = w.events[size_t(play.heroEvent)];
        int x = hero.x, y = hero.y, z = hero.z;
        uint16_t facing = hero.ap.facing();
        StartCellEvents(z, x, y, TriggerPushKey, false);
        switch (facing) {
            case 0: ++y; break;
            case 1: ++x; break;
            case 2: --y; break;
            case 3: --x; break;
            default: break;
        }
        if (facing <= 3) StartCellEvents(z, x, y, TriggerPushKey, true);
    }

    // Released keys: a step queued but not begun is dropped.
    if (s.heroBlocking == 0 && !input.anyDirection()) {
        if (cam.lastKey >= 1 && cam.lastKey <= 4) cam.lastKey = 0;
        cam.directionHeld = false;
        NPC& hero = w.events[size_t(play.heroEvent)];
        if (hero.moveQueue.size() == 1 && hero.moveQueue[0].code >= -4 && hero.moveQueue[0].code <= -1)
            hero.moveQueue.clear();
    }

    // The game menu's key delay runs down; cancel opens the menu.
    Tgamemenu& menu = menu_;
    menu.keyDelay = uint16_t(std::max(0, int(menu.keyDelay) - play.MasterTik));
    if (s.heroBlocking == 0 && menu.keyDelay == 0 && input.cancel) menu.ToggleGameMenu();

    if (s.heroBlocking > 0) return;

    // Direction keys in the order up, down, right, left: the last one wins.
    auto keyStep = [&](int key) {   // key: 1 up, 2 right, 3 down, 4 left
        cam.directionHeld = true;
        if (!cam.fixedControls) {
            // Up leads away from the camera, right to the camera's right.
            static constexpr int kQuarterTurns[5] = {0, 0, 3, 2, 1};
            int d = (cam.controlDir + 2) % 4;   // the viewing direction the keys were read with
            HeroStep(kStepToward[(d + kQuarterTurns[key]) % 4]);
        } else {
            const NPC& hero = w.events[size_t(play.heroEvent)];
            if (key == 1) {
                if (hero.ap.facing() <= 3) HeroStep(kStepToward[hero.ap.facing()]);
            } else if (key == 2) {
                if (cam.lastKey != 2) HeroStep(23);
            } else if (key == 4) {
                if (cam.lastKey != 4) HeroStep(24);
            }
        }
        cam.lastKey = key;
    };
    if (input.up) keyStep(1);
    if (input.down) keyStep(3);
    if (input.right) keyStep(2);
    if (input.left) keyStep(4);
}

int Tkameraform::ResolveHero(const GameDatabase& db, const std::string& text) {
    if (auto n = ReadInt(text)) return *n >= 1 && *n <= kHeroCount ? *n : 0;
    for (int h = 1; h <= kHeroCount; ++h)
        if (db.heroes[size_t(h)].name.str() == text) return h;
    return 0;
}

void Tkameraform::SetupHero(int event, int hero) {
    PlayContext& play = play_;
    NPC& e = play.world.events[size_t(event)];
    e.skipBlockedStep = 1;
    HeroRecord& h = play.db().heroes[size_t(hero)];
    h.ap = e.ap;
    h.light = e.light;
    play.heroNumber = hero;
    play.heroEvent = event;
}

void Tkameraform::SetHero(int event, int hero) {
    PlayContext& play = play_;
    NPC& e = play.world.events[size_t(event)];
    e.skipBlockedStep = 1;
    play.heroNumber = hero;
    functions_.RemoveEventLight(e);
    const HeroRecord& h = play.db().heroes[size_t(hero)];
    e.ap = h.ap;
    e.light = h.light;
    if (play.pendingHeroPlace[0] != -1)
        functions_.PlaceEvent(event, play.pendingHeroPlace[0], play.pendingHeroPlace[1], play.pendingHeroPlace[2]);
    play.heroEvent = event;
}

void Tkameraform::SetHeroId(int event, int hero) {
    play_.heroNumber = hero;
    play_.heroEvent = event;
}

void Tkameraform::ClearHero() {
    play_.heroNumber = 0;
    play_.heroEvent = -1;
}

void Tkameraform::CameraJump() {
    play_.host.Kamera();
    CameraState& c = play_.camera;
    c.C = c.E;
    c.T = c.B;
}

void Tkameraform::CameraTeleport() {
    CameraState& c = play_.camera;
    const bool fresh = c.mode == CamRoundFollow && c.eyeFollow == std::array<int, 3>{0, 0, 0};
    if (fresh) c.lastKey = 1;
    CameraJump();
    if (fresh) c.lastKey = 0;
}

}  // namespace rw
