// Script pictures and the fade covers of Tfunctions.
#include <algorithm>
#include <cmath>

#include "common/Fields.h"
#include "common/Numbers.h"
#include "runtime/Functionform.h"
#include "platform/Image.h"

namespace rw {

namespace {

// The record's fields in file order; drives both the reader and the writer
// (see common/Fields.h).
template <class IO, class Rec>
void PictureFields(IO& io, Rec& p) {
    // One order serves both reading and writing. Reordering or resizing a field changes the
    // saved-game picture layout on both sides at once.
    io.str(p.name);
    io.u8(p.undefined151);
    io.f32(p.x);
    io.f32(p.y);
    io.i32(p.targetX);
    io.i32(p.targetY);
    io.i32(p.width);
    io.i32(p.height);
    io.i32(p.motion);
    io.f32(p.opacity);
    io.i32(p.rotation);
    io.u8(p.wave);
    io.raw(p.undefined189.data(), p.undefined189.size());
    io.i32(p.targetOpacity);
}

// Nearest integer (halves to even) of a value that may come from a file.
int ScreenInt(double v) {
    // Non-finite values become 0. The clamp keeps Round32 inside 32-bit range for damaged file
    // values.
    if (!std::isfinite(v)) return 0;
    return Round32(std::clamp(v, -1.0e9, 1.0e9));
}

int Alpha(double opacity) { return std::clamp(ScreenInt(opacity), 0, 255); }

// Moves `cur` toward `target` by `step` without passing it.
float Toward(float cur, double target, double step) {
    // Works in double and stops at the target. For example, cur 250, target 255 and step 10 give
    // 255.
    if (cur < target) return float(std::min(double(cur) + step, target));
    if (cur > target) return float(std::max(double(cur) - step, target));
    return cur;
}

// With a 16 ms frame, a cover changes by 4.08 levels.
constexpr double kCoverRate = 0.255;     // levels per millisecond: 255 in one second
constexpr double kWaveRate = 0.255;
constexpr int kWaveAmplitude = 6;
constexpr int kWaveLength = 120;

}  // namespace

void PictureRecord::read(ByteReader& r) {
    FieldIn<ByteReader> io{r, "picture record"};
    PictureFields(io, *this);
}

void PictureRecord::write(ByteWriter& w) const {
    FieldOut<ByteWriter> io{w};
    PictureFields(io, *this);
}

Tfunctions::Tfunctions(PlayContext& play, ScriptControl& script, Tkameraform& kameraform)
    : play_(play), script_(script), kameraform_(kameraform) {}

Tfunctions::~Tfunctions() = default;

// An explicitly set pictureCanvas wins. Otherwise the overlay is bound to the platform canvas on
// each call. With neither, callers still advance their state but draw nothing.
IPictureCanvas* Tfunctions::Canvas() {
    if (pictureCanvas) return pictureCanvas;
    if (!play_.platform.canvas) return nullptr;
    overlay_.Bind(play_.platform.canvas);
    return &overlay_;
}

bool Tfunctions::PictureQuery(int n, PictureField field, int32_t& out) {
    if (n < 1 || n > kPictureCount) return false;
    // The table is indexed by n directly. Slot 0 is never used, because every loop runs from 1 to
    // kPictureCount.
    const PictureRecord& p = pictures[size_t(n)];
    switch (field) {
    case PictureField::X: out = p.targetX; break;
    case PictureField::Y: out = p.targetY; break;
    case PictureField::CurrX: out = ScreenInt(p.x); break;
    case PictureField::CurrY: out = ScreenInt(p.y); break;
    case PictureField::Alpha: out = p.targetOpacity; break;
    case PictureField::CurrAlpha: out = ScreenInt(p.opacity); break;
    case PictureField::Rotate: out = p.rotation; break;
    case PictureField::Width: out = p.width; break;
    case PictureField::Height: out = p.height; break;
    }
    return true;
}

bool Tfunctions::LoadPictureSlot(int n, const std::string& name) {
    std::string path = play_.ContentPath("picture/", name);
    int w = 0, h = 0;
    ImageError err;
    // An empty path means the name would resolve outside "picture/", so it is refused before any
    // file access.
    if (path.empty()) return false;
    if (!ImageFileInfo(path, w, h, &err)) {
        // Only the TooBig error is shown to the user; a missing or unreadable file fails silently.
        if (err.kind == ImageError::TooBig) play_.host.Message(ImageErrorText(name, err));
        return false;
    }
    PictureImage& img = images[size_t(n)];
    img.path = path;
    img.width = w;
    img.height = h;
    // The new version lets canvases drop cached copies. The flag makes the next DrawPictures call
    // RestorePictures once.
    ++img.version;
    picturesChanged = true;
    return true;
}

void Tfunctions::ShowPicture(int32_t n, const std::string& file, int32_t x, int32_t y, int32_t width,
                             int32_t height, int32_t opacity, int32_t rotation, bool wave) {
    // Out-of-range numbers go to picture 1; numbers above 80 go to picture 80.
    int i = PictureNumber(n);
    PictureRecord& p = pictures[size_t(i)];
    // The name is passed through the record's own string type, so the comparison with p.name uses
    // the same form. Showing the same file again skips the reload.
    ShortStr<150> cut;
    cut.set(file);
    std::string name = cut.str();
    if (name != p.name.str() && !LoadPictureSlot(i, name)) {
        // A failed load leaves the name empty, so the picture counts as not shown.
        name.clear();
        images[size_t(i)].path.clear();
    }
    // The current values equal the targets, so nothing glides until a MovePicture.
    p.motion = 255;
    p.name.set(name);
    p.opacity = float(opacity);
    p.targetOpacity = opacity;
    p.x = float(x);
    p.targetX = x;
    p.y = float(y);
    p.targetY = y;
    p.width = width;
    p.height = height;
    p.wave = wave ? 1 : 0;
    p.rotation = rotation;
}

void Tfunctions::MovePicture(int32_t n, int32_t x, int32_t y, int32_t motion, int32_t opacity) {
    PictureRecord& p = pictures[size_t(PictureNumber(n))];
    // The per-frame step is motion / 1000 x frame milliseconds. For example, motion 500 over 20 ms
    // moves 10 pixels and 10 opacity levels.
    p.motion = std::clamp(motion, 1, 1600);
    p.targetX = x;
    p.targetY = y;
    p.targetOpacity = opacity;
}

void Tfunctions::RotatePic(int32_t n, int32_t angle, int32_t opacity) {
    PictureRecord& p = pictures[size_t(PictureNumber(n))];
    // Normalises into 0..359; for example, -90 gives -90 % 360 = -90, then +360 = 270.
    int32_t a = angle % 360;
    if (a < 0) a += 360;
    p.rotation = a;
    p.targetOpacity = opacity;
}

void Tfunctions::DrawPictures() {
    const int T = play_.MasterTik;
    IPictureCanvas* canvas = Canvas();
    if (picturesChanged) {
        if (canvas) canvas->RestorePictures();
        picturesChanged = false;
    }
    // The phase advances 0.255 per millisecond and wraps at 240, twice the wave length, before it
    // is rounded for DrawWaved.
    wavePhase = float(double(wavePhase) + T * kWaveRate);
    if (wavePhase >= 240) wavePhase -= 240;

    for (int i = 1; i <= kPictureCount; ++i) {
        PictureRecord& p = pictures[size_t(i)];
        if (!p.shown()) continue;
        double step = p.motion / 1000.0 * T;
        p.opacity = Toward(p.opacity, p.targetOpacity, step);
        p.x = Toward(p.x, p.targetX, step);
        p.y = Toward(p.y, p.targetY, step);
        // Invisible pictures keep gliding but are not drawn. The negated test also skips a NaN
        // opacity.
        if (!(p.opacity > 0)) continue;

        const PictureImage& img = images[size_t(i)];
        // A width or height below 1 means the image's own size.
        int w = p.width < 1 ? img.width : p.width;
        int h = p.height < 1 ? img.height : p.height;
        p.rotation %= 360;
        // Without a canvas, movement and fades still advance.
        if (!canvas) continue;
        int x = ScreenInt(p.x), y = ScreenInt(p.y), a = Alpha(p.opacity);
        // Rotation wins over the wave, the wave over blending, and blending over the opaque path.
        // Rotation turns about the picture's middle.
        if (p.rotation >= 1)
            canvas->DrawRotated(img, x, y, w, h, 0.5, 0.5, p.rotation, a);
        else if (p.wave)
            canvas->DrawWaved(img, x, y, w, h, kWaveAmplitude, kWaveLength, ScreenInt(wavePhase), a);
        else if (p.opacity != 255)
            canvas->DrawStretched(img, x, y, w, h, a, true);
        else
            canvas->DrawStretched(img, x, y, w, h, 255, false);
    }
}

// The cover is drawn at the level before this frame's change, over a fixed 800 x 600 area. Once
// the flag is off, it keeps drawing while the level falls to 0.
void Tfunctions::CoverStep(bool flag, float& level, uint32_t rgb) {
    const double d = play_.MasterTik * kCoverRate;
    IPictureCanvas* canvas = Canvas();
    if (flag) {
        if (canvas) canvas->DrawCover(rgb, 0, 0, 800, 600, Alpha(level));
        if (level < 255) level = float(std::min(double(level) + d, 255.0));
    } else if (level > 0) {
        if (canvas) canvas->DrawCover(rgb, 0, 0, 800, 600, Alpha(level));
        level = float(std::max(double(level) - d, 0.0));
    }
}

void Tfunctions::DrawCovers() {
    CoverStep(fadeCover, fadeLevel, 0x000000);
    CoverStep(flashCover, flashLevel, 0xFFFFFF);
}

void Tfunctions::WritePictures(ByteWriter& w) const {
    for (int i = 1; i <= kPictureCount; ++i) pictures[size_t(i)].write(w);
}

bool Tfunctions::ParsePictures(ByteReader& r, PictureTable& out) {
    // The records are read into a fresh table, and `out` is replaced only when all 80 were read
    // whole.
    PictureTable fresh{};
    for (int i = 1; i <= kPictureCount; ++i) fresh[size_t(i)].read(r);
    if (!r.ok()) return false;
    out = fresh;
    return true;
}

bool Tfunctions::ReadPictures(ByteReader& r) {
    PictureTable fresh{};
    if (!ParsePictures(r, fresh)) return false;
    SetPictures(fresh);
    return true;
}

// Every shown picture's slot is loaded again. A failed load clears its name and path, so it stops
// being shown.
void Tfunctions::SetPictures(const PictureTable& table) {
    pictures = table;
    for (int i = 1; i <= kPictureCount; ++i) {
        PictureRecord& p = pictures[size_t(i)];
        if (!p.shown()) continue;
        if (!LoadPictureSlot(i, p.name.str())) {
            p.name.set("");
            images[size_t(i)].path.clear();
        }
    }
}

}  // namespace rw
