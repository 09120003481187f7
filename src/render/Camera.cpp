// The camera step.
#include "render/Camera.h"

#include <cmath>

#include "world/Event.h"

namespace rw {

// Only the diagonal is set; the default m{} leaves every other entry zero.
Mat4 Mat4::Identity() {
    Mat4 r;
    for (int i = 0; i < 4; ++i) r.m[size_t(i)][size_t(i)] = 1;
    return r;
}

// Row-vector product r = this * o, so applying r to a point applies this first and then o.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j) {
            double s = 0;
            for (size_t k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// Treats the point as the row vector (x, y, z, 1); the fourth entry is w' and nothing is divided
// by it here.
std::array<double, 4> Mat4::Apply(double x, double y, double z) const {
    std::array<double, 4> r{};
    for (size_t j = 0; j < 4; ++j) r[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + m[3][j];
    return r;
}

// Clamps at dest, so a step larger than the gap lands exactly on it: Glide(5, 7, 3) gives 7 and
// Glide(5, 4, 0.5) gives 4.5. A zero step leaves cur unchanged.
double Glide(double cur, double dest, double step) {
    if (cur < dest) return std::min(cur + step, dest);
    if (cur > dest) return std::max(cur - step, dest);
    return cur;
}

// Only x and z count, and the larger gap picks the axis, with ties going to z: for C.x = 0, C.z =
// 0, T.x = 3, T.z = 5 the z gap wins and C.z < T.z gives 0.
int ViewingDirection(const CamVec& C, const CamVec& T) {
    if (std::fabs(C.x - T.x) > std::fabs(C.z - T.z)) return C.x < T.x ? 1 : 3;
    return C.z < T.z ? 0 : 2;
}

Mat4 LookAt(const CamVec& C, const CamVec& T) {
    // Render space (x, y, z) = (x, vertical, z).
    double ex = C.x, ey = C.v, ez = C.z;
    double zx = T.x - ex, zy = T.v - ey, zz = T.z - ez;
    double zl = std::sqrt(zx * zx + zy * zy + zz * zz);
    if (zl == 0) { zx = 0; zy = 0; zz = 1; zl = 1; }  // eye on the look point: look south
    zx /= zl; zy /= zl; zz /= zl;
    // x axis = normalize(cross(up, zaxis)) with up = (0, -1, 0).
    double xx = -1.0 * zz - 0.0 * zy, xy = 0.0 * zx - 0.0 * zz, xz = 0.0 * zy - (-1.0) * zx;
    double xl = std::sqrt(xx * xx + xy * xy + xz * xz);
    // The cross product is zero when the z axis is vertical, and dividing by that length would
    // give NaN.
    if (xl < 1e-12) { xx = 1; xy = 0; xz = 0; xl = 1; }  // looking straight up or down
    xx /= xl; xy /= xl; xz /= xl;
    // y axis = cross(zaxis, xaxis).
    double yx = zy * xz - zz * xy, yy = zz * xx - zx * xz, yz = zx * xy - zy * xx;
    // The columns hold the three axes, so p * r gives coordinates along them; the fourth row
    // subtracts the eye's coordinate on each axis, which puts the eye at the origin.
    Mat4 r;
    r.m = {{{xx, yx, zx, 0},
            {xy, yy, zy, 0},
            {xz, yz, zz, 0},
            {-(xx * ex + xy * ey + xz * ez), -(yx * ex + yy * ey + yz * ez), -(zx * ex + zy * ey + zz * ez), 1}}};
    return r;
}

// w' takes z and z' = z - 0.1, so after dividing by w the depth is 1 - 0.1 / z: 0 at z = 0.1,
// rising toward 1 far away. y is scaled 1.5 times against x.
Mat4 ProjectionMatrix() {
    Mat4 p;
    p.m[0][0] = 1.0f;
    p.m[1][1] = 1.5f;
    p.m[2][2] = 1.0f;
    p.m[2][3] = 1.0f;
    p.m[3][2] = -0.1f;  // stored as a float, as the device keeps it
    return p;
}

void CameraStep(Camera& c, const NPC* hero, int masterTik, bool editorMode) {
    // In the editor this stored speed is used unchanged.
    double step = masterTik * c.speed;
    if (!editorMode) {
        // Hero speed 4 gives (4 + 2) * 25 / 1000 = 0.15 units per tick unit, so masterTik 20 moves
        // 3 units.
        c.speed = hero ? (double(hero->ap.speed) + 2) * 25 / 1000.0 : 0.3;   // any stored speed
        step = masterTik * c.speed;
        if (hero) {
            const double hx = hero->px, hy = hero->py, hz = hero->pz;
            const auto& ef = c.eyeFollow;
            const auto& lf = c.lookFollow;
            // eyeFollow offsets are scaled by 16 around the hero; the first component is the
            // negated height because render space's y points down.
            auto followEye = [&] {
                c.E = CamVec{-((ef[2] + 1.0) * 16.0 + hz), ef[0] * 16.0 + hx, ef[1] * 16.0 + hy - 8};
            };
            auto followLook = [&] {
                c.B = CamVec{-((lf[2] + 1.0) * 16.0 + hz), lf[0] * 16.0 + hx, lf[1] * 16.0 + hy - 8};
            };
            switch (c.mode) {
                case CamFollow:
                    followEye();
                    followLook();
                    break;
                // The horizontal eye offset is chosen only on a key 1..4 and kept in roundX and
                // roundZ, so later frames without such a key keep it.
                case CamRoundFollow: {
                    c.E.v = -((ef[2] + 1.0) * 16.0 + hz);
                    int k = c.lastKey;
                    if (k > 0 && k < 5) {
                        c.roundX = 0;
                        c.roundZ = 0;
                        const float ex = float(ef[0]), ey = float(ef[1]);
                        const float arr[4][2] = {{-ex, ey}, {ey, ex}, {ex, -ey}, {-ey, -ex}};
                        // The double modulo keeps the result in 0..3: key 1 with controlDir 3
                        // gives ((-3) % 4 + 4) % 4 = 1.
                        int a = ((k - 1 - c.controlDir) % 4 + 4) % 4;
                        c.roundX = arr[a][0];
                        c.roundZ = arr[a][1];
                    }
                    c.E.x = hx - 16.0 * c.roundX;
                    c.E.z = hy + 16.0 * c.roundZ - 8;
                    int fx = 0, fz = 0;
                    // The look point goes 16 units ahead of the hero in its facing; an unknown
                    // facing leaves it on the hero.
                    switch (hero->ap.facing()) {
                        case 0: fx = 0; fz = 1; break;
                        case 1: fx = -1; fz = 0; break;
                        case 2: fx = 0; fz = -1; break;
                        case 3: fx = 1; fz = 0; break;
                        default: break;
                    }
                    c.B = CamVec{-(hz + 16), hx - 16.0 * fx, hy + 16.0 * fz - 8};
                    break;
                }
                case CamFixPosition:
                    // The fixed modes glide twice as fast.
                    step *= 2;
                    followLook();
                    break;
                case CamFixLook:
                    step *= 2;
                    followEye();
                    break;
                case CamFix:
                    step *= 2;
                    break;
                default:
                    break;
            }
        } else if (c.mode == CamFix) {
            step *= 2;
        }
    }
    for (int i = 0; i < 3; ++i) {
        c.C[i] = Glide(c.C[i], c.E[i], step);
        // The eye always glides, but the look point glides toward B only in the game.
        if (!editorMode) c.T[i] = Glide(c.T[i], c.B[i], step);
    }
    if (editorMode)
        for (int i = 0; i < 3; ++i) c.T[i] = Glide(c.T[i], c.C[i] + 16 * c.L[i], step);
    c.viewDir = ViewingDirection(c.C, c.T);
    // rotStep is the half-turn from viewDir (viewDir 1 gives 3); the editor keeps the stored one.
    if (!editorMode) c.rotStep = (c.viewDir + 2) % 4;
    // While a direction is held or controls are fixed, controlDir stays put even as the camera
    // turns.
    if (!c.fixedControls && !c.directionHeld) c.controlDir = c.rotStep;
    c.world = Mat4::Identity();
    c.view = LookAt(c.C, c.T);
}

}  // namespace rw
