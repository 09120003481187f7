// Editor scenarios as an author meets them: a small project in a temp
// folder, an input script of clicks, drags and keys run by the headless
// editor (realmwright3d run_wright3d --headless), then the state dump and
// the saved map file are checked.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "common/Bytes.h"
#include "common/JsonRead.h"
#include "runtime/NewProject.h"
#include "support/Builders.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"

namespace edtest {

// Reads values out of a state dump by paths like "editor.cursor[0]".
class Dump {
public:
    bool ok = false;
    std::string error;
    rw::JsonDocument doc;

    const rw::JsonNode* at(const std::string& path) const {
        if (!ok) return nullptr;
        uint32_t n = doc.root();
        size_t p = 0;
        while (p < path.size()) {
            const rw::JsonNode& cur = doc.node(n);
            if (path[p] == '.') ++p;
            if (path[p] == '[') {
                size_t e = path.find(']', p);
                uint32_t i = uint32_t(std::stoul(path.substr(p + 1, e - p - 1)));
                if (cur.type != rw::JsonType::Array || i >= cur.count) return nullptr;
                n = cur.first;
                while (i--) n = doc.node(n).next;
                p = e + 1;
                continue;
            }
            size_t e = path.find_first_of(".[", p);
            const std::string key = path.substr(p, e == std::string::npos ? std::string::npos : e - p);
            if (cur.type != rw::JsonType::Object) return nullptr;
            uint32_t c = cur.first;
            while (c != rw::JsonNode::kNone && doc.key(doc.node(c)) != key) c = doc.node(c).next;
            if (c == rw::JsonNode::kNone) return nullptr;
            n = c;
            p = e == std::string::npos ? path.size() : e;
        }
        return &doc.node(n);
    }
    double num(const std::string& path) const {
        const rw::JsonNode* n = at(path);
        EXPECT_TRUE(n && n->type == rw::JsonType::Number) << path;
        return n ? n->number : -99999;
    }
    int integer(const std::string& path) const { return int(num(path)); }
    bool flag(const std::string& path) const {
        const rw::JsonNode* n = at(path);
        EXPECT_TRUE(n && n->type == rw::JsonType::Bool) << path;
        return n && n->boolean;
    }
    std::string str(const std::string& path) const {
        const rw::JsonNode* n = at(path);
        EXPECT_TRUE(n && n->type == rw::JsonType::String) << path;
        return n ? std::string(doc.str(*n)) : std::string();
    }
    std::vector<int> ints(const std::string& path) const {
        std::vector<int> v;
        const rw::JsonNode* n = at(path);
        if (!n || n->type != rw::JsonType::Array) return v;
        for (uint32_t c = n->first; c != rw::JsonNode::kNone; c = doc.node(c).next) v.push_back(int(doc.node(c).number));
        return v;
    }
    // The index of the showing window of `cls` in "editor.windows", or -1.
    int window(const std::string& cls) const {
        for (int i = 0; at("editor.windows[" + std::to_string(i) + "]"); ++i)
            if (str("editor.windows[" + std::to_string(i) + "].class") == cls) return i;
        return -1;
    }
};

// The camera starts gliding to its first place for about 30 frames; from
// frame 40 on it rests. A 16-unit glide takes 5 frames at 17 ms.
constexpr int kRest = 40;

inline std::string Lines(std::initializer_list<std::string> l) {
    std::string s;
    for (auto& x : l) s += x + "\n";
    return s;
}

// Paints a stroke of three cells of the floor's level (z 0, x 0..2, y 0)
// with tile (4, 0).
inline const std::string kStroke = Lines({
    "1 click TForm1.loadchips",
    "2 select TForm1.alakzat Kocka",
    "3 click TForm1.onclicker 70 5",
    std::to_string(kRest) + " press TForm1.DXDraw1 200 200 left",
    std::to_string(kRest) + " Left down",
    std::to_string(kRest + 10) + " Left up",
    std::to_string(kRest + 20) + " release TForm1.DXDraw1 200 200 left",
});

struct RunResult {
    int status = -1;
    std::string stderrText;
    Dump dump;
};

// A project made by the new-project writer plus two small maps:
// "maps/small.map" (3 levels of 8 x 8, a floor of cubes on level 0) and
// "maps/wrap.map" (the same floor, 2 levels of 4 x 4, repeating).
class EditorProject {
public:
    rwtest::TempDir dir;

    EditorProject() {
        std::string err;
        const std::string root = dir / "p";
        if (!rw::MakeNewProject(root, err)) {
            ADD_FAILURE() << err;
            return;
        }
        std::vector<uint8_t> bytes;
        rw::MapData start;
        if (!rw::ReadFileBytes(root + "/maps/start.map", bytes) || !rw::ParseMap(bytes, start).ok) {
            ADD_FAILURE() << "start map";
            return;
        }
        settings = start.settings;
        WriteFloorMap("small.map", 3, 8, 8, false);
        WriteFloorMap("wrap.map", 2, 4, 4, true);
        // Two events standing on the floor: one at (1, 0, 0), where the
        // cursor rests one level up, and a character further off.
        rw::Appearance marker;
        marker.shape = rw::ShapeCameraRect;
        marker.sheet = 1;
        marker.sides[0] = rw::TileRect{2, 0, 3, 1};
        std::vector<rw::NPC> events{rwtest::NewEvent("ev0").At(0, 0), rwtest::NewEvent("ev1").At(2, 3)};
        for (rw::NPC& e : events) e.ap = marker;
        WriteFloorMap("events.map", 3, 8, 8, false, events);
    }
    std::string root() const { return dir / "p"; }
    // Replaces a sheet ("chipset/chipset.bmp", ...) by a grey picture of
    // w x h pixels, so that scripts can pick tiles anywhere on it.
    void WriteSheet(const std::string& rel, int w, int h) const {
        rw::Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.set(x, y, uint8_t(x), uint8_t(y), 128);
        EXPECT_TRUE(rwtest::WriteBmp(root() + "/" + rel, img)) << rel;
    }
    std::string mapPath(const std::string& name) const { return root() + "/maps/" + name; }
    std::vector<uint8_t> mapBytes(const std::string& name) const {
        std::vector<uint8_t> b;
        rw::ReadFileBytes(mapPath(name), b);
        return b;
    }
    rw::MapData readMap(const std::string& name) const {
        rw::MapData m;
        auto b = mapBytes(name);
        EXPECT_TRUE(rw::ParseMap(b, m).ok) << name;
        return m;
    }

    // Runs the editor on this project with `script` as input.
    RunResult Run(const std::string& script, long frames, const std::string& map = "maps/small.map",
                  const std::string& extra = "") {
        static int n = 0;
        const std::string tag = std::to_string(++n);
        const std::string in = dir / ("in" + tag + ".txt"), out = dir / ("dump" + tag + ".json"),
                          err = dir / ("err" + tag + ".txt");
        std::ofstream(in) << script;
        // The editor's per-user settings (the maps last opened) stay in the test's folder.
        std::string cmd = "XDG_CONFIG_HOME=" + (dir / "config") + " " + std::string(RW3D_BIN_DIR) +
                          "/realmwright3d run_wright3d --headless --skip-intro --project " +
                          root() + " --frames " + std::to_string(frames) + " --input " + in + " --dump-state " + out;
        if (!map.empty()) cmd += " --open-map " + map;
        cmd += " " + extra + " 2>" + err;
        RunResult r;
        const int rc = std::system(cmd.c_str());
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        std::ifstream e(err);
        std::stringstream ss;
        ss << e.rdbuf();
        r.stderrText = ss.str();
        std::vector<uint8_t> dump;
        if (rw::ReadFileBytes(out, dump)) {
            r.dump.ok = r.dump.doc.parse(std::string(dump.begin(), dump.end()), r.dump.error);
        }
        return r;
    }

    rw::MapSettings settings;

private:
    void WriteFloorMap(const std::string& name, int zc, int xc, int yc, bool repeating,
                       const std::vector<rw::NPC>& events = {}) {
        rw::WorldGrid g = rwtest::Grid(zc, xc, yc);
        g.setRepeating(repeating);
        rw::Appearance floor;
        floor.shape = rw::ShapeCube;
        for (auto& s : floor.sides) s = rw::TileRect{1, 1, 1, 1};
        rwtest::Floor(g, floor);
        EXPECT_TRUE(rwtest::WriteMap(mapPath(name), g, settings, events)) << name;
    }
};

// The offset of the first byte where two files differ, or -1.
inline long FirstDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return long(i);
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

// Bytes 0..79 of a cell as hex, as the dump writes the template.
inline std::string LookHex(const rw::Appearance& a) {
    rw::ByteWriter w;
    a.write(w);
    return rw::HexBytes(w.buffer().data(), w.buffer().size());
}

}  // namespace edtest
