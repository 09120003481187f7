// Small helpers for the drawing tests: quad collectors and a root object
// with a grid filled in code.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "render/DrawWorld.h"
#include "render/Mesh.h"
#include "render/Render.h"
#include "support/Builders.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"

namespace rwtest {

struct QuadList : rw::IQuadSink {
    std::vector<rw::Quad> quads;
    void AddQuad(const rw::Quad& q) override { quads.push_back(q); }
};

inline rw::TileRect Tile(int c, int r, int w = 1, int h = 1) {
    return rw::TileRect{uint16_t(c), uint16_t(r), uint16_t(c + w - 1), uint16_t(r + h - 1)};
}

inline rw::Appearance CubeOf(rw::TileRect r, int sheet = 0) {
    rw::Appearance a;
    a.shape = rw::ShapeCube;
    a.sheet = uint8_t(sheet);
    for (auto& s : a.sides) s = r;
    return a;
}

inline rw::Appearance FlatOf(int shape, rw::TileRect r, int facing = 0) {
    rw::Appearance a;
    a.shape = uint8_t(shape);
    for (int i = 0; i < 4; ++i) a.sides[i] = r;
    a.setFacing(uint16_t(facing));
    return a;
}

// A root object (play mode unless told) with an empty grid of the given size
// marked ready, all sheet textures present, intro skipped.
inline std::unique_ptr<rw::TForm1> MakeForm(const TempDir& dir, int zc, int xc, int yc, bool repeat,
                                            bool editor = false) {
    auto f = std::make_unique<rw::TForm1>(dir.path());
    f->game.world.grid.resize(zc, xc, yc, true);
    f->game.world.grid.setRepeating(repeat);
    f->ready.grid = true;
    f->flags.editorMode = editor;
    f->ready.textures = true;
    f->render->sheetLoaded = {true, true, true};
    f->flags.skipIntro = true;
    return f;
}

}  // namespace rwtest
