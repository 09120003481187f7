// The player in the browser. The page calls main with the runner's options
// (from its address): with --headless the frames run back to back as the
// desktop's headless runner runs them; otherwise the game plays on the
// page's canvas, one frame per 17 ms on the browser's animation frames.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/Text.h"
#include "root/HeadlessGame.h"
#include "root/Unit1.h"
#include "web/WebAudio.h"
#include "web/WebKeys.h"
#include "web/WebRenderer.h"

namespace rw {

namespace {

constexpr double kTick = 17.0;

EM_JS(void, js_show_message, (const char* text), { window.alert(UTF8ToString(text)); });
EM_JS(void, js_full_screen, (int on), {
    var c = Module.canvas;
    if (on) { if (c.requestFullscreen && !document.fullscreenElement) c.requestFullscreen(); }
    else if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen();
});
EM_JS(int, js_is_full_screen, (), { return document.fullscreenElement ? 1 : 0; });
EM_JS(void, js_player_ready, (void* player), { if (Module.rw.onPlayer) Module.rw.onPlayer(player); });
EM_JS(void, js_first_frame, (), { if (Module.rw.onFirstFrame) Module.rw.onFirstFrame(); });
EM_JS(void, js_game_over, (int status), { if (Module.rw.onGameOver) Module.rw.onGameOver(status); });

class Player : public IMessages, public IClock, public IWindow, public IApplication {
public:
    Player(std::string project, bool skipIntro, std::unique_ptr<WebRenderer> renderer)
        : project_(std::move(project)), skipIntro_(skipIntro), renderer_(std::move(renderer)) {}

    bool Start() {
        Platform p;
        p.messages = this;
        p.clock = this;
        p.window = this;
        p.app = this;
        p.audio = &audio_;
        if (renderer_) renderer_->Attach(p);
        form_ = std::make_unique<TForm1>(project_, p);
        form_->flags.skipIntro = skipIntro_;
        form_->DXDraw1InitializeSurface();
        return form_->ChooseStartMode("") && !form_->flags.terminateRequested;
    }

    void Frame() {
        const double now = emscripten_get_now();
        if (last_ < 0) last_ = now - kTick;
        // The game's 17 ms tick on the display's animation frames: a frame
        // runs once 17 ms have gathered; a pause does not pile up frames.
        due_ = std::min(due_ + (now - last_), 4 * kTick);
        last_ = now;
        if (paused_ || over_ || due_ < kTick) return;
        due_ -= kTick;
        form_->DXTimerTimer();
        if (!firstFrame_) {
            firstFrame_ = true;
            js_first_frame();
        }
        if (form_->flags.terminateRequested || form_->flags.closeRequested) End(form_->flags.terminateRequested);
    }

    void KeyEvent(const char* key, int location, bool down, bool repeat, bool alt) {
        if (over_) return;
        audio_.Resume();
        const std::string_view k(key);
        if (down && alt && k == "Enter") {
            if (!repeat) ToggleFullScreen();
            return;
        }
        auto logical = WebKey(k, location);
        if (!logical) return;
        // A held key repeats as more key-downs; it stays held between them.
        if (down) form_->FormKeyDown(*logical);
        else if (!repeat) form_->FormKeyUp(*logical);
    }

    void FocusLost() {
        // Keys released while the page had no keyboard never arrive: let go
        // of all of them, and no frame runs until the page has it again.
        form_->keys = KeyboardState{};
        form_->camera.lastKey = 0;
        paused_ = true;
    }
    void FocusGained() { paused_ = false; }
    void ToggleFullScreen() {
        // The page starts in its window whatever the game asked at start-up
        // (a browser goes full screen only on a key or a click), and the
        // player may leave full screen with the browser's own Escape: the
        // game's flag follows what the page shows before it is toggled.
        form_->flags.fullScreen = js_is_full_screen() != 0;
        form_->ToggleFullScreen();
    }

    // IMessages: the browser's own modal box; no frame runs while it is open.
    void ShowMessage(const std::string& text) override {
        const std::string utf8 = Cp1250ToUtf8(text);
        std::fprintf(stderr, "%s\n", utf8.c_str());
        js_show_message(utf8.c_str());
    }
    uint32_t TickCount() override { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }
    void ApplyMode(bool) override {}
    void SetFullScreen(bool on) override { js_full_screen(on); }
    void SetSurfaceSize(int, int) override {}
    void Terminate() override { End(true); }

private:
    void End(bool failed) {
        if (over_) return;
        over_ = true;
        emscripten_cancel_main_loop();
        js_game_over(failed ? 1 : 0);
    }

    std::string project_;
    bool skipIntro_;
    std::unique_ptr<WebRenderer> renderer_;
    WebAudio audio_;
    std::unique_ptr<TForm1> form_;
    double last_ = -1, due_ = 0;
    bool paused_ = false, over_ = false, firstFrame_ = false;
};

}  // namespace

}  // namespace rw

// Called by the page's key, focus and full-screen handlers with the player
// main made.
extern "C" {
EMSCRIPTEN_KEEPALIVE void rw3d_key(void* player, const char* key, int location, int down, int repeat, int alt) {
    static_cast<rw::Player*>(player)->KeyEvent(key, location, down, repeat, alt);
}
EMSCRIPTEN_KEEPALIVE void rw3d_focus(void* player, int gained) {
    auto* p = static_cast<rw::Player*>(player);
    if (gained) p->FocusGained();
    else p->FocusLost();
}
EMSCRIPTEN_KEEPALIVE void rw3d_toggle_full_screen(void* player) { static_cast<rw::Player*>(player)->ToggleFullScreen(); }
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    for (auto& a : args)
        if (a == "--headless") headless = true;
    rw::HeadlessOptions o;
    std::string error;
    if (!rw::ParseHeadlessOptions(args, o, error)) {
        std::fprintf(stderr, "realmwright3d: %s\n", error.c_str());
        return 2;
    }
    if (o.project.empty()) o.project = "/game/";
    auto renderer = rw::WebRenderer::Create("#canvas");
    if (!renderer) std::fprintf(stderr, "realmwright3d: no WebGL 2 context: running without drawing\n");
    if (headless) return rw::RunHeadless(o, renderer.get(), nullptr);
    // The player lives as long as the page.
    auto* player = new rw::Player(o.project, o.skipIntro, std::move(renderer));
    if (!player->Start()) {
        delete player;
        return 1;
    }
    rw::js_player_ready(player);
    emscripten_set_main_loop_arg([](void* p) { static_cast<rw::Player*>(p)->Frame(); }, player, 0, 0);
    return 0;
}
