// The graphics list (TGraphiForm, "Grafika lista"): the pictures of a
// project folder matching a pattern, a preview of the selected one, "Töröl"
// to choose none, and OK. The panorama dialog picks its pictures with it,
// the hero and item editors their faces and item pictures. The caller shows
// it modally; the result is the selected name, or an empty one.
#pragma once
#include <QDialog>
#include <string>

#include "edit/PictureList.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace rw {

class EditorSession;

class GraphicsListDialog : public QDialog {
    Q_OBJECT
public:
    GraphicsListDialog(EditorSession& s, QWidget* parent);

    // Fills the list from `pattern` ("panorama/*.bmp"), remembers `folder`
    // ("panorama") for the preview and selects `current` (Windows-1250).
    void Open(const std::string& pattern, const std::string& folder, const std::string& current);
    // The selected name (Windows-1250), empty when none is selected.
    std::string result() const { return list_.Result(); }

    // Opens the list modally over `parent` and returns what was chosen.
    static std::string Choose(EditorSession& s, QWidget* parent, const std::string& pattern, const std::string& folder,
                              const std::string& current);

private:
    void ShowSelection();

    EditorSession& s_;
    PictureList list_;
    QListWidget* graphics_ = nullptr;
    QLabel* pre_ = nullptr;
    bool filling_ = false;
};

}  // namespace rw
