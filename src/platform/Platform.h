// The narrow interfaces through which the core reaches the platform: modal
// messages, the 2D canvas of the drawing surface, the clock and the keys.
// Each has a headless implementation here; the window front end supplies its
// own. Texts passed in are Windows-1250 bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rw {

class IAudio;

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

// The 2D drawing of the surface (text, pictures, rectangles). The window
// front end implements it with QPainter. A null canvas means nothing is drawn.
class ICanvas {
public:
    virtual ~ICanvas() = default;
    // Draws a picture file at (x, y) at its own size; `blackTransparent` keys
    // out black pixels. Returns false when the file cannot be read.
    virtual bool DrawPictureFile(const std::string& path, int x, int y, bool blackTransparent) = 0;
    // Shows what has been drawn (the surface's flip).
    virtual void Present() = 0;
};

// What the core asks of the application: to end the program.
class IApplication {
public:
    virtual ~IApplication() = default;
    virtual void Terminate() = 0;
};

struct Platform {
    IMessages* messages = nullptr;
    IClock* clock = nullptr;
    ICanvas* canvas = nullptr;
    IApplication* app = nullptr;
    IAudio* audio = nullptr;        // null: the music keeps its own silent output
};

}  // namespace rw
