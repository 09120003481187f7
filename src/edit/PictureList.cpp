/*
 * Lists the files of a project folder that match a wildcard mask and keeps the selected one.
 * MatchingFiles resolves the pattern's folder, filters its entries with MatchesMask and sorts
 * them. PictureList::Open fills its list from that and selects the current name, and PreviewPath
 * resolves the chosen name for the preview.
 */
#include "edit/PictureList.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "common/FileNames.h"
#include "common/Text.h"

namespace rw {

bool MatchesMask(std::string_view name, std::string_view mask) {
    // Greedy matching with one step back to the last "*".
    size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() && (mask[m] == '?' || FoldCp1250(mask[m]) == FoldCp1250(name[n]))) {
            ++m;
            ++n;
        } else if (starM != std::string_view::npos) {
            // A mismatch after a "*" lets the star take one more character and retries: "*.bmp"
            // matches "a.b.bmp" after the try at the first "." fails.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

std::vector<std::string> MatchingFiles(const std::string& project, std::string_view pattern) {
    std::vector<std::string> out;
    const size_t slash = pattern.find_last_of("/\\");
    const std::string_view mask = slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
    // With no folder in the pattern the project folder itself is listed.
    std::string dir = project;
    if (slash != std::string_view::npos) {
        // The folder resolved as content is: never above the project.
        dir = ResolveContentPath(project, "", pattern.substr(0, slash));
        if (dir.empty()) return out;
        dir += '/';
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* ent = ::readdir(d)) {
        const std::string n = ent->d_name;
        const std::string cp = Utf8ToCp1250(n);
        // A name whose conversion to Windows-1250 and back does not give the same bytes is
        // skipped, so every listed name can be stored as a record keeps it.
        if (Cp1250ToUtf8(cp) != n || !MatchesMask(cp, mask)) continue;
        struct stat st {};
        // stat follows links, so a link to a regular file is listed; folders and entries stat
        // cannot read are left out.
        if (::stat((dir + n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        out.push_back(cp);
    }
    ::closedir(d);
    // In the order the authors' file system lists a folder: letter case aside.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerCp1250(a), lb = LowerCp1250(b);
        // Names equal but for case are ordered by their bytes, so "A.bmp" comes before "a.bmp" and
        // the order never depends on what readdir returned first.
        return la != lb ? la < lb : a < b;
    });
    return out;
}

void PictureList::Open(const std::string& project, std::string_view pattern, std::string folder,
                       std::string_view current) {
    project_ = project;
    folder_ = std::move(folder);
    names_ = MatchingFiles(project, pattern);
    selected_ = -1;
    if (current.empty()) return;
    // When several names differ only in case, the first in the sorted order is selected.
    for (size_t i = 0; i < names_.size() && selected_ < 0; ++i)
        if (SameNameIgnoringCase(names_[i], current)) selected_ = int(i);
}

void PictureList::Select(int i) { selected_ = i >= 0 && size_t(i) < names_.size() ? i : -1; }

std::string PictureList::Result() const { return selected_ < 0 ? std::string() : names_[size_t(selected_)]; }

std::string PictureList::PreviewPath() const {
    if (selected_ < 0) return {};
    return ResolveContentPath(project_, folder_, names_[size_t(selected_)]);
}

}  // namespace rw
