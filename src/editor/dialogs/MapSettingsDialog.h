// The map settings dialog (Tmapeditor, "Térkép beállítások"): a new map's
// name, sizes and sheets, or the open map's new name, size, repeat flag and
// sheets. It edits a copy; OK makes the new map, or pushes one undoable step
// for the open map (its size and sheets) and moves the file for a new name,
// which is not undoable and says so in the step's name.
#pragma once
#include <QDialog>
#include <array>

#include "edit/DocumentListener.h"
#include "world/Cell.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

class QHBoxLayout;

namespace rw {

class EditorSession;
enum class MapSizeBox;

class MapSettingsDialog : public QDialog, private DocumentListener {
    Q_OBJECT
public:
    MapSettingsDialog(EditorSession& s, QWidget* parent);
    ~MapSettingsDialog() override;

    // "Új térkép" of the map tree: a new map in `folder` ("maps/..." + '/').
    void OpenForNew(const QString& folder);
    // The open map's settings; says so and stays closed while none is open.
    void OpenForMap();
    bool newMap() const { return newMap_; }

private:
    void Build();
    QHBoxLayout* BuildSheetPickers(QWidget* group);
    void FillFromMap(bool sizes, bool sheets, bool name);
    void FillSizes();
    void FillSheets();
    void RefreshPath();
    // A size box's limits, applied to the copy and shown in the box.
    void Limit(MapSizeBox box);
    void PickSheet(int kind);
    void Ok();
    void Finish();
    void settingChanged(MapSetting what) override;

    EditorSession& s_;
    bool newMap_ = false;
    QString folder_;                    // the new map's folder
    MapSettings copy_;                  // the sheets as the dialog shows them
    std::array<int, 3> size_{7, 30, 30};   // levels, x, y beside the boxes
    QLineEdit* name_ = nullptr;
    QLineEdit* boxes_[3] = {nullptr, nullptr, nullptr};
    QCheckBox* repeat_ = nullptr;
    QLabel* path_ = nullptr;
    QToolButton* previews_[3] = {nullptr, nullptr, nullptr};
    bool listening_ = false;
};

}  // namespace rw
