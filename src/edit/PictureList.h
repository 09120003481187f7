// The graphics list: the picture files of one project folder that match a
// pattern ("panorama/*.bmp"), the selected one and what the caller gets when
// the list closes. The hero, item and panorama editors pick their pictures
// with it. Names are Windows-1250, as the records keep them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// Whether `name` matches `mask`: "*" any run of characters, "?" one
// character, letters compared without case (as the file system of the
// game's authors does).
bool MatchesMask(std::string_view name, std::string_view mask);

// The files of `project` + the folder of `pattern` whose names match the
// pattern's last part, sorted by name (letter case aside). Folders, names
// that cannot be written in Windows-1250 and a pattern whose folder leaves
// the project give nothing. `project` ends with "/".
std::vector<std::string> MatchingFiles(const std::string& project, std::string_view pattern);

class PictureList {
public:
    // Remembers `folder`, fills the names from `pattern` and selects the
    // entry equal to `current` (letter case ignored); nothing is selected
    // when `current` is empty or not listed.
    void Open(const std::string& project, std::string_view pattern, std::string folder, std::string_view current);
    // Selects entry `i` (-1 or a number outside the list: none).
    void Select(int i);
    // "Töröl": nothing selected, no preview.
    void Clear() { Select(-1); }

    const std::vector<std::string>& names() const { return names_; }
    int selected() const { return selected_; }
    const std::string& folder() const { return folder_; }
    // The selected entry's text, empty when nothing is selected.
    std::string Result() const;
    // The file the preview shows (UTF-8 path under the project); empty when
    // nothing is selected or the name would leave the folder.
    std::string PreviewPath() const;

private:
    std::string project_, folder_;
    std::vector<std::string> names_;
    int selected_ = -1;
};

}  // namespace rw
