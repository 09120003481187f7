/*
 * Turns a built player into a folder that runs on another Linux desktop. FindPlayerLibraries asks
 * ldd where each library resolves on this machine. It then walks the DT_NEEDED entries that
 * patchelf reads from the program and from the Qt plugins it takes, splitting what it reaches into
 * libraries to bundle and libraries the desktop's base system supplies. WriteLinuxPlayer copies
 * the program, the bundled libraries and the plugins, sets each file's loader path relative to its
 * place in the folder, and writes qt.conf and the launcher. Any failure stops the work with a
 * message in `error`.
 */
#include "pack/LinuxPlayer.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "common/Bytes.h"
#include "pack/Programs.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

// The base system by library name (the file name before ".so").
const std::set<std::string_view>& BaseLibraries() {
    // Keys are stems without ".so" and version, in the form IsBaseLibrary cuts them to. The set is
    // built once, on first use.
    static const std::set<std::string_view> names = {
        // the C library, its loader and its parts
        "libc", "libm", "libmvec", "libpthread", "libdl", "librt", "libresolv", "libutil", "libanl",
        // the C++ runtime
        "libstdc++", "libgcc_s",
        // the graphics driver
        "libGL", "libGLX", "libGLdispatch", "libEGL", "libOpenGL", "libGLESv1_CM", "libGLESv2", "libgbm", "libdrm",
        "libglapi", "libxshmfence",
        // X11 and the xcb protocol libraries (not the xcb utilities Qt uses)
        "libX11", "libX11-xcb", "libXau", "libXdmcp", "libXext", "libXrender", "libXfixes", "libXi", "libXcursor",
        "libXrandr", "libXinerama", "libSM", "libICE", "libxcb", "libxcb-dri2", "libxcb-dri3", "libxcb-glx",
        "libxcb-present", "libxcb-randr", "libxcb-render", "libxcb-shape", "libxcb-shm", "libxcb-sync",
        "libxcb-xfixes", "libxcb-xinput", "libxcb-xkb",
        // Wayland
        "libwayland-client", "libwayland-cursor", "libwayland-egl", "libwayland-server",
        // the sound servers
        "libasound", "libpulse", "libpulse-simple",
        // fonts
        "libfontconfig", "libfreetype", "libexpat", "libpng16", "libz",
        // the rest of every install
        "libglib-2.0", "libgobject-2.0", "libgmodule-2.0", "libgthread-2.0", "libgio-2.0", "libdbus-1",
        "libsystemd", "libudev", "libcap", "libgcrypt", "libgpg-error", "liblzma", "liblz4", "libzstd", "libbz2",
        "libselinux", "libmount", "libblkid", "libpcre2-8", "libffi", "libbsd", "libmd", "libuuid",
        "libbrotlicommon", "libbrotlidec", "libtinfo", "libreadline",
    };
    return names;
}

// The Qt plugins the player loads: the X11 platform and its GL, the
// window-less platform of headless runs, and the icon format of
// "gameicon.ico". The first is required.
constexpr const char* kPlugins[] = {
    "platforms/libqxcb.so",
    "platforms/libqoffscreen.so",
    "xcbglintegrations/libqxcb-glx-integration.so",
    "xcbglintegrations/libqxcb-egl-integration.so",
    "imageformats/libqico.so",
};

// readlink -f follows a symlink to the script, so the program is found beside the real file.
// Clearing Qt's plugin variables keeps a user's settings from overriding qt.conf.
const char kLauncher[] =
    "#!/bin/sh\n"
    "# Plays the game in this folder. The options go to the player, such as\n"
    "#   ./play --headless --frames 600 --dump-state state.json\n"
    "# for a run without a window. The libraries and Qt's plugins are the\n"
    "# folder's own (lib/, plugins/ through qt.conf).\n"
    "here=$(dirname \"$(readlink -f \"$0\")\")\n"
    "unset QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH\n"
    "exec \"$here/realmwright3d\" \"$@\"\n";

// Qt reads qt.conf beside the program, so plugins/ is found relative to the program.
const char kQtConf[] =
    "[Paths]\n"
    "Prefix = .\n"
    "Plugins = plugins\n";

bool WriteText(const std::string& path, const char* text, bool executable, std::string& error) {
    const std::string s(text);
    if (!WriteFileAtomic(path, std::vector<uint8_t>(s.begin(), s.end()), &error)) return false;
    if (executable) {
        std::error_code ec;
        // Permissions 0755: the owner may write, and everyone may read and run.
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec, ec);
        if (ec) {
            error = path + ": " + ec.message();
            return false;
        }
    }
    return true;
}

bool Copy(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) error = from + " -> " + to + ": " + ec.message();
    return !ec;
}

bool Run(const std::vector<std::string>& argv, std::string& error) {
    std::string output;
    const int rc = RunProgram(argv, &output);
    if (rc == 0) return true;
    // The message names the tool and its last argument, the file it worked on. A negative code
    // means the tool could not be started; otherwise the tool's output explains the failure.
    error = argv[0] + " " + argv.back() + ": " + (rc < 0 ? "cannot run it" : output);
    return false;
}

// Qt's plugin folder of the Qt the player links (Debian keeps it in "qt6/plugins" beside the library).
std::string QtPluginFolder(const std::vector<SharedLibrary>& libs) {
    for (const SharedLibrary& l : libs) {
        // Only the first resolved entry whose name starts with libQt6Core.so is used.
        if (l.name.rfind("libQt6Core.so", 0) != 0 || l.path.empty()) continue;
        std::error_code ec;
        // Resolving symlinks puts the plugin folder beside the real library file, not beside a
        // link to it.
        const fs::path real = fs::canonical(l.path, ec);
        if (ec) return {};
        const fs::path plugins = real.parent_path() / "qt6" / "plugins";
        return fs::is_directory(plugins, ec) ? plugins.string() : std::string();
    }
    return {};
}

// The libraries `file` names itself (its DT_NEEDED entries).
bool Needed(const std::string& file, std::vector<std::string>& out, std::string& error) {
    std::string text;
    const int rc = RunProgram({"patchelf", "--print-needed", file}, &text);
    if (rc != 0) {
        error = "patchelf --print-needed " + file + ": " + (rc < 0 ? std::string("cannot run it") : text);
        return false;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // One name per line. Blank lines, including the empty one after a final newline, are
        // skipped.
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

}  // namespace

bool IsBaseLibrary(std::string_view fileName) {
    // Keeps everything before the first ".so": "libc.so.6" gives "libc", and "libxcb-dri3.so.0"
    // gives "libxcb-dri3". A name without ".so" is taken whole.
    const std::string_view stem = fileName.substr(0, fileName.find(".so"));
    // These families come in many versioned names, so only the prefix is checked.
    if (stem.rfind("ld-linux", 0) == 0 || stem.rfind("libnss_", 0) == 0 || stem.rfind("libpulsecommon-", 0) == 0)
        return true;
    return BaseLibraries().count(stem) != 0;
}

bool ListSharedLibraries(const std::string& file, std::vector<SharedLibrary>& out, std::string& error) {
    std::string text;
    const int rc = RunProgram({"ldd", file}, &text);
    if (rc != 0) {
        error = "ldd " + file + ": " + (rc < 0 ? std::string("cannot run it") : text);
        return false;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Leading spaces and tabs are cut, so the library name starts the line.
        line.erase(0, line.find_first_not_of(" \t"));
        const size_t arrow = line.find(" => ");
        SharedLibrary lib;
        // "libfoo.so.1 => /usr/lib/libfoo.so.1 (0x...)" gives both name and path. "libfoo.so.1 =>
        // not found" keeps the name with an empty path.
        if (arrow != std::string::npos) {
            lib.name = line.substr(0, arrow);
            const std::string rest = line.substr(arrow + 4);
            if (rest.rfind("not found", 0) != 0) lib.path = rest.substr(0, rest.find(" ("));
        } else if (!line.empty() && line[0] == '/') {
            lib.path = line.substr(0, line.find(" ("));
            lib.name = fs::path(lib.path).filename().string();
        } else {
            continue;  // the kernel's own (linux-vdso) or a note
        }
        // Results are appended and never cleared, so one vector can gather the lists of several
        // files.
        out.push_back(std::move(lib));
    }
    return true;
}

bool FindPlayerLibraries(const std::string& player, PlayerLibraries& out, std::string& error) {
    std::vector<SharedLibrary> libs;
    // `libs` collects the ldd results of the program and of each plugin taken below.
    if (!ListSharedLibraries(player, libs, error)) return false;
    out.qtPlugins = QtPluginFolder(libs);
    if (out.qtPlugins.empty()) {
        error = player + ": Qt's plugin folder not found beside libQt6Core";
        return false;
    }
    std::vector<std::string> roots = {player};
    for (const char* p : kPlugins) {
        const std::string path = out.qtPlugins + "/" + p;
        if (!FileExists(path)) {
            // Only the X11 platform plugin is required; the others are skipped when absent.
            if (p == kPlugins[0]) {
                error = path + ": Qt's X11 platform plugin is missing";
                return false;
            }
            continue;
        }
        out.plugins.push_back(p);
        roots.push_back(path);
        if (!ListSharedLibraries(path, libs, error)) return false;
    }
    // ldd resolved every library the program and the plugins reach.
    std::map<std::string, std::string> where;
    // emplace keeps the first path seen for a name, so the program's own resolution wins over a
    // plugin's.
    for (const SharedLibrary& l : libs) where.emplace(l.name, l.path);

    std::set<std::string> seen;
    // A stack seeded with the direct needs of the program and of each plugin taken. The flag
    // records whether an entry was reached through a base library.
    std::vector<std::pair<std::string, bool>> todo;  // file name, on the system's side
    for (const std::string& root : roots) {
        std::vector<std::string> needed;
        if (!Needed(root, needed, error)) return false;
        for (std::string& n : needed) todo.emplace_back(std::move(n), false);
    }
    std::string notFound;
    while (!todo.empty()) {
        auto [name, systemSide] = std::move(todo.back());
        todo.pop_back();
        // Once the walk passes through a base library, everything below it stays on the system
        // side, so the needs of libX11 are left to the system.
        systemSide = systemSide || IsBaseLibrary(name);
        // The key carries the side, so a name is handled at most once per side and cycles end.
        if (!seen.insert(name + (systemSide ? "\1" : "\0")).second) continue;
        const auto it = where.find(name);
        const std::string path = it == where.end() ? std::string() : it->second;
        // A system library with no path is not an error, since the desktop provides it. A bundled
        // one with no path is gathered, so all missing libraries are reported together.
        if (systemSide) out.system.insert(name);
        else if (path.empty()) notFound += (notFound.empty() ? "" : ", ") + name;
        else out.bundle.emplace(name, path);
        // Without a path there is no file to read further needs from.
        if (path.empty()) continue;
        std::vector<std::string> needed;
        if (!Needed(path, needed, error)) return false;
        for (std::string& n : needed) todo.emplace_back(std::move(n), systemSide);
    }
    if (!notFound.empty()) {
        error = "libraries not found on this machine: " + notFound;
        return false;
    }
    return true;
}

bool WriteLinuxPlayer(const std::string& player, const std::string& out, std::string& error) {
    for (const char* tool : {"ldd", "patchelf"})
        if (!HasProgram(tool)) {
            // On Debian, ldd ships in the libc-bin package, while patchelf has a package of its
            // own name.
            error = std::string("the program \"") + tool + "\" is needed (Debian: apt-get install " +
                    (std::string(tool) == "ldd" ? "libc-bin" : tool) + ")";
            return false;
        }
    PlayerLibraries found;
    if (!FindPlayerLibraries(player, found, error)) return false;
    const std::string& qtPlugins = found.qtPlugins;

    std::error_code ec;
    fs::create_directories(out + "/lib", ec);
    const std::string exe = out + "/realmwright3d";
    if (ec || !Copy(player, exe, error)) {
        if (ec) error = out + "/lib: " + ec.message();
        return false;
    }
    // The build's debugging information is of no use to a player.
    if (HasProgram("strip") && !Run({"strip", "--strip-debug", exe}, error)) return false;
    // $ORIGIN is the program's own folder, so lib/ is found wherever the package is unpacked.
    if (!Run({"patchelf", "--set-rpath", "$ORIGIN/lib", exe}, error)) return false;
    for (const auto& [name, path] : found.bundle) {
        const std::string to = out + "/lib/" + name;
        // Bundled libraries find each other in their own folder. Each is copied under the name
        // that others ask for.
        if (!Copy(path, to, error) || !Run({"patchelf", "--set-rpath", "$ORIGIN", to}, error)) return false;
    }
    for (const std::string& p : found.plugins) {
        const std::string to = out + "/plugins/" + p;
        fs::create_directories(fs::path(to).parent_path(), ec);
        if (ec) {
            error = to + ": " + ec.message();
            return false;
        }
        // Plugins sit two levels down (plugins/platforms/libqxcb.so), so ../../lib reaches the
        // package's lib/.
        if (!Copy(qtPlugins + "/" + p, to, error) || !Run({"patchelf", "--set-rpath", "$ORIGIN/../../lib", to}, error))
            return false;
    }
    // qt.conf is written first, then the launcher last, as an executable.
    return WriteText(out + "/qt.conf", kQtConf, false, error) && WriteText(out + "/play", kLauncher, true, error);
}

}  // namespace rw
