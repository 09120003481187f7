// A play world for the menu and message box tests: a project folder with
// the demo's menu pictures, a canvas that records what is drawn, and key
// presses fed to the menus frame by frame.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "common/Text.h"
#include "demomaker/DemoMenus.h"
#include "media/bgmusic.h"
#include "runtime/Functionform.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "script/ScriptUnit.h"
#include "support/Game.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"

namespace rwtest {

// Records the 2D drawing; text is 8 pixels a character and one line is
// the character height plus 3.
class RecordingCanvas : public rw::ICanvas {
public:
    struct Blit {
        int picture;
        rw::RectI src;
        rw::RectF dst;
        bool mirror;
    };
    struct Text {
        int x, y;
        std::string text;   // UTF-8
        rw::Color32 color;
        int height;
        bool bold;
    };

    int LoadPicture(const std::string& path, rw::ColorKey key) override {
        ++loads;
        rw::Image img;
        if (!rw::LoadImageFile(path, img)) return 0;
        int id = CreatePicture(img);
        files[id] = path;
        return id;
    }
    int CreatePicture(const rw::Image& image) override {
        images[next] = image;
        ++created;
        return next++;
    }
    void FreePicture(int picture) override { images.erase(picture); }
    bool PictureSize(int picture, int& w, int& h) override {
        auto it = images.find(picture);
        if (it == images.end()) return false;
        w = it->second.width;
        h = it->second.height;
        return true;
    }
    void DrawPicture(int picture, rw::RectI src, rw::RectF dst, double, double, bool mirror) override {
        blits.push_back({picture, src, dst, mirror});
    }
    void FillRect(rw::RectI, rw::Color32) override {}
    void FrameRect(rw::RectI, rw::Color32) override {}
    void DrawText(int x, int y, const std::string& text, const rw::FontStyle& f) override {
        texts.push_back({x, y, rw::Cp1250ToUtf8(text), f.color, f.pixelHeight, f.bold});
    }
    int TextWidth(const std::string& text, const rw::FontStyle&) override { return 8 * int(text.size()); }
    int TextHeight(const rw::FontStyle& f) override { return f.pixelHeight + 3; }
    int TakeSnapshot() override { return CreatePicture(rw::Image(800, 600)); }
    int Width() override { return 800; }
    int Height() override { return 600; }
    void Release() override {}
    void Present() override {}

    void Clear() {
        blits.clear();
        texts.clear();
    }
    // Texts drawn in a colour other than the black shadow.
    std::vector<Text> Coloured() const {
        std::vector<Text> out;
        for (auto& t : texts)
            if (!(t.color.r == 0 && t.color.g == 0 && t.color.b == 0)) out.push_back(t);
        return out;
    }
    const Text* Find(const std::string& utf8) const {
        for (auto& t : texts)
            if (t.text == utf8 && !(t.color.r == 0 && t.color.g == 0 && t.color.b == 0)) return &t;
        return nullptr;
    }
    int BlitsOf(int picture) const {
        int n = 0;
        for (auto& b : blits) n += b.picture == picture;
        return n;
    }

    std::map<int, rw::Image> images;
    std::map<int, std::string> files;
    std::vector<Blit> blits;
    std::vector<Text> texts;
    int created = 0, loads = 0;
    int next = 1;
};

// The project folder (with the demo's menu pictures unless told) and the
// recording canvas, made before the game that uses them.
struct MenuProject : WithTempDir {
    explicit MenuProject(bool menuPictures) {
        if (menuPictures) {
            std::string err;
            EXPECT_TRUE(rw::demo::WriteMenuPictures(dir.path() + "/", err)) << err;
        }
    }
    RecordingCanvas canvas;
};

class MenuWorld : public MenuProject, public Game {
public:
    explicit MenuWorld(bool menuPictures = true) : MenuProject(menuPictures), Game(dir.path(), &canvas) {
        form->flags.editorMode = false;
        form->MasterTik = 17;
        form->scriptRun().enabled = true;
    }

    rw::Tgamemenu& menu() { return form->gamemenu(); }
    rw::GameDatabase& db() { return *form->game.db; }

    // One frame of whatever menu shows now, as the main loop calls it.
    void MenuFrame() {
        if (!menu().gameRunning) menu().DrawTitleScreen();
        else if (menu().menuOpen) menu().DrawGameMenu();
    }
    // Presses and releases a key, then lets the key delays run out.
    void Tap(rw::Key k) {
        form->FormKeyDown(k);
        MenuFrame();
        form->FormKeyUp(k);
        for (int i = 0; i < 12; ++i) MenuFrame();
    }
    void Taps(rw::Key k, int n) {
        for (int i = 0; i < n; ++i) Tap(k);
    }
    // The game menu open on its main page, as after the snapshot.
    void OpenMenu() {
        menu().gameRunning = true;
        menu().state = rw::MenuMain;
        menu().cursor = 0;
        menu().listMode = rw::ListPlain;
        menu().TakeMenuSnapshot();
        MenuFrame();
    }
    void AddItem(int n, const std::string& name, int count, const std::string& script = "") {
        rw::ItemRecord& it = db().items[size_t(n)];
        it.name.set(rw::Hu(name));
        it.count = uint8_t(count);
        it.useScript.set(rw::Hu(script));
        it.picture.set(rw::demo::kItemIcons[n % 5]);
    }
    void AddHero(int n, const std::string& name, const char* face, bool inParty = true) {
        rw::HeroRecord& h = db().heroes[size_t(n)];
        h.name.set(rw::Hu(name));
        h.face.set(face);
        h.inParty = inParty;
        h.level = uint8_t(n + 1);
        h.hp = uint16_t(30 + n);
        h.hpMax = 50;
        h.mp = uint16_t(5 + n);
        h.mpMax = 20;
        h.exp = 100 * n;
    }
};

}  // namespace rwtest
