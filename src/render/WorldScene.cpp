/*
 * Builds each frame's scene for the render device from a world grid and a view's animation
 * progress. Static geometry of each block of cells is built once by BuildChunk through ChunkSink
 * and cached in chunks_, keyed by block coordinates. Entries from the grid's change log mark
 * blocks for a full rebuild or only a light refresh. Build runs its phases in a fixed order,
 * sharing one Pass and the member lists items_, instances_ and candidates_: follow the grid, sky,
 * visit blocks, occluders, emit blocks, sprites, queue cell state, emit visited items, cursor,
 * then drop stale blocks. Whatever animates, faces the camera or moves is rebuilt each frame
 * through DirectSink.
 */
#include "render/WorldScene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/DrawWorld.h"
#include "render/Render.h"
#include "world/Animation.h"

namespace rw {

// Helpers of the build; named so that the build's pass can hold a sink.
namespace scenebuild {

// An empty box holds +infinity as its minima and -infinity as its maxima, so the first Grow sets
// both ends from that point.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Box layout used throughout: b[0..2] are the minimum x, y, z and b[3..5] the maximum x, y, z.
void EmptyBox(float* b) {
    b[0] = b[1] = b[2] = kInf;
    b[3] = b[4] = b[5] = -kInf;
}
void Grow(float* b, float x, float y, float z) {
    b[0] = std::min(b[0], x); b[1] = std::min(b[1], y); b[2] = std::min(b[2], z);
    b[3] = std::max(b[3], x); b[4] = std::max(b[4], y); b[5] = std::max(b[5], z);
}

// Division that rounds toward negative infinity for a positive divisor: FloorDiv(-1, 8) = -1,
// FloorDiv(-8, 8) = -1, FloorDiv(-9, 8) = -2.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Textures 0 to 2 keep their number as the layer; any other texture value becomes 255.
uint8_t Layer(int texture) { return texture >= 0 && texture <= 2 ? uint8_t(texture) : uint8_t(255); }


// Quads of static geometry with the light sums of their cell. Quads whose
// pictures are fully opaque go apart when `split` is set.
class ChunkSink : public IQuadSink {
public:
    // List 0 receives only quads that passed the opacity test while `split` is set; everything
    // else goes to list 1.
    std::vector<SceneVertex> verts[2];  // opaque, colour-keyed
    // One cell index per quad, kept parallel to verts, so cells[k].size() equals verts[k].size() /
    // 4; BuildChunk turns these into the block's quadCells.
    std::vector<uint32_t> cells[2];
    const std::array<std::vector<uint8_t>, 3>* opaqueTiles = nullptr;
    bool split = true;
    float* box = nullptr;      // the block's
    float* cellBox = nullptr;  // the cell's
    uint32_t cell = 0;
    // The cell's light sums, set by BuildChunk's emit before each cell's quads arrive, so every
    // vertex of that cell's quads carries them.
    float r = 0, g = 0, b = 0;
    // Quad numbers elsewhere are vertex counts divided by four, so each quad must add exactly its
    // four vertices.
    void AddQuad(const Quad& q) override {
        const int k = split && q.texture >= 0 && q.texture <= 2 && QuadOpaque((*opaqueTiles)[size_t(q.texture)], q) ? 0 : 1;
        for (const QuadVertex& v : q.v) {
            SceneVertex s;
            s.x = v.x; s.y = v.y; s.z = v.z; s.u = v.u; s.v = v.v;
            s.r = r; s.g = g; s.b = b;
            s.layer = Layer(q.texture);
            verts[k].push_back(s);
            Grow(box, v.x, v.y, v.z);
            Grow(cellBox, v.x, v.y, v.z);
        }
        cells[k].push_back(cell);
    }
};

// Two triangles per quad over its four vertices at q * 4; quad 3, for example, gives 12, 13, 14,
// 14, 13, 15.
void PushQuads(std::vector<uint32_t>& out, uint32_t first, uint32_t n) {
    for (uint32_t q = first; q < first + n; ++q) {
        const uint32_t b = q * 4;
        out.insert(out.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
}

// Quads built this frame: their colour is given. With culling, quads out of
// view or hidden are left out (after their animation step was made).
class DirectSink : public IQuadSink {
public:
    std::vector<SceneVertex>* keyed = nullptr;
    // When null, every quad goes to `keyed`, because isOpaque requires this pointer.
    std::vector<SceneVertex>* opaque = nullptr;
    const std::array<std::vector<uint8_t>, 3>* opaqueTiles = nullptr;
    const std::array<std::array<double, 4>, 5>* planes = nullptr;
    const OcclusionBuffer* occlusion = nullptr;
    std::array<float, 3> colour{1, 1, 1};
    void AddQuad(const Quad& q) override {
        // Occlusion is tested only inside this branch, so hiding has no effect unless planes are
        // set; Build sets both when the cull mode is Hidden.
        if (planes) {
            float b[6];
            EmptyBox(b);
            for (const QuadVertex& v : q.v) Grow(b, v.x, v.y, v.z);
            if (!BoxInFrustumF(*planes, b)) return;
            if (occlusion && occlusion->QuadHidden(q)) return;
        }
        const bool isOpaque = opaque && q.texture >= 0 && q.texture <= 2 &&
                              QuadOpaque((*opaqueTiles)[size_t(q.texture)], q);
        std::vector<SceneVertex>& out = isOpaque ? *opaque : *keyed;
        for (const QuadVertex& v : q.v) {
            SceneVertex s;
            s.x = v.x; s.y = v.y; s.z = v.z; s.u = v.u; s.v = v.v;
            s.r = colour[0]; s.g = colour[1]; s.b = colour[2];
            s.layer = Layer(q.texture);
            s.flags = SceneVertex::FlagDirectColour;
            out.push_back(s);
        }
    }
    static bool BoxInFrustumF(const std::array<std::array<double, 4>, 5>& planes, const float* b);
};

// Collects whole quads without converting them; AddSky uses it to fill the frame's sky list.
class QuadListSink : public IQuadSink {
public:
    std::vector<Quad>* out = nullptr;
    void AddQuad(const Quad& q) override { out->push_back(q); }
};


// Planes (a, b, c, d) with a x + b y + c z + d >= 0 inside: left, right,
// bottom, top and near. There is no far plane.
std::array<std::array<double, 4>, 5> FrustumPlanes(const Mat4& m) {
    // Takes column j of m across its four rows; the planes are built from the columns, in line
    // with Build composing viewProj as world * view * projection.
    auto col = [&](int j) {
        return std::array<double, 4>{m.m[0][size_t(j)], m.m[1][size_t(j)], m.m[2][size_t(j)], m.m[3][size_t(j)]};
    };
    auto c0 = col(0), c1 = col(1), c2 = col(2), c3 = col(3);
    std::array<std::array<double, 4>, 5> p{};
    for (size_t i = 0; i < 4; ++i) {
        // Sums and differences of the w column with the x and y columns give left, right, bottom
        // and top; the near plane is the z column alone, so depth below 0 is outside.
        p[0][i] = c3[i] + c0[i];
        p[1][i] = c3[i] - c0[i];
        p[2][i] = c3[i] + c1[i];
        p[3][i] = c3[i] - c1[i];
        p[4][i] = c2[i];
    }
    return p;
}

// For each plane, tests the box corner lying furthest along the plane's normal; if even that
// corner is outside, the whole box is. ox and oz shift x and z by a map copy's offset in render
// units, and y is never shifted.
bool BoxInFrustum(const std::array<std::array<double, 4>, 5>& planes, const float* b, float ox, float oz) {
    for (const auto& p : planes) {
        double x = p[0] >= 0 ? b[3] + ox : b[0] + ox;
        double y = p[1] >= 0 ? b[4] : b[1];
        double z = p[2] >= 0 ? b[5] + oz : b[2] + oz;
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0) return false;
    }
    return true;
}

bool DirectSink::BoxInFrustumF(const std::array<std::array<double, 4>, 5>& planes, const float* b) {
    return BoxInFrustum(planes, b, 0, 0);
}

struct Span {
    int chunk;  // block index along the axis
    int copy;   // map copy (0 on a map that does not repeat)
};

// The blocks along one axis that hold cells of the visited range lo..hi.
void Spans(int lo, int hi, int count, int size, bool repeating, std::vector<Span>& out) {
    out.clear();
    if (count <= 0 || lo > hi) return;
    if (!repeating) {
        lo = std::max(lo, 0);
        hi = std::min(hi, count - 1);
        if (lo > hi) return;
        for (int c = lo / size; c <= hi / size; ++c) out.push_back({c, 0});
        return;
    }
    for (int k = FloorDiv(lo, count), ke = FloorDiv(hi, count); k <= ke; ++k) {
        int a = std::max(lo - k * count, 0), b = std::min(hi - k * count, count - 1);
        for (int c = a / size; c <= b / size; ++c) out.push_back({c, k});
    }
}

// The map copies k for which position p + k * count lies in lo..hi.
void Copies(int p, int lo, int hi, int count, bool repeating, std::vector<int>& out) {
    out.clear();
    if (!repeating) {
        if (p >= lo && p <= hi) out.push_back(0);
        return;
    }
    // The starting k can be one too low when p < lo; the >= lo test below drops it.
    for (int k = -FloorDiv(p - lo, count); p + k * count <= hi; ++k)
        if (p + k * count >= lo) out.push_back(k);
}

}  // namespace scenebuild

using namespace scenebuild;

// Every dropped id goes to freed_, which DropStaleBlocks hands out as the frame's freedChunks.
void WorldScene::Reset() {
    for (auto& [id, c] : chunks_) freed_.push_back(id);
    chunks_.clear();
}

// Marks every cached block that holds a cell within `radius` of (z, x, y) on each axis. z is
// clamped to the grid; x and y wrap on a repeating map and are skipped off the map. Blocks not yet
// cached are ignored, because they are built when first visited.
void WorldScene::MarkAround(int z, int x, int y, int radius, bool lightOnly) {
    int zs[4], xs[16], ys[16];
    int nz = 0, nx = 0, ny = 0;
    // Keeps block numbers distinct, so each block is marked once.
    auto add = [](int* arr, int& n, int v) {
        for (int i = 0; i < n; ++i)
            if (arr[i] == v) return;
        arr[n++] = v;
    };
    for (int p = std::max(z - radius, 0); p <= std::min(z + radius, zc_ - 1); ++p) add(zs, nz, p / kChunkZ);
    auto axis = [&](int c, int count, int size, int* arr, int& n) {
        if (count <= 0) return;
        // The loop stops once 15 distinct blocks are listed on an axis.
        for (int p = c - radius; p <= c + radius && n < 15; ++p) {
            int w = p;
            // Wraps into 0..count-1; with count 20, p = -2 becomes 18, which lies in block 2 when
            // size is 8.
            if (repeating_) { w %= count; if (w < 0) w += count; }
            else if (w < 0 || w >= count) continue;
            add(arr, n, w / size);
        }
    };
    axis(x, xc_, kChunkX, xs, nx);
    axis(y, yc_, kChunkY, ys, ny);
    for (int a = 0; a < nz; ++a)
        for (int b = 0; b < nx; ++b)
            for (int c = 0; c < ny; ++c) {
                auto it = chunks_.find(Key(zs[a], xs[b], ys[c]));
                if (it == chunks_.end()) continue;
                // A light-only change asks only for Relight; a full rebuild also clears
                // lightDirty.
                if (lightOnly) it->second.lightDirty = true;
                else it->second.dirty = true;
            }
}

void WorldScene::TakeChanges(const WorldGrid& g) {
    changes_.clear();
    // When the log cannot be followed from the reader's position, the whole cache is forgotten.
    if (!g.readChanges(reader_, changes_)) {
        Reset();
        return;
    }
    // Changes that are not light-only mark blocks one cell further than their radius.
    for (const auto& c : changes_) MarkAround(c.z, c.x, c.y, c.lightOnly ? c.radius : c.radius + 1, c.lightOnly);
}

// Rebuilds block c from scratch. Shapes outside ShapeCube..ShapeCrossed are skipped. Cells whose
// animation step would change their record go to `dynamic`, camera-facing ones to `sprites`, and
// crossed ones are emitted last. The mesh ends up as opaque quads, then keyed quads, then crossed
// quads for each of the two passes.
void WorldScene::BuildChunk(const SceneInput& sc, const ViewAnimations& anim, Chunk& c, int kz, int kx, int ky) {
    const WorldGrid& g = *sc.grid;
    c.mesh.verts.clear();
    c.quadCells.clear();
    c.cells.clear();
    c.sprites.clear();
    c.dynamic.clear();
    EmptyBox(c.box);
    EmptyBox(c.spriteBox);
    MeshContext ctx = sc.Mesh();
    ChunkSink sink;
    sink.opaqueTiles = sc.opaqueTiles;
    sink.box = c.box;
    std::vector<uint32_t> crossed;
    auto emit = [&](uint32_t idx, int z, int x, int y, CellQuads& cq) {
        const wmap& cell = g.atIndex(idx);
        sink.cell = idx;
        // The sum is taken in int64 before conversion, so adding the two light parts cannot
        // overflow their own type.
        sink.r = float(int64_t(cell.blockLight.r) + cell.eventLight.r);
        sink.g = float(int64_t(cell.blockLight.g) + cell.eventLight.g);
        sink.b = float(int64_t(cell.blockLight.b) + cell.eventLight.b);
        sink.cellBox = cq.box;
        // Cells here do not animate: a copy of their progress steps to the same frame.
        AnimProgress p = anim.Cell(idx, cell.ap);
        // Render coordinates are 16 units per cell, with the level as height.
        MakeVerticles(cell.ap, &p, KindCell, 16.0 * z, 16.0 * x, 16.0 * y, ctx, sink);
    };
    const int z1 = std::min((kz + 1) * kChunkZ, zc_), x1 = std::min((kx + 1) * kChunkX, xc_),
              y1 = std::min((ky + 1) * kChunkY, yc_);
    for (int z = kz * kChunkZ; z < z1; ++z)
        for (int x = kx * kChunkX; x < x1; ++x)
            for (int y = ky * kChunkY; y < y1; ++y) {
                const uint32_t idx = uint32_t(g.index(z, x, y));
                const Appearance& ap = g.atIndex(idx).ap;
                if (ap.shape < ShapeCube || ap.shape > ShapeCrossed) continue;
                // Cells in `dynamic` are drawn and stepped every frame by EmitVisitedItems instead
                // of being cached.
                if (StepChangesRecord(ap, anim.Cell(idx, ap))) {
                    c.dynamic.push_back(idx);
                } else if (ap.shape == ShapeCameraRect || ap.shape == ShapeWalkAround || ap.shape == ShapeCharacter) {
                    c.sprites.push_back(idx);
                    const float W = float(HalfWidth(ap)), H = float(Height(ap));
                    // The sprite box spans the half-width around the column and the shifted row,
                    // from the level's height up to H above it.
                    Grow(c.spriteBox, 16.0f * x - W, -16.0f * z - H, 16.0f * y - 8 - W);
                    Grow(c.spriteBox, 16.0f * x + W, -16.0f * z, 16.0f * y - 8 + W);
                } else if (ap.shape == ShapeCrossed) {
                    crossed.push_back(idx);
                } else {
                    // The start fields hold quad numbers in each sink list before emit; the counts
                    // are taken as differences after it.
                    CellQuads cq{x, y, z, uint32_t(sink.verts[0].size() / 4), 0, uint32_t(sink.verts[1].size() / 4), 0,
                                 {0, 0}, 0, {}};
                    EmptyBox(cq.box);
                    emit(idx, z, x, y, cq);
                    cq.opaqueN = uint32_t(sink.verts[0].size() / 4) - cq.opaque0;
                    cq.keyedN = uint32_t(sink.verts[1].size() / 4) - cq.keyed0;
                    // Cells that produced no quads are not kept, so they never become candidates.
                    if (cq.opaqueN + cq.keyedN) c.cells.push_back(cq);
                }
            }
    auto take = [&](int k) {
        c.mesh.verts.insert(c.mesh.verts.end(), sink.verts[k].begin(), sink.verts[k].end());
        c.quadCells.insert(c.quadCells.end(), sink.cells[k].begin(), sink.cells[k].end());
        sink.verts[k].clear();
        sink.cells[k].clear();
    };
    // Opaque quads go first; keyed0 was counted within list 1, so it is shifted by the opaque
    // total. With 10 opaque quads, a keyed0 of 3 becomes 13.
    take(0);
    const uint32_t opaqueQuads = uint32_t(c.mesh.verts.size() / 4);
    for (CellQuads& cq : c.cells) cq.keyed0 += opaqueQuads;
    take(1);
    // Crossed rectangles in their two mirror states.
    sink.split = false;
    // Crossed cells get entries with empty opaque and keyed ranges, so they contribute only their
    // crossed quads.
    const size_t firstCrossed = c.cells.size();
    for (uint32_t idx : crossed) {
        const CellPos at = Pos(idx);
        CellQuads cq{at.x, at.y, at.z, 0, 0, 0, 0, {0, 0}, 0, {}};
        EmptyBox(cq.box);
        c.cells.push_back(cq);
    }
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 draws with rotation step 2 and pass 1 with step 0; EmitBlocks picks cross0[1]
        // when the view is mirrored (steps 0 and 1).
        ctx.rotStep = pass == 0 ? 2 : 0;
        const uint32_t base = uint32_t(c.mesh.verts.size() / 4);
        for (size_t i = 0; i < crossed.size(); ++i) {
            CellQuads& cq = c.cells[firstCrossed + i];
            const uint32_t start = uint32_t(sink.verts[1].size() / 4);
            emit(crossed[i], cq.z, cq.x, cq.y, cq);
            cq.cross0[pass] = base + start;
            // crossN is overwritten on the second pass, so the range length from pass 1 is the one
            // kept for both passes.
            cq.crossN = uint32_t(sink.verts[1].size() / 4) - start;
        }
        take(1);
    }
    // A counter shared by all blocks, so every build or changed relight gives the mesh a version
    // not used before.
    c.mesh.version = nextVersion_++;
    c.dirty = false;
    c.lightDirty = false;
    ++builds_;
}

// Quad q of the mesh belongs to cell quadCells[q], because both lists were appended in the same
// order. Only the first vertex is compared, and all four are rewritten when its colour differs.
void WorldScene::Relight(const WorldGrid& g, Chunk& c) {
    bool changed = false;
    for (size_t q = 0; q < c.quadCells.size(); ++q) {
        const wmap& cell = g.atIndex(c.quadCells[q]);
        const float r = float(int64_t(cell.blockLight.r) + cell.eventLight.r);
        const float gg = float(int64_t(cell.blockLight.g) + cell.eventLight.g);
        const float b = float(int64_t(cell.blockLight.b) + cell.eventLight.b);
        SceneVertex* v = &c.mesh.verts[q * 4];
        if (v->r == r && v->g == gg && v->b == b) continue;
        for (int i = 0; i < 4; ++i) { v[i].r = r; v[i].g = gg; v[i].b = b; }
        changed = true;
    }
    // The version moves only when some colour changed, but lightDirty is cleared either way.
    if (changed) c.mesh.version = nextVersion_++;
    c.lightDirty = false;
}

// What the phases of one frame's build share.
struct WorldScene::Pass {
    const SceneInput& sc;
    ViewAnimations& anim;
    SceneFrame& out;
    const Camera& cam;
    MeshContext ctx;
    std::array<std::array<double, 4>, 5> planes;
    std::array<float, 3> global;
    scenebuild::DirectSink direct;
    Appearance animRecord;
    bool cull, hide, mirrored;
    int cx, cy;                  // the camera's cell
    int wx0, wx1, wy0, wy1;      // the visited window (unwrapped)

    // Squared distance from the box centre, shifted to its map copy, to the camera position, with
    // C.v as height.
    double Dist2(const float* b, float offX, float offZ) const {
        const double mx = (b[0] + b[3]) / 2 + offX - cam.C.x;
        const double my = (b[1] + b[4]) / 2 - cam.C.v;
        const double mz = (b[2] + b[5]) / 2 + offZ - cam.C.z;
        return mx * mx + my * my + mz * mz;
    }
    // A negative result means the cell at the unwrapped column and row is not part of this frame's
    // visit.
    int Visit(int x, int y) const { return VisitIndex(cam.viewDir, cx, cy, x, y); }
};

void WorldScene::Build(const SceneInput& sc, ViewAnimations& anim, SceneFrame& out, Cull cullMode) {
    ++frame_;
    const WorldGrid& g = *sc.grid;
    // The view's progress follows the grid before the cache does, so blocks built in this frame
    // read progress that already reflects the grid's writes.
    anim.Follow(g);
    FollowGrid(g);
    out.chunks.clear();
    out.quads.clear();
    out.sky.clear();
    out.indices.clear();
    out.opaqueQuads.clear();
    keyed_.clear();
    items_.clear();
    instances_.clear();
    candidates_.clear();
    spriteInstances_.clear();

    const Camera& cam = *sc.camera;
    out.lightPercent = sc.lightPercent;
    out.viewProj = cam.world * cam.view * sc.projection;
    // Light percentages become factors in 0..1; the camera cell comes from floor(C / 16) on x and
    // z, where the camera's z is the grid's row.
    Pass p{sc, anim, out, cam, sc.Mesh(), FrustumPlanes(out.viewProj),
           {sc.lightPercent[0] / 100.0f, sc.lightPercent[1] / 100.0f, sc.lightPercent[2] / 100.0f},
           {}, {}, cullMode != Cull::None, cullMode == Cull::Hidden, false,
           int(std::floor(cam.C.x / 16.0)), int(std::floor(cam.C.z / 16.0)), 0, 0, 0, 0};
    // Rotation steps 0 and 1 count as mirrored, which selects the second crossed copy.
    p.mirrored = p.ctx.rotStep == 0 || p.ctx.rotStep == 1;
    p.direct.keyed = &out.quads;
    p.direct.opaque = &out.opaqueQuads;
    p.direct.opaqueTiles = sc.opaqueTiles;
    if (p.cull) p.direct.planes = &p.planes;
    if (p.hide) p.direct.occlusion = &occlusion_;
    occlusion_.Reset(out.viewProj);
    // The visited window is 30 cells on each side of the camera cell, cut to 14 on the side chosen
    // by viewDir.
    p.wx0 = p.cx - 30; p.wx1 = p.cx + 30; p.wy0 = p.cy - 30; p.wy1 = p.cy + 30;
    switch (cam.viewDir) {
        case 0: p.wy0 = p.cy - 14; break;
        case 2: p.wy1 = p.cy + 14; break;
        case 1: p.wx0 = p.cx - 14; break;
        default: p.wx1 = p.cx + 14; break;
    }

    AddSky(p);
    // An empty or zero-sized grid leaves only the sky and the cursor in the frame.
    if (!g.empty() && zc_ > 0 && xc_ > 0 && yc_ > 0) {
        VisitBlocks(p);
        // Occluders need the candidates from VisitBlocks and must be in place before EmitBlocks
        // tests boxes against them.
        if (p.hide) AddOccluders();
        EmitBlocks(p);
        EmitSprites(p);
        // Cell-state items must join items_ before EmitVisitedItems sorts it.
        QueueCellState(p);
        EmitVisitedItems(p);
    }
    AddCursor(p);
    // Opaque pictures need no order; nearest first hides the most.
    for (size_t i = 0, j = out.opaqueQuads.size() / 4; i + 1 < j; ++i, --j)
        for (size_t k = 0; k < 4; ++k) std::swap(out.opaqueQuads[i * 4 + k], out.opaqueQuads[(j - 1) * 4 + k]);
    // Runs last, so blocks used in this frame have their lastUsed already updated.
    DropStaleBlocks(out);
}

void WorldScene::FollowGrid(const WorldGrid& g) {
    // A different grid object, generation, size or wrapping invalidates every cached block. The
    // first call always lands here, since grid_ starts null.
    if (&g != grid_ || g.generation() != generation_ || g.zCount() != zc_ || g.xCount() != xc_ ||
        g.yCount() != yc_ || g.repeating() != repeating_) {
        Reset();
        changes_.clear();
        // Moves the reader to the log's current end; the entries read are discarded, because
        // everything will be rebuilt anyway.
        g.readChanges(reader_, changes_);
        grid_ = &g;
        generation_ = g.generation();
        zc_ = g.zCount(); xc_ = g.xCount(); yc_ = g.yCount();
        repeating_ = g.repeating();
    } else {
        TakeChanges(g);
    }
}

void WorldScene::AddSky(Pass& p) {
    if (!p.sc.skyBox) return;
    scenebuild::QuadListSink sky;
    sky.out = &p.out.sky;
    // The sky box is centred on the camera's x and z, at height 32 - C.v.
    MakeVerticles(SkyBoxRecord(), KindOther, 32 - p.cam.C.v, p.cam.C.x, p.cam.C.z, p.ctx, sky);
    p.out.skyColour = p.global;
}

// Blocks of the visit: every animated cell is queued to be stepped, and the
// still cells in view become candidates.
void WorldScene::VisitBlocks(Pass& p) {
    std::vector<Span> xs, ys;
    Spans(p.wx0, p.wx1, xc_, kChunkX, repeating_, xs);
    Spans(p.wy0, p.wy1, yc_, kChunkY, repeating_, ys);
    // Every level is visited; only x and y are limited, by the window and the draw distance.
    for (int kz = 0; kz * kChunkZ < zc_; ++kz)
        for (const Span& sx : xs)
            for (const Span& sy : ys) {
                // bx0..bx1 and by0..by1 are the block's cells in unwrapped coordinates of its map
                // copy.
                const int bx0 = sx.chunk * kChunkX + sx.copy * xc_;
                const int bx1 = std::min((sx.chunk + 1) * kChunkX, xc_) - 1 + sx.copy * xc_;
                const int by0 = sy.chunk * kChunkY + sy.copy * yc_;
                const int by1 = std::min((sy.chunk + 1) * kChunkY, yc_) - 1 + sy.copy * yc_;
                // Offset from the camera cell to the nearest cell of the block, 0 when the camera
                // stands inside it; blocks beyond the draw-distance circle are skipped.
                const int nx = std::clamp(p.cx, bx0, bx1) - p.cx, ny = std::clamp(p.cy, by0, by1) - p.cy;
                if (nx * nx + ny * ny > kDrawDistance * kDrawDistance) continue;
                // A new Chunk starts with dirty set, so it is built right below.
                auto [it, fresh] = chunks_.try_emplace(Key(kz, sx.chunk, sy.chunk));
                Chunk& c = it->second;
                // The mesh id equals the cache key, which is the value later reported in
                // freedChunks.
                if (fresh) c.mesh.id = it->first;
                if (c.dirty) BuildChunk(p.sc, p.anim, c, kz, sx.chunk, sy.chunk);
                else if (c.lightDirty) Relight(*p.sc.grid, c);
                c.lastUsed = frame_;
                const int ox = sx.copy * xc_, oy = sy.copy * yc_;
                // Animated cells are queued even when out of view, so their steps match a full
                // drawing. The order is (level * kVisitsPerLevel + visit) * 4 + type, so at one
                // position type 0 comes before 1 and 2.
                for (uint32_t idx : c.dynamic) {
                    const CellPos at = Pos(idx);
                    const int v = p.Visit(at.x + ox, at.y + oy);
                    if (v >= 0) items_.push_back(Item{(int64_t(at.z) * kVisitsPerLevel + v) * 4 + 0, idx, at.x + ox, at.y + oy});
                }
                const float offX = 16.0f * float(ox), offZ = 16.0f * float(oy);
                // The block passes as a whole before its cells are tested one by one; its
                // candidates occupy one contiguous range of candidates_.
                if (!c.cells.empty() && (!p.cull || BoxInFrustum(p.planes, c.box, offX, offZ))) {
                    Instance in{&c, ox, oy, candidates_.size(), 0, p.Dist2(c.box, offX, offZ)};
                    for (const CellQuads& cq : c.cells) {
                        if (p.Visit(cq.x + ox, cq.y + oy) < 0) continue;
                        if (p.cull && !BoxInFrustum(p.planes, cq.box, offX, offZ)) continue;
                        candidates_.push_back({&cq, p.Dist2(cq.box, offX, offZ)});
                    }
                    in.count = candidates_.size() - in.first;
                    if (in.count) instances_.push_back(in);
                }
                if (!c.sprites.empty() && (!p.cull || BoxInFrustum(p.planes, c.spriteBox, offX, offZ)))
                    spriteInstances_.push_back({&c, ox, oy, 0, 0, 0});
            }
}

// The opaque faces near the eye hide what lies behind them.
void WorldScene::AddOccluders() {
    // Only candidates within 12 cells (192 units) of the eye feed the occlusion buffer; dist is
    // squared, so the reach is squared too.
    constexpr double kOccluderReach = 16.0 * 12;
    for (const Instance& in : instances_) {
        const float offX = 16.0f * float(in.ox), offZ = 16.0f * float(in.oy);
        for (size_t i = in.first; i < in.first + in.count; ++i) {
            const Candidate& cd = candidates_[i];
            if (cd.dist > kOccluderReach * kOccluderReach) continue;
            for (uint32_t q = cd.cq->opaque0; q < cd.cq->opaque0 + cd.cq->opaqueN; ++q)
                occlusion_.AddQuad(&in.chunk->mesh.verts[q * 4], offX, offZ);
        }
    }
}

// The cached blocks in view, nearest first, as index ranges of the frame.
void WorldScene::EmitBlocks(Pass& p) {
    SceneFrame& out = p.out;
    // Blocks are sorted by centre distance, while the candidates within a block keep their visit
    // order.
    std::sort(instances_.begin(), instances_.end(), [](const Instance& a, const Instance& b) { return a.dist < b.dist; });
    for (const Instance& in : instances_) {
        const float offX = 16.0f * float(in.ox), offZ = 16.0f * float(in.oy);
        if (p.hide && occlusion_.BoxHidden(in.chunk->box, offX, offZ)) continue;
        ChunkDraw d;
        d.mesh = &in.chunk->mesh;
        d.offsetX = offX;
        d.offsetZ = offZ;
        // keyedFirst indexes keyed_ for now; it is shifted once the keyed indices follow all
        // opaque ones.
        d.opaqueFirst = uint32_t(out.indices.size());
        d.keyedFirst = uint32_t(keyed_.size());
        for (size_t i = in.first; i < in.first + in.count; ++i) {
            const CellQuads& cq = *candidates_[i].cq;
            if (p.hide && occlusion_.BoxHidden(cq.box, offX, offZ)) continue;
            PushQuads(out.indices, cq.opaque0, cq.opaqueN);
            PushQuads(keyed_, cq.keyed0, cq.keyedN);
            // Only the crossed copy for the current mirror state is drawn.
            PushQuads(keyed_, cq.cross0[p.mirrored ? 1 : 0], cq.crossN);
        }
        d.opaqueCount = uint32_t(out.indices.size()) - d.opaqueFirst;
        d.keyedCount = uint32_t(keyed_.size()) - d.keyedFirst;
        if (d.opaqueCount + d.keyedCount) out.chunks.push_back(d);
    }
    const uint32_t opaqueTotal = uint32_t(out.indices.size());
    // Example: with 600 opaque indices in total, a block whose keyed range began at 30 in keyed_
    // now begins at 630.
    out.indices.insert(out.indices.end(), keyed_.begin(), keyed_.end());
    for (ChunkDraw& d : out.chunks) d.keyedFirst += opaqueTotal;
}

// Still sprites turned toward the eye.
void WorldScene::EmitSprites(Pass& p) {
    const WorldGrid& g = *p.sc.grid;
    for (const Instance& in : spriteInstances_) {
        for (uint32_t idx : in.chunk->sprites) {
            const CellPos at = Pos(idx);
            if (p.Visit(at.x + in.ox, at.y + in.oy) < 0) continue;
            const wmap& cell = g.atIndex(idx);
            p.direct.colour = MaterialColour(cell, p.sc.lightPercent);
            AnimProgress still = p.anim.Cell(idx, cell.ap);  // the step keeps it
            MakeVerticles(cell.ap, &still, KindCell, 16.0 * at.z, 16.0 * (at.x + in.ox), 16.0 * (at.y + in.oy), p.ctx,
                          p.direct);
        }
    }
}

// Cells with events and cells with a playing animation drawn before events
// join the animated cells in visiting order.
void WorldScene::QueueCellState(Pass& p) {
    const CellRuntime& cells = *p.sc.cells;
    const size_t count = p.sc.grid->cellCount();
    std::vector<int> kx, ky;
    auto addCopies = [&](uint32_t idx, int type) {
        const CellPos at = Pos(idx);
        // Cells at a level beyond the grid are skipped.
        if (at.z >= zc_) return;
        Copies(at.x, p.wx0, p.wx1, xc_, repeating_, kx);
        Copies(at.y, p.wy0, p.wy1, yc_, repeating_, ky);
        for (int a : kx)
            for (int b : ky) {
                const int ux = at.x + a * xc_, uy = at.y + b * yc_;
                const int v = p.Visit(ux, uy);
                if (v >= 0) items_.push_back(Item{(int64_t(at.z) * kVisitsPerLevel + v) * 4 + type, idx, ux, uy});
            }
    };
    for (const auto& [idx, pa] : cells.animations) {
        // Entries with number 0, and cells past the grid, are ignored; only animations whose
        // record has drawOrder 1 are queued here, as type 1.
        if (pa.number == 0 || idx >= count) continue;
        const AnimationRecord* rec = p.sc.animation(pa.number);
        if (rec && rec->drawOrder == 1) addCopies(idx, 1);
    }
    for (const auto& [idx, list] : cells.eventLists)
        if (!list.empty() && idx < count) addCopies(idx, 2);
}

// Animated cells, cell animations and events in visiting order.
void WorldScene::EmitVisitedItems(Pass& p) {
    const SceneInput& sc = p.sc;
    const WorldGrid& g = *sc.grid;
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    for (const Item& it : items_) {
        const CellPos at = Pos(it.cell);
        const wmap& cell = g.atIndex(it.cell);
        p.direct.colour = MaterialColour(cell, sc.lightPercent);
        const double px = 16.0 * it.x, py = 16.0 * it.y;
        // The low two bits of the order hold the item type: 0 for an animated cell, 1 for a cell
        // animation, anything else for events.
        switch (it.order & 3) {
            case 0:
                // DrawCell steps the kept progress. Once a step would no longer change the record,
                // the cell's block is marked dirty, so the next build caches the cell as still
                // geometry.
                if (!StepChangesRecord(cell.ap, p.anim.DrawCell(it.cell, cell.ap, 16.0 * at.z, px, py, p.ctx, p.direct))) {
                    // Its frame went back to 0 for good: it joins the cached geometry.
                    auto ch = chunks_.find(Key(at.z / kChunkZ, at.x / kChunkX, at.y / kChunkY));
                    if (ch != chunks_.end()) ch->second.dirty = true;
                }
                break;
            case 1: {
                auto an = sc.cells->animations.find(it.cell);
                if (an == sc.cells->animations.end()) break;
                const AnimationRecord* rec = sc.animation(an->second.number);
                if (!rec) break;
                // animRecord is one buffer reused across items, filled for the animation's current
                // frame.
                FillAnimationRecord(p.animRecord, *rec, an->second.currentFrame);
                MakeVerticles(p.animRecord, KindCellAnimation, 16.0 * at.z, px, py, p.ctx, p.direct);
                break;
            }
            default: {
                auto el = sc.cells->eventLists.find(it.cell);
                if (el == sc.cells->eventLists.end()) break;
                // Shift in render units from the cell's own position to the copy being drawn,
                // applied to the event's position.
                const float fx = 16.0f * float(it.x - at.x), fy = 16.0f * float(it.y - at.y);
                for (int32_t n : el->second) {
                    if (!sc.validEvent(n)) continue;
                    const NPC& e = (*sc.events)[size_t(n)];
                    // Events are drawn only while they stand on this cell and are visible, except
                    // in editor mode, where every listed event is drawn.
                    if ((e.z == at.z && e.x == at.x && e.y == at.y && e.visible) || sc.editorMode)
                        p.anim.DrawEvent(size_t(n), e.ap, e.pz + e.jumpHeight, e.px + fx, e.py + fy, p.ctx, p.direct);
                    if (sc.editorMode)
                        MakeVerticles(EventMarkerRecord(), KindEvent, e.pz, e.px + fx, e.py + fy, p.ctx, p.direct);
                }
                break;
            }
        }
    }
}

// The editor's cursor: the template preview and the event marker.
void WorldScene::AddCursor(Pass& p) {
    if (!p.sc.cursor) return;
    const Camera& cam = p.cam;
    // The cursor's height is taken from the target's height and L.v, with 8 units per step of L.v.
    const double h = -cam.T.v - 8 * cam.L.v;
    p.direct.colour = p.global;
    if (p.sc.templatePreview) MakeVerticles(*p.sc.templatePreview, KindOther, h, cam.T.x, cam.T.z, p.ctx, p.direct);
    // The marker turns red while an event is held; the template preview keeps the global colour.
    if (p.sc.holdingEvent) p.direct.colour = {1.0f, 0.1f, 0.1f};
    MakeVerticles(EventMarkerRecord(), KindOther, h, cam.T.x, cam.T.z, p.ctx, p.direct);
}

// Blocks far from every recent view are dropped so memory stays bounded.
void WorldScene::DropStaleBlocks(SceneFrame& out) {
    // Every 64 frames, blocks unused for more than 256 frames are dropped. A block last used at
    // frame 100 is dropped at frame 384 (356 < 384) but kept at frame 320.
    if (frame_ % 64 == 0) {
        for (auto it = chunks_.begin(); it != chunks_.end();) {
            if (it->second.lastUsed + 256 < frame_) {
                freed_.push_back(it->first);
                it = chunks_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Hands the freed ids to the frame; freed_ receives the frame's previous list, which clear()
    // then empties.
    out.freedChunks.swap(freed_);
    freed_.clear();
}

}  // namespace rw
