// A small map for the editing tests, its document, and an exact picture of
// everything a command may change (grid bytes with light sums, settings,
// events with their light flags and positions).
#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "edit/MapDocument.h"
#include "support/Builders.h"
#include "world/World.h"

namespace rwtest {

// Flattens everything a command may change into bytes, so two worlds compare with ==. Each string
// carries its length first, so a name "ab" with a script "c" and a name "a" with "bc" give
// different bytes. Runtime fields such as the move queue and jumpHeight are not written.
inline std::vector<uint8_t> Snapshot(const rw::World& w) {
    rw::ByteWriter out;
    const rw::WorldGrid& g = w.grid;
    // Sizes and the repeat flag come first, so maps of different shapes never compare equal on
    // their cell bytes alone.
    out.i32(g.zCount()); out.i32(g.xCount()); out.i32(g.yCount()); out.u8(g.repeating());
    for (size_t i = 0; i < g.cellCount(); ++i) g.atIndex(i).write(out);
    w.settings.write(out);
    out.i32(int32_t(w.events.size()));
    for (const rw::NPC& e : w.events) {
        e.ap.write(out);
        for (int32_t v : {e.light.r, e.light.g, e.light.b, e.x, e.y, e.z, e.carriedBy}) out.i32(v);
        for (float f : {e.px, e.py, e.pz}) out.f32(f);
        for (uint8_t b : {uint8_t(e.lightPlaced), uint8_t(e.visible), e.trigger, e.fly, e.fixedFacing}) out.u8(b);
        out.i32(int32_t(e.name.size())); out.str(e.name);
        out.i32(int32_t(e.setupScript.size())); out.str(e.setupScript);
        for (auto& p : e.pages) { out.i32(int32_t(p.size())); out.str(p); }
    }
    return std::move(out.buffer());
}

// Looks that differ in every part a stamp writes.
inline rw::Appearance RandomLook(std::mt19937& rng) {
    rw::Appearance a;
    // Ranges: shape 0-7, sheet 0-2, speed 0-10, frames 0-4, blocking 0 or 1, and each side's four
    // coordinates 0-39.
    a.shape = uint8_t(rng() % 8);
    a.sheet = uint8_t(rng() % 3);
    a.speed = int(rng() % 11);
    a.frameCount = int(rng() % 5);
    a.blocking = uint8_t(rng() % 2);
    for (auto& s : a.sides) s = rw::TileRect{uint16_t(rng() % 40), uint16_t(rng() % 40), uint16_t(rng() % 40), uint16_t(rng() % 40)};
    return a;
}

inline rw::Rgb RandomColour(std::mt19937& rng) {
    // Each channel is 0 with a chance of one in three, and otherwise rng() % 201 - 100, from -100
    // to 100, which can itself be 0.
    auto c = [&] { return rng() % 3 == 0 ? 0 : int(rng() % 201) - 100; };
    return rw::Rgb{c(), c(), c()};
}

struct EditMap {
    rw::World world;
    // Declared after world, so world is built before the document is bound to it.
    rw::MapDocument doc{world};

    // The default map is 3 levels of 8 x 8, not repeating.
    explicit EditMap(int zc = 3, int xc = 8, int yc = 8, bool repeating = false) {
        world.grid.resize(zc, xc, yc, true);
        world.grid.setRepeating(repeating);
    }

    // The arguments come z, x, y, but At takes x, y, z. The returned reference points into the
    // events vector and is invalidated by the next push_back.
    rw::NPC& AddEvent(int z, int x, int y, rw::Rgb light = {}, bool placeLight = false) {
        rw::NPC e = NewEvent("event_" + std::to_string(world.events.size())).At(x, y, z);
        e.light = light;
        world.events.push_back(e);
        if (placeLight) rw::PlaceEventLight(world.grid, world.events.back());
        return world.events.back();
    }
};

}  // namespace rwtest
