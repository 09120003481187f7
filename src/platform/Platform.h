// The narrow interfaces through which the core reaches the platform: modal
// messages, the 2D canvas of the drawing surface, the 3D device, the window,
// the clock and the keys. Each has a headless implementation (or none, which
// means "nothing is drawn"); the window front end supplies its own. Texts
// passed in are Windows-1250 bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace rw {

class IAudio;
class IRenderDevice;

class IMessages {
public:
    virtual ~IMessages() = default;
    // A modal message box; in the window no frame runs while it is open.
    virtual void ShowMessage(const std::string& text) = 0;
};

// Records every message and prints it to stderr (UTF-8). Used headless.
class RecordingMessages : public IMessages {
public:
    explicit RecordingMessages(bool echo = true) : echo_(echo) {}
    void ShowMessage(const std::string& text) override;
    std::vector<std::string> shown;
private:
    bool echo_;
};

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since some fixed point.
    virtual uint32_t TickCount() = 0;
};

// A clock that moves only when told (headless runs and tests).
class ManualClock : public IClock {
public:
    uint32_t TickCount() override { return now; }
    uint32_t now = 0;
};

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
};

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
};
struct RectF {
    double x = 0, y = 0, w = 0, h = 0;
};

// A font as the game's texts ask for it; the platform substitutes a font of
// the system when the family is missing ("Verdana", "Comic Sans MS").
struct FontStyle {
    std::string family = "Verdana";
    int pointSize = 10;
    int pixelHeight = 0;    // character height in pixels; 0 takes the point size
    bool bold = false;
    bool italic = false;
    Color32 color{255, 255, 255, 255};
};

// Which colour of a picture file is see-through.
enum class ColorKey { None, Black, Purple };

// The 2D drawing of the surface: pictures, rectangles and text over the 3D
// picture. Pictures are handles (0 means none). Positions are surface pixels.
class ICanvas {
public:
    virtual ~ICanvas() = default;

    // Loads (once; later calls with the same path and key return the same
    // handle) a picture file. Returns 0 when it cannot be read.
    virtual int LoadPicture(const std::string& path, ColorKey key) = 0;
    // Makes a picture from pixels in memory (the program's own pictures).
    virtual int CreatePicture(const Image& image) = 0;
    virtual void FreePicture(int picture) = 0;
    // Size of a picture; false for an unknown handle.
    virtual bool PictureSize(int picture, int& width, int& height) = 0;
    // Draws the part `src` of a picture stretched into `dst`, with opacity
    // 0..1, rotated by `degrees` (clockwise on screen) about the middle of
    // `dst`, mirrored left to right when `mirror` is set. An empty `src`
    // means the whole picture.
    virtual void DrawPicture(int picture, RectI src, RectF dst, double opacity = 1.0, double degrees = 0.0,
                             bool mirror = false) = 0;
    // Fills a rectangle; the colour's alpha is its opacity.
    virtual void FillRect(RectI r, Color32 c) = 0;
    // Draws an outline one pixel wide.
    virtual void FrameRect(RectI r, Color32 c) = 0;
    // Writes text with its top-left corner at (x, y) and a clear brush.
    virtual void DrawText(int x, int y, const std::string& text, const FontStyle& font) = 0;
    // Size of a text in pixels.
    virtual int TextWidth(const std::string& text, const FontStyle& font) = 0;
    virtual int TextHeight(const FontStyle& font) = 0;
    // A picture of the surface as it is now (3D and 2D together).
    virtual int TakeSnapshot() = 0;
    // Size of the surface in pixels.
    virtual int Width() = 0;
    virtual int Height() = 0;
    // Ends the 2D drawing of this pass (the surface canvas's release).
    virtual void Release() = 0;
    // Shows what has been drawn (the surface's flip).
    virtual void Present() = 0;

    // Draws a picture file at (x, y) at its own size; `blackTransparent` keys
    // out black pixels. Returns false when the file cannot be read.
    bool DrawPictureFile(const std::string& path, int x, int y, bool blackTransparent) {
        int p = LoadPicture(path, blackTransparent ? ColorKey::Black : ColorKey::None);
        int w = 0, h = 0;
        if (!p || !PictureSize(p, w, h)) return false;
        DrawPicture(p, RectI{0, 0, w, h}, RectF{double(x), double(y), double(w), double(h)});
        return true;
    }
};

// What the core asks of the application: to end the program.
class IApplication {
public:
    virtual ~IApplication() = default;
    virtual void Terminate() = 0;
};

// The window that holds the drawing surface.
class IWindow {
public:
    virtual ~IWindow() = default;
    // Editor layout (surface inside the editor window) or play layout (the
    // surface fills an 800 x 600 client area, fixed border).
    virtual void ApplyMode(bool editor) = 0;
    // Full screen on or off.
    virtual void SetFullScreen(bool on) = 0;
    // Size of the drawing surface in pixels.
    virtual void SetSurfaceSize(int width, int height) = 0;
};

struct Platform {
    IMessages* messages = nullptr;
    IClock* clock = nullptr;
    ICanvas* canvas = nullptr;
    IRenderDevice* device = nullptr;
    IWindow* window = nullptr;
    IApplication* app = nullptr;
    IAudio* audio = nullptr;        // null: the music keeps its own silent output
};

}  // namespace rw
