#include "common/FileNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "common/Text.h"

namespace rw {

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` named `part` (UTF-8) in other letter case; empty when
// there is none. The first in byte order wins when several match.
std::string FindOtherCase(const std::string& dir, const std::string& part) {
    const std::string want = LowerCp1250(Utf8ToCp1250(part));
    std::vector<std::string> found;
    if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
        while (dirent* ent = ::readdir(d)) {
            const std::string n = ent->d_name;
            if (n == "." || n == "..") continue;
            const std::string cp = Utf8ToCp1250(n);
            // Names with letters outside Windows-1250 cannot be what a game names.
            if (Cp1250ToUtf8(cp) != n) continue;
            if (LowerCp1250(cp) == want) found.push_back(n);
        }
        ::closedir(d);
    }
    if (found.empty()) return {};
    return *std::min_element(found.begin(), found.end());
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && LowerCp1250(a) == LowerCp1250(b);
}

std::string ResolveContentPath(const std::string& root, std::string_view folder, std::string_view name) {
    std::vector<std::string> parts;
    std::string cur;
    auto flush = [&]() -> bool {
        if (cur.empty() || cur == ".") { cur.clear(); return true; }
        if (cur == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else {
            parts.push_back(cur);
        }
        cur.clear();
        return true;
    };
    for (char c : name) {
        if (c == '/' || c == '\\') { if (!flush()) return {}; }
        else if (c == '\0') return {};
        else cur += c;
    }
    if (!flush() || parts.empty()) return {};
    std::string out = root;
    out += folder;
    if (!out.empty() && out.back() != '/') out += '/';
    bool resolving = true;   // once a part is missing, the rest stays as written
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string part = Cp1250ToUtf8(parts[i]);
        if (resolving && !Exists(out + part)) {
            std::string other = FindOtherCase(out.substr(0, out.size() - 1), part);
            if (other.empty()) resolving = false;
            else part = std::move(other);
        }
        out += part;
        if (i + 1 < parts.size()) out += '/';
    }
    return out;
}

}  // namespace rw
