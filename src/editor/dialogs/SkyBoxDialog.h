// The panorama dialog (Tpanoramaset, "Panorama"): the six pictures of the
// open map's sky box. It works on a copy of the six names taken when it
// shows; clicking a picture picks another in the graphics list; OK names
// them in one undoable step (the view's sky box follows), cancel leaves the
// map as it was.
#pragma once
#include <QDialog>
#include <array>
#include <string>

#include "edit/DocumentListener.h"

class QLabel;

namespace rw {

class EditorSession;

class SkyBoxDialog : public QDialog, private DocumentListener {
    Q_OBJECT
public:
    SkyBoxDialog(EditorSession& s, QWidget* parent);
    ~SkyBoxDialog() override;

    // The picture of slot `i` (0..5: ground, top, south, east, north, west)
    // is clicked: the graphics list picks its file.
    void Pick(int slot);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void TakeCopy();
    void ShowSlot(int slot);
    void Ok();
    void settingChanged(MapSetting what) override;

    EditorSession& s_;
    std::array<std::string, 6> copy_;
    std::array<QLabel*, 6> pictures_{};
    bool listening_ = false;
};

}  // namespace rw
