/*
 * Builds the panorama dialog from six clickable pictures laid out as an unfolded box, and keeps
 * its own copy of the six picture names that those pictures show. Showing the dialog registers it
 * as a listener of the map and reloads the copy from the session. A panorama setting change
 * reloads it again, and hiding the dialog unregisters it. A click opens the graphics list for that
 * slot and changes only the copy. OK hands the whole copy to the session, which may refuse it, and
 * the dialog closes only when the session accepts it.
 */
#include "editor/dialogs/SkyBoxDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Text.h"
#include "edit/MapDocument.h"
#include "editor/dialogs/GraphicsListDialog.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorSession.h"
#include "media/panoramas.h"

namespace rw {

namespace {

// A stretched picture with a hand cursor that answers a click.
class ClickPicture : public QLabel {
public:
    // The callback is stored here and runs on a left-button release. The fixed 96 by 96 size with
    // scaled contents stretches every picture, whatever its size, to the same square.
    ClickPicture(QWidget* parent, std::function<void()> onClick) : QLabel(parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        setScaledContents(true);
        setFixedSize(96, 96);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Testing the release position against rect() means a press that is dragged off the
        // picture before it is released does not count as a click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onClick_();
    }

private:
    std::function<void()> onClick_;
};

// These object names are indexed like copy_ and the captions: slot 0 is the bottom, slot 1 the
// top, and so on.
constexpr const char* kPictureNames[6] = {"bottom", "top", "south", "east", "north", "west"};
// Where each slot sits: the sides of the box unfolded around the north.
constexpr int kCells[6][2] = {{2, 1}, {0, 1}, {1, 3}, {1, 2}, {1, 1}, {1, 0}};

}  // namespace

SkyBoxDialog::SkyBoxDialog(EditorSession& s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName(QStringLiteral("Tpanoramaset"));
    setWindowTitle(QStringLiteral("Panorama"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        // kCells places slot 4 (north) at row 1, column 1. West sits at column 0, east and then
        // south to its right, top in the row above and bottom in the row below.
        auto* box = new QGroupBox(QString::fromUtf8(kPanoramaCaptions[size_t(i)]), this);
        // Capturing i by value gives each picture its own slot number for Pick.
        auto* pic = new ClickPicture(box, [this, i] { Pick(i); });
        pic->setObjectName(QString::fromLatin1(kPictureNames[i]));
        // The tag runs from 1 to 6, one above the slot index.
        pic->setProperty("tag", i + 1);
        auto* l = new QVBoxLayout(box);
        l->addWidget(pic);
        pictures_[size_t(i)] = pic;
        grid->addWidget(box, kCells[i][0], kCells[i][1]);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Mégse"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &SkyBoxDialog::Ok);
    // Cancel only rejects the dialog. All picks live in copy_, so the map stays untouched.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

SkyBoxDialog::~SkyBoxDialog() {
    // The listener is removed only if it was added and the session is still started.
    if (listening_ && s_.started()) s_.map().removeListener(this);
}

void SkyBoxDialog::showEvent(QShowEvent* e) {
    // The copy is taken each time the dialog shows; an undo while it shows
    // (never, as it is modal, but the notice says so) takes it afresh.
    if (!listening_ && s_.started()) {
        // listening_ keeps a second show from registering the dialog twice.
        s_.map().addListener(this);
        listening_ = true;
    }
    // Reloading on every show throws away the picks of an earlier show that was cancelled.
    TakeCopy();
    QDialog::showEvent(e);
}

void SkyBoxDialog::hideEvent(QHideEvent* e) {
    if (listening_ && s_.started()) s_.map().removeListener(this);
    // The flag is cleared even when the session is not started, so the destructor does not try to
    // remove the listener later.
    listening_ = false;
    QDialog::hideEvent(e);
}

void SkyBoxDialog::settingChanged(MapSetting what) {
    // Other settings are ignored. A panorama change replaces every pick in the copy, including
    // unsaved ones.
    if (what == MapSetting::Panoramas) TakeCopy();
}

void SkyBoxDialog::TakeCopy() {
    copy_ = s_.skyBox();
    for (int i = 0; i < 6; ++i) ShowSlot(i);
}

void SkyBoxDialog::ShowSlot(int i) {
    const std::string& name = copy_[size_t(i)];
    QLabel* pic = pictures_[size_t(i)];
    QPixmap pm;
    // An empty name skips the file lookup. Any other name is resolved by the session under
    // panorama/.
    const QString path = name.empty() ? QString() : s_.contentFile("panorama/", name);
    if (path.isEmpty() || !pm.load(path)) {
        // No picture, or one that cannot be read: black.
        pm = QPixmap(pic->size());
        pm.fill(Qt::black);
    }
    pic->setPixmap(pm);
    // Names are held as CP1250 bytes and converted to UTF-8 only for the tooltip.
    pic->setToolTip(name.empty() ? QStringLiteral("(nincs kép)") : QString::fromStdString(Cp1250ToUtf8(name)));
}

void SkyBoxDialog::Pick(int i) {
    // Slots outside 0..5 are ignored, which protects the indexing below.
    if (i < 0 || i > 5) return;
    std::string chosen = GraphicsListDialog::Choose(s_, this, "panorama/*.bmp", "panorama", copy_[size_t(i)]);
    // A chosen name longer than kPanoramaNameCapacity is cut to that length rather than refused.
    if (chosen.size() > kPanoramaNameCapacity) chosen.resize(kPanoramaNameCapacity);
    copy_[size_t(i)] = chosen;
    ShowSlot(i);
}

void SkyBoxDialog::Ok() {
    QString why;
    // All six names go to the session in one call. On refusal the session fills why, and the
    // dialog stays open with the copy unchanged.
    if (!s_.SetSkyBox(copy_, why)) {
        // The author may pick another picture or cancel.
        s_.ask().Inform(windowTitle(), QStringLiteral("A panoráma nem állítható be: ") + why);
        return;
    }
    accept();
}

}  // namespace rw

#include "moc_SkyBoxDialog.cpp"
