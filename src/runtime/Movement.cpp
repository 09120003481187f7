// Event movement and collision: the per-frame event update, one event's
// move step, the collision test and the touch checks.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/Numbers.h"
#include "runtime/Functionform.h"
#include "runtime/ScriptControl.h"

namespace rw {

namespace {

constexpr int kMaxSpeedStep = 11;
// A continuation spends the surplus of an arrival on the next entries; with
// sane speeds it runs a handful of times, the bound only guards odd data.
constexpr int kMaxContinuations = 1000;

bool Holds(const wmap* c) {
    return !c || c->ap.blocking || c->ap.ladder || c->blockedByEvent || c->ladderByEvent;
}

// Moves one coordinate toward its target by `step`. Returns the distance left
// over when it arrives (0 otherwise).
double Approach(float& p, double target, double step) {
    double pos = p;
    if (pos < target) {
        if (pos + step <= target) { p = static_cast<float>(pos + step); return 0; }
        p = static_cast<float>(target);
        return pos + step - target;
    }
    if (pos - step >= target) { p = static_cast<float>(pos - step); return 0; }
    p = static_cast<float>(target);
    return target - (pos - step);
}

}  // namespace

void Tfunctions::RemoveEventLight(NPC& e) { LiftEventLight(play_.world.grid, e); }

void Tfunctions::UpdateEvents() {
    PlayContext& play = play_;
    if (!play.mapLoaded()) return;
    World& w = play.world;
    WorldGrid& g = w.grid;
    w.CellRefresh(&play.db().animations, play.MasterTik);
    if (w.events.empty()) return;

    if (play.heroEvent != -1) {
        if (!w.validEvent(play.heroEvent)) play.heroEvent = -1;
        else if (HeroRecord* h = play.db().hero(play.heroNumber)) h->ap = w.events[size_t(play.heroEvent)].ap;
    }

    for (const NPC& e : w.events)
        if (e.visible && !e.erased && g.inside(e.z, e.x, e.y))
            w.MarkByEvent(e.z, e.x, e.y, e.ap.blocking != 0, e.ap.ladder != 0);

    const int count = static_cast<int>(w.events.size());
    for (int i = 0; i < count; ++i) {
        // The light comes off before the move and goes back on after it. Both
        // are plain additions into the event sums, so when the light stays in
        // the same cell the pair cancels and is skipped.
        NPC* e = &w.events[size_t(i)];
        bool hadLight = e->lightPlaced;
        int oz = Round32(e->pz) / 16, ox = Round32(e->px) / 16, oy = Round32(e->py) / 16;
        e->lightPlaced = false;

        int carrier = e->carriedBy;
        if (carrier != -1 && w.validEvent(carrier) && carrier != i) {
            const NPC& c = w.events[size_t(carrier)];
            e->x = c.x; e->y = c.y; e->z = c.z;
            e->px = c.px; e->py = c.py;
            e->pz = c.pz + 16.0f;
        } else {
            // No carrier, or a number that names no other event: it moves on its own.
            MoveEvent(i);
            e = &w.events[size_t(i)];
        }

        bool shown = (e->visible && !e->erased) || play.editorMode;
        int nz = Round32(e->pz) / 16, nx = Round32(e->px) / 16, ny = Round32(e->py) / 16;
        bool same = hadLight && shown && nz == oz && nx == ox && ny == oy;
        if (!e->light.isZero() && !same) {
            if (hadLight) SpreadLight(g, oz, ox, oy, -e->light.r, -e->light.g, -e->light.b, LightTarget::Event);
            if (shown) SpreadLight(g, nz, nx, ny, e->light.r, e->light.g, e->light.b, LightTarget::Event);
        }
        if (shown) {
            e->lightPlaced = true;
            w.AddToCellList(e->z, e->x, e->y, i);
        }
    }

    ProcessTouchChecks();
}

void Tfunctions::MoveEvent(int event, double carryX, double carryY, double carryZ) {
    if (!play_.world.validEvent(event) || play_.world.grid.empty()) return;
    for (int n = 0; n < kMaxContinuations; ++n)
        if (!MoveEventOnce(event, carryX, carryY, carryZ)) break;
}

void Tfunctions::ResolveHeadEntry(NPC& e, int& tx, int& ty, int& tz) {
    const World& w = play_.world;
    const WorldGrid& g = w.grid;
    MoveRecord& m = e.moveQueue.front();
    int64_t x = e.x, y = e.y, z = e.z;
    bool walk = false;   // a direction, forward or goto: brought into the grid first
    auto faceEvent = [&](bool away) {
        if (!w.validEvent(m.a)) return;
        const NPC& o = w.events[size_t(m.a)];
        int64_t dx = int64_t(o.x) - e.x, dy = int64_t(o.y) - e.y;
        int f = std::llabs(dy) < std::llabs(dx) ? (o.x < e.x ? 3 : 1) : (o.y < e.y ? 2 : 0);
        if (away) f = (f + 2) % 4;
        e.ap.setFacing(static_cast<uint16_t>(f));
    };
    switch (m.code) {
        case MoveUp: y -= 1; walk = true; break;
        case MoveRight: x += 1; walk = true; break;
        case MoveDown: y += 1; walk = true; break;
        case MoveLeft: x -= 1; walk = true; break;
        case MoveSpeedUp: e.ap.speed = e.ap.speed >= kMaxSpeedStep ? kMaxSpeedStep : e.ap.speed + 1; break;
        case MoveSpeedDown: e.ap.speed = e.ap.speed <= 0 ? 0 : e.ap.speed - 1; break;
        case MoveFaceUp: e.ap.setFacing(2); break;
        case MoveFaceRight: e.ap.setFacing(1); break;
        case MoveFaceDown: e.ap.setFacing(0); break;
        case MoveFaceLeft: e.ap.setFacing(3); break;
        case MoveFaceEvent: faceEvent(false); break;
        case MoveUnfaceEvent: faceEvent(true); break;
        case MoveWait100: e.waitCounter = 100; break;
        case MoveWait50: e.waitCounter = 50; break;
        case MoveJumpStart: e.jumpCounter = 250; e.ap.jumping = 1; break;
        case MoveJumpEnd: e.ap.jumping = 0; break;
        case MoveVerticalUp: z += 1; break;
        case MoveVerticalDown: z -= 1; break;
        case MoveFly: e.fly = 1; break;
        case MoveNoFly: e.fly = 0; break;
        case MoveSlipStart: e.slipThrough = 1; break;
        case MoveSlipEnd: e.slipThrough = 0; break;
        case MoveIgnoreBlocked: e.skipBlockedStep = 1; break;
        case MoveNoIgnoreBlocked: e.skipBlockedStep = 0; break;
        case MoveTurnRight: e.ap.setFacing(static_cast<uint16_t>(e.ap.facing() == 0 ? 3 : e.ap.facing() - 1)); break;
        case MoveTurnLeft: e.ap.setFacing(static_cast<uint16_t>(e.ap.facing() == 3 ? 0 : e.ap.facing() + 1)); break;
        case MoveForward:
            switch (e.ap.facing()) {
                case 0: y += 1; break;
                case 1: x += 1; break;
                case 2: y -= 1; break;
                case 3: x -= 1; break;
                default: break;
            }
            walk = true;
            break;
        default:
            if (m.code >= 0) { x = m.code; y = m.a; z = m.b; walk = true; }
            // An unknown command code finishes where the event stands.
            break;
    }
    const int64_t xc = g.xCount(), yc = g.yCount(), zc = g.zCount();
    if (walk && g.repeating()) {
        if (x < 0) x += xc; else if (x > xc - 1) x -= xc;
        if (y < 0) y += yc; else if (y > yc - 1) y -= yc;
    }
    x = std::clamp<int64_t>(x, 0, xc - 1);
    y = std::clamp<int64_t>(y, 0, yc - 1);
    z = std::clamp<int64_t>(z, 0, zc - 1);
    tx = static_cast<int>(x); ty = static_cast<int>(y); tz = static_cast<int>(z);
    m.code = tx; m.a = ty; m.b = tz;
}

namespace {

double CellPos(int cell) { return 16.0 * cell; }
bool AtItsCell(const NPC& e) { return e.px == CellPos(e.x) && e.py == CellPos(e.y) && e.pz == CellPos(e.z); }

// Advances the jump and the wait by one frame of `tik` milliseconds; false
// while the event waits.
bool CountDown(NPC& e, int tik) {
    if (e.jumpCounter != 0) {
        int c = int(e.jumpCounter) - Round32(tik * 0.8);
        if (c < 0) c = 0;
        if (e.ap.jumping && c < 125) c = 125;
        e.jumpCounter = static_cast<uint8_t>(c);
        e.jumpHeight = static_cast<float>((125 - std::abs(125 - c)) / 10.0);
    }
    if (e.waitCounter != 0) {
        if (e.waitCounter > tik) { e.waitCounter = static_cast<uint8_t>(e.waitCounter - tik); return false; }
        e.waitCounter = 0;
    }
    return true;
}

// How far the event glides this frame: across (h) and up or down (v), in
// world units. A negative speed step stands still.
struct GlideSteps {
    double h = 0, v = 0;
};
GlideSteps StepsOf(const NPC& e, int tik) {
    const double speed = e.ap.speed;
    return {std::max(0.0, tik * (e.ap.jumping ? speed + 2 : speed + 1) * 25 / 1000.0),
            std::max(0.0, tik * (speed + 2) * 25 / 1000.0)};
}

// One axis of the glide: spends its carry, or else the surplus, or else a
// whole step. Returns whether the axis moved; `out` is what is left over.
bool GlideAxis(float& p, double target, double carry, double surplus, double wholeStep, double& out) {
    if (p == target) return false;
    out = Approach(p, target, carry > 0 ? carry : (surplus > 0 ? surplus : wholeStep));
    return true;
}

// Moves the position toward the event's cell. In a continuation (some carry
// above 0) an axis spends its own carry, or else the surplus of the arrival
// that led here, so the distance of one frame never grows by turning a
// corner. Returns whether anything moved; the carries become what is left.
bool Glide(NPC& e, GlideSteps steps, double& carryX, double& carryY, double& carryZ) {
    const double tx = CellPos(e.x), ty = CellPos(e.y), tz = CellPos(e.z);
    const double surplus = std::max({carryX, carryY, carryZ});
    // A move along x or y shows the walk and turns the event (y after x, so
    // y decides a diagonal).
    const auto face = [&e](float p, double target, int ahead, int back) {
        if (p == target) return;
        e.ap.moving = 1;
        if (!e.fixedFacing) e.ap.setFacing(p < target ? ahead : back);
    };
    face(e.px, tx, 1, 3);
    face(e.py, ty, 0, 2);
    double outX = 0, outY = 0, outZ = 0;
    bool moved = GlideAxis(e.px, tx, carryX, surplus, steps.h, outX);
    moved = GlideAxis(e.py, ty, carryY, surplus, steps.h, outY) || moved;
    moved = GlideAxis(e.pz, tz, carryZ, surplus, steps.v, outZ) || moved;
    if (moved) { carryX = outX; carryY = outY; carryZ = outZ; }
    return moved;
}

// Off one edge of a repeating map, on at the other.
void WrapAtEdges(NPC& e, const WorldGrid& g) {
    const int xc = g.xCount(), yc = g.yCount();
    if (e.x < 0) { e.x += xc; e.px += 16.0f * xc; }
    else if (e.x > xc - 1) { e.x -= xc; e.px -= 16.0f * xc; }
    if (e.y < 0) { e.y += yc; e.py += 16.0f * yc; }
    else if (e.y > yc - 1) { e.y -= yc; e.py -= 16.0f * yc; }
}

}  // namespace

bool Tfunctions::StepTowardHeadEntry(int n, NPC& e) {
    const WorldGrid& g = play_.world.grid;
    int TX, TY, TZ;
    ResolveHeadEntry(e, TX, TY, TZ);
    // The short way round the edge of a repeating map.
    int64_t vtx = TX, vty = TY;
    if (g.repeating()) {
        int64_t xc = g.xCount(), yc = g.yCount();
        if (std::llabs(int64_t(e.x) - TX) > (xc - 1) / 2) vtx = e.x < TX ? TX - xc : TX + xc;
        if (std::llabs(int64_t(e.y) - TY) > (yc - 1) / 2) vty = e.y < TY ? TY - yc : TY + yc;
    }
    const bool needX = e.x != vtx, needY = e.y != vty;
    bool blockedX = false, blockedY = false;
    if (needX) {
        int nx = e.x < vtx ? e.x + 1 : e.x - 1;
        if (!IsCellBlocked(n, e.z, nx, e.y)) e.x = nx;
        else { blockedX = true; QueueTouchCheck(n, e.z, nx, e.y); }
    }
    if (needY) {
        int ny = e.y < vty ? e.y + 1 : e.y - 1;
        if (!IsCellBlocked(n, e.z, e.x, ny)) e.y = ny;
        else { blockedY = true; QueueTouchCheck(n, e.z, e.x, ny); }
    }
    bool blocked = (blockedX && !needY) || (blockedY && !needX) || (blockedX && blockedY);
    if (blocked && e.skipBlockedStep) {
        MoveRecord& m = e.moveQueue.front();
        m.code = e.x; m.a = e.y;
        vtx = e.x; vty = e.y;
    }
    if (e.z < TZ) ++e.z; else if (e.z > TZ) --e.z;
    e.z = std::clamp(e.z, 0, g.zCount() - 1);
    if (e.trigger == TriggerEventTouch) QueueTouchCheck(n, e.z, e.x, e.y);
    if (e.x == vtx && e.y == vty && e.z == TZ) {
        e.moveQueue.erase(e.moveQueue.begin());
        return true;
    }
    return false;
}

void Tfunctions::ClimbOrFall(int n, NPC& e) {
    const WorldGrid& g = play_.world.grid;
    // Ladder: climb while the cell above is free.
    if (!e.ap.ladder) {
        const wmap* c = g.find(e.z, e.x, e.y);
        if (c && (c->ap.ladder || c->ladderByEvent) && e.z + 1 < g.zCount() && !IsCellBlocked(n, e.z + 1, e.x, e.y))
            ++e.z;
    }
    // Fall through everything that does not hold the event.
    if (!e.fly && e.pz == CellPos(e.z) && e.z > 0)
        while (e.z >= 1 && !Holds(g.find(e.z - 1, e.x, e.y))) --e.z;
}

bool Tfunctions::MoveEventOnce(int n, double& carryX, double& carryY, double& carryZ) {
    PlayContext& play = play_;
    NPC& e = play.world.events[size_t(n)];
    const int T = play.MasterTik;
    const bool enabled = script_.enabled;

    if (!CountDown(e, T)) return false;
    // The glide of this frame goes at the speed the event had before its
    // next entry could change it.
    const GlideSteps steps = StepsOf(e, T);

    bool progress = false;
    if (enabled && AtItsCell(e)) {
        if (!e.moveQueue.empty()) progress = StepTowardHeadEntry(n, e);
        ClimbOrFall(n, e);
    }
    if (enabled && e.waitMarker && e.moveQueue.empty() && AtItsCell(e)) e.waitMarker = false;

    e.ap.moving = 0;
    const bool moved = enabled && Glide(e, steps, carryX, carryY, carryZ);
    if (e.alwaysAnimate) e.ap.moving = 1;
    WrapAtEdges(e, play.world.grid);

    // Continuation: an event that arrived with distance to spare takes its
    // next entry in the same frame, as long as that gets it anywhere.
    if (!enabled || e.moveQueue.empty() || !(carryX > 0 || carryY > 0 || carryZ > 0)) return false;
    if (!progress && !moved) return false;
    return e.px == 16.0f * e.x && e.py == 16.0f * e.y && e.pz == 16.0f * e.z;
}

bool Tfunctions::IsCellBlocked(int mover, int z, int x, int y) const {
    const World& w = play_.world;
    const WorldGrid& g = w.grid;
    if (g.empty()) return true;
    const bool ghost = play_.walkThrough && mover == play_.heroEvent;
    if (w.validEvent(mover) && (w.events[size_t(mover)].slipThrough || ghost)) {
        if (g.repeating()) return false;
        return x < 0 || x >= g.xCount() || y < 0 || y >= g.yCount();
    }
    z = std::clamp(z, 0, g.zCount() - 1);
    if (g.repeating()) {
        g.wrap(z, x, y);
    } else {
        x = std::clamp(x, 0, g.xCount() - 1);
        y = std::clamp(y, 0, g.yCount() - 1);
    }
    const wmap& c = g.at(z, x, y);
    return c.ap.blocking || c.blockedByEvent;
}

void Tfunctions::QueueTouchCheck(int mover, int z, int x, int y) {
    const PlayContext& play = play_;
    if (play.heroEvent == -1 || !play.world.validEvent(mover)) return;
    const NPC& e = play.world.events[size_t(mover)];
    if (!((e.visible && !e.erased) || play.editorMode)) return;
    // On a repeating map a cell across the edge is the wrapped cell.
    int wx = x, wy = y;
    if (!play.world.grid.wrap(z, wx, wy)) return;
    if (mover != play.heroEvent && e.trigger != TriggerEventTouch) return;
    touchChecks.push_back(NPCCheckPoint{x, y, z, mover});
}

int Tfunctions::StartHeroBlockingRun(int event) {
    ScriptControl& s = script_;
    int r = s.StartRun(event, 0);
    s.runs[size_t(r)].heroBlocking = 1;
    ++s.heroBlocking;
    return r;
}

void Tfunctions::ProcessTouchChecks() {
    World& w = play_.world;
    const WorldGrid& g = w.grid;
    for (size_t i = 0; i < touchChecks.size(); ++i) {
        NPCCheckPoint c = touchChecks[i];
        if (g.empty()) break;
        int z = std::clamp(c.z, 0, g.zCount() - 1), x = c.x, y = c.y;
        if (!g.wrap(z, x, y)) continue;
        const std::vector<int32_t>* list = w.cellEvents(z, x, y);
        if (!list) continue;
        const int hero = play_.heroEvent;
        if (c.event == hero) {
            for (int32_t ev : *list) {
                if (ev == hero || !w.validEvent(ev)) continue;
                uint8_t t = w.events[size_t(ev)].trigger;
                if (t == TriggerHeroTouch || t == TriggerEventTouch) { StartHeroBlockingRun(ev); break; }
            }
        } else if (std::find(list->begin(), list->end(), hero) != list->end()) {
            StartHeroBlockingRun(c.event);
        }
    }
    touchChecks.clear();
}

}  // namespace rw
