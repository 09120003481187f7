// The coarse depth picture that skips what lies behind nearer opaque blocks:
// it must never skip anything that could show.
#include <gtest/gtest.h>

#include "render/Occlusion.h"

using namespace rw;

namespace {

// A quad in the plane z = zc, strip order, from (x0, y0) to (x1, y1).
std::array<SceneVertex, 4> Wall(float x0, float x1, float y0, float y1, float zc) {
    std::array<SceneVertex, 4> v{};
    v[0].x = x0; v[0].y = y0; v[0].z = zc;
    v[1].x = x1; v[1].y = y0; v[1].z = zc;
    v[2].x = x0; v[2].y = y1; v[2].z = zc;
    v[3].x = x1; v[3].y = y1; v[3].z = zc;
    return v;
}

struct Fixture {
    OcclusionBuffer occ;
    Fixture() {
        // The eye at the origin looking south (+z).
        occ.Reset(LookAt(CamVec{0, 0, 0}, CamVec{0, 0, 100}) * ProjectionMatrix());
    }
};

}  // namespace

TEST(Occlusion, OnlyWhatIsWhollyBehindIsHidden) {
    Fixture f;
    auto wall = Wall(-20, 20, -20, 20, 50);
    f.occ.AddQuad(wall.data(), 0, 0);
    struct Case { const char* what; float box[6]; bool hidden; };
    const Case cases[] = {
        {"behind the wall", {-5, -5, 80, 5, 5, 90}, true},
        {"in front of the wall", {-5, -5, 20, 5, 5, 30}, false},
        {"touching the wall", {-5, -5, 50, 5, 5, 60}, false},
        {"peeking past the edge", {10, -5, 80, 40, 5, 90}, false},
        {"reaching behind the eye", {-5, -5, -10, 5, 5, 90}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(f.occ.BoxHidden(c.box, 0, 0), c.hidden) << c.what;
    // The shift of a copy on a repeating map counts.
    const float moved[6] = {-5, -5, 80, 5, 5, 90};
    EXPECT_FALSE(f.occ.BoxHidden(moved, 40, 0));
    EXPECT_FALSE(f.occ.BoxHidden(moved, 0, -60)) << "shifted in front of the wall";
}

TEST(Occlusion, GapsBetweenWallsStayOpen) {
    Fixture f;
    auto left = Wall(-100, -1, -100, 100, 50);
    auto right = Wall(1, 100, -100, 100, 50);
    f.occ.AddQuad(left.data(), 0, 0);
    f.occ.AddQuad(right.data(), 0, 0);
    const float behindGap[6] = {-0.5f, -5, 80, 0.5f, 5, 90};
    EXPECT_FALSE(f.occ.BoxHidden(behindGap, 0, 0));
    const float behindLeft[6] = {-40, -5, 80, -20, 5, 90};
    EXPECT_TRUE(f.occ.BoxHidden(behindLeft, 0, 0));
    Quad q;
    q.v = {QuadVertex{-0.2f, 0, 70, 0, 0}, QuadVertex{0.2f, 0, 70, 0, 0}, QuadVertex{-0.2f, 1, 70, 0, 0},
           QuadVertex{0.2f, 1, 70, 0, 0}};
    EXPECT_FALSE(f.occ.QuadHidden(q));
    for (auto& v : q.v) v.x -= 30;
    EXPECT_TRUE(f.occ.QuadHidden(q));
}

TEST(Occlusion, WallsReachingBehindTheEyeAreNotUsed) {
    Fixture f;
    // A floor running from behind the eye to far ahead.
    std::array<SceneVertex, 4> floor{};
    floor[0].x = -100; floor[0].y = 10; floor[0].z = -50;
    floor[1].x = 100; floor[1].y = 10; floor[1].z = -50;
    floor[2].x = -100; floor[2].y = 10; floor[2].z = 500;
    floor[3].x = 100; floor[3].y = 10; floor[3].z = 500;
    f.occ.AddQuad(floor.data(), 0, 0);
    const float below[6] = {-5, 20, 80, 5, 30, 90};
    EXPECT_FALSE(f.occ.BoxHidden(below, 0, 0));
}
