#include "pack/WebPackage.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/Bytes.h"

namespace rw {

namespace {

namespace fs = std::filesystem;

// The parts of the web player that tools/web builds, copied as they are.
constexpr const char* kPlayerFiles[] = {"index.html", "loader.js", "rw3d.js", "rw3d.wasm"};
constexpr const char* kDataFile = "game.data";

// A packaged file's name: relative, '/' between folders, no step out of
// the project.
bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The data package the page unpacks into the player's files: "RW3DDATA",
// little-endian u32 version and file count, per file the u32 length of its
// name, the name (UTF-8, '/' between folders) and its u32 size, then every
// file's bytes in that order.
constexpr uint32_t kWebDataVersion = 1;

bool BuildWebData(const std::string& project, const std::vector<std::string>& files, std::vector<uint8_t>& data,
                  std::string& error) {
    data.assign({'R', 'W', '3', 'D', 'D', 'A', 'T', 'A'});
    PutU32(data, kWebDataVersion);
    PutU32(data, uint32_t(files.size()));
    std::vector<std::vector<uint8_t>> contents(files.size());
    const std::string root = project.empty() || project.back() == '/' ? project : project + "/";
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& name = files[i];
        if (!SafeName(name)) {
            error = "a fájl neve nem a projekt mappáján belülre mutat: " + name;
            return false;
        }
        if (!ReadFileBytes(root + name, contents[i])) {
            error = "a fájl nem olvasható: " + root + name;
            return false;
        }
        if (contents[i].size() > UINT32_MAX) {
            error = "a fájl túl nagy a webes csomaghoz: " + name;
            return false;
        }
        PutU32(data, uint32_t(name.size()));
        data.insert(data.end(), name.begin(), name.end());
        PutU32(data, uint32_t(contents[i].size()));
    }
    for (auto& c : contents) data.insert(data.end(), c.begin(), c.end());
    return true;
}

}  // namespace

bool WriteWebPackage(const std::string& project, const std::vector<std::string>& files, const std::string& webBuild,
                     const std::string& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(out, ec)) {
        error = "a kimeneti mappa nem létezik: " + out;
        return false;
    }
    for (const char* f : kPlayerFiles)
        if (!fs::is_regular_file(fs::path(webBuild) / f, ec)) {
            error = "a webes lejátszó hiányzik: " + (fs::path(webBuild) / f).string() + " (a tools/web építi)";
            return false;
        }
    std::vector<uint8_t> data;
    if (!BuildWebData(project, files, data, error)) return false;
    // Nothing stays behind when a part cannot be written.
    std::vector<fs::path> written;
    auto undo = [&] {
        for (auto& p : written) fs::remove(p, ec);
    };
    for (const char* f : kPlayerFiles) {
        const fs::path to = fs::path(out) / f;
        if (!fs::copy_file(fs::path(webBuild) / f, to, fs::copy_options::overwrite_existing, ec)) {
            error = "nem írható: " + to.string() + " (" + ec.message() + ")";
            undo();
            return false;
        }
        written.push_back(to);
    }
    const fs::path dataPath = fs::path(out) / kDataFile;
    std::string why;
    if (!WriteFileAtomic(dataPath.string(), data, &why)) {
        error = "nem írható: " + dataPath.string() + " (" + why + ")";
        undo();
        return false;
    }
    return true;
}

}  // namespace rw
