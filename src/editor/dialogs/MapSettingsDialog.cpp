/*
 * Edits the settings of either a new map or the open one. OpenForNew and OpenForMap fill the
 * boxes: sheets go into copy_ and sizes into size_. Sheet pickers change only copy_, and size
 * boxes are clamped by LimitMapSize when left. Ok then either creates the map through the session,
 * or gathers a MapSettingsChange and pushes one EditMapSettings step, renaming the file first when
 * the name changed. In open-map mode the dialog listens to the map document, so undo or redo
 * refills it; newMap_ is cleared whenever the dialog finishes.
 */
#include "editor/dialogs/MapSettingsDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include "common/Text.h"
#include "edit/EditMapSettings.h"
#include "edit/MapDocument.h"
#include "edit/MapTree.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorSession.h"

namespace rw {

namespace {

QString Utf(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }

// The four tables share their index: 0 is chipset, 1 charset, 2 animation. kBoxes follows the
// order of boxes_ and size_: levels, x, y.
const char* const kSheetFolders[3] = {"chipset", "charset", "animation"};
const char* const kSheetGroups[3] = {"Chipset", "Charset", "Animation"};
const char* const kPreviews[3] = {"pre_chip", "pre_char", "pre_anim"};
const MapSizeBox kBoxes[3] = {MapSizeBox::Levels, MapSizeBox::X, MapSizeBox::Y};

// Kind 0 is chipset, 1 charset, and any other value animation.
ShortStr<200>& Sheet(MapSettings& s, int kind) { return kind == 0 ? s.chipset : (kind == 1 ? s.charset : s.animation); }

}  // namespace

MapSettingsDialog::MapSettingsDialog(EditorSession& s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName(QStringLiteral("Tmapeditor"));
    setWindowTitle(QStringLiteral("Térkép beállítások"));
    // Modal, but shown without a loop of its own: the editor's frames go on.
    setWindowModality(Qt::ApplicationModal);
    Build();
    // Another map being opened refills every part, but only in open-map mode; a new map's boxes
    // are left alone.
    connect(&s_, &EditorSession::mapOpened, this, [this] {
        if (isVisible() && !newMap_) FillFromMap(true, true, true);
    });
    connect(this, &QDialog::finished, this, &MapSettingsDialog::Finish);
}

MapSettingsDialog::~MapSettingsDialog() {
    // The listener is removed only if OpenForMap added it, and only while the session still has a
    // map.
    if (listening_ && s_.started()) s_.map().removeListener(this);
}

// The three sheet pickers, each a preview that opens its file list.
QHBoxLayout* MapSettingsDialog::BuildSheetPickers(QWidget* group) {
    auto* sheets = new QHBoxLayout;
    for (int k = 0; k < 3; ++k) {
        auto* g = new QGroupBox(QString::fromLatin1(kSheetGroups[k]), group);
        auto* l = new QVBoxLayout(g);
        previews_[k] = new QToolButton(g);
        previews_[k]->setObjectName(QString::fromLatin1(kPreviews[k]));
        previews_[k]->setFixedSize(100, 100);
        previews_[k]->setIconSize(QSize(96, 96));
        previews_[k]->setCursor(Qt::PointingHandCursor);
        previews_[k]->setAutoRaise(true);
        l->addWidget(previews_[k]);
        sheets->addWidget(g);
        connect(previews_[k], &QToolButton::clicked, this, [this, k] { PickSheet(k); });
    }
    return sheets;
}

void MapSettingsDialog::Build() {
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Térkép beállítások"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    outer->addWidget(group);
    auto* grid = new QGridLayout(group);
    name_ = new QLineEdit(group);
    name_->setObjectName(QStringLiteral("mapname"));
    name_->setMaxLength(80);
    grid->addWidget(new QLabel(QStringLiteral("Név"), group), 0, 0);
    grid->addWidget(name_, 0, 1, 1, 3);
    // The object names, labels and digit limits are in the same order as kBoxes: the level count
    // takes 2 digits, x and y 3 each.
    const char* names[3] = {"zmax", "xmax", "ymax"};
    const char* labels[3] = {"Magasság (z)", "Szélesség (x)", "Hosszúság (y)"};
    const int digits[3] = {2, 3, 3};
    for (int k = 0; k < 3; ++k) {
        boxes_[k] = new QLineEdit(group);
        boxes_[k]->setObjectName(QString::fromLatin1(names[k]));
        boxes_[k]->setMaxLength(digits[k]);
        boxes_[k]->setFixedWidth(60);
        grid->addWidget(new QLabel(QString::fromUtf8(labels[k]), group), 1 + k, 0);
        grid->addWidget(boxes_[k], 1 + k, 1);
        // The limits apply when the box is left.
        connect(boxes_[k], &QLineEdit::editingFinished, this, [this, k] { Limit(kBoxes[k]); });
    }
    repeat_ = new QCheckBox(QStringLiteral("Ismétlődő"), group);
    repeat_->setObjectName(QStringLiteral("repeatmap"));
    grid->addWidget(repeat_, 2, 2, 1, 2);
    // The X and Y limits depend on the repeat flag, so toggling it clamps both boxes again.
    connect(repeat_, &QCheckBox::clicked, this, [this] {
        Limit(MapSizeBox::X);
        Limit(MapSizeBox::Y);
    });
    path_ = new QLabel(group);
    path_->setObjectName(QStringLiteral("Label5"));
    grid->addWidget(path_, 4, 0, 1, 4);
    // The path label follows the name as it is typed.
    connect(name_, &QLineEdit::textChanged, this, &MapSettingsDialog::RefreshPath);

    grid->addLayout(BuildSheetPickers(group), 5, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Mégse"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &MapSettingsDialog::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- showing -----------------------------------------------------------------------------

void MapSettingsDialog::OpenForNew(const QString& folder) {
    // Nothing opens until the session has started.
    if (!s_.started()) return;
    newMap_ = true;
    folder_ = folder;
    int z, x, y;
    bool r;
    // The new map starts with the sheets of the open map, or with none.
    if (!s_.MapRecord(copy_, z, x, y, r)) copy_ = MapSettings{};
    // A new map starts at 7 levels and 30 by 30, whatever the open map's size.
    size_ = {7, 30, 30};
    name_->clear();
    repeat_->setChecked(false);
    FillSizes();
    FillSheets();
    RefreshPath();
    show();
    raise();
    activateWindow();
    name_->setFocus();
}

void MapSettingsDialog::OpenForMap() {
    if (!s_.started()) return;
    int z, x, y;
    bool r;
    if (!s_.MapRecord(copy_, z, x, y, r)) {
        s_.ask().Inform(QStringLiteral("Térkép beállítások"), QStringLiteral("Nincs megnyitott térkép."));
        return;
    }
    newMap_ = false;
    // The listener is added once and stays until the dialog is destroyed; settingChanged ignores
    // changes while the dialog is hidden.
    if (!listening_) {
        s_.map().addListener(this);
        listening_ = true;
    }
    FillFromMap(true, true, true);
    show();
    raise();
    activateWindow();
}

// Each flag refreshes one part of the dialog from the open map. Nothing changes when no map is
// open.
void MapSettingsDialog::FillFromMap(bool sizes, bool sheets, bool name) {
    MapSettings now;
    int z, x, y;
    bool r;
    if (!s_.MapRecord(now, z, x, y, r)) return;
    if (sizes) {
        size_ = {z, x, y};
        repeat_->setChecked(r);
        FillSizes();
    }
    if (sheets) {
        copy_ = now;
        FillSheets();
    }
    if (name) {
        QString file = s_.mapName();
        // For "maps/town/inn.map" this keeps "inn.map", and the next line cuts it to "inn".
        file = file.mid(file.lastIndexOf('/') + 1);
        name_->setText(file.left(file.size() - 4));   // without ".map"
        RefreshPath();
    }
}

void MapSettingsDialog::FillSizes() {
    for (int k = 0; k < 3; ++k) boxes_[k]->setText(QString::number(size_[size_t(k)]));
}

void MapSettingsDialog::FillSheets() {
    const QString base = QString::fromStdString(s_.projectFolder());
    for (int k = 0; k < 3; ++k) {
        const QString name = Utf(Sheet(copy_, k).str());
        const QString file = QDir(base).filePath(QString::fromLatin1(kSheetFolders[k]) + '/' + name);
        // An empty name loads no picture. A file that fails to load also gives a null pixmap, and
        // then the button shows the name as text, or "-" when there is none.
        const QPixmap pic = name.isEmpty() ? QPixmap() : QPixmap(file);
        previews_[k]->setIcon(pic.isNull() ? QIcon() : QIcon(pic.scaled(96, 96, Qt::KeepAspectRatio)));
        previews_[k]->setText(pic.isNull() ? (name.isEmpty() ? QStringLiteral("-") : name) : QString());
        previews_[k]->setToolTip(name);
    }
}

void MapSettingsDialog::RefreshPath() {
    QString folder = folder_;
    // An open map's folder is taken from its file name, up to and including the last '/':
    // "maps/town/inn.map" gives "maps/town/".
    if (!newMap_) {
        const QString open = s_.mapName();
        folder = open.left(open.lastIndexOf('/') + 1);
    }
    path_->setText(folder + name_->text() + QStringLiteral(".map"));
}

void MapSettingsDialog::Limit(MapSizeBox box) {
    // The box is mapped to its index: Levels 0, X 1, Y 2.
    const int k = box == MapSizeBox::Levels ? 0 : (box == MapSizeBox::X ? 1 : 2);
    const int v = LimitMapSize(box, boxes_[k]->text().toStdString(), repeat_->isChecked());
    size_[size_t(k)] = v;
    // The box is rewritten only when the clamped value differs from what it shows.
    if (boxes_[k]->text() != QString::number(v)) boxes_[k]->setText(QString::number(v));
}

void MapSettingsDialog::PickSheet(int kind) {
    const QString folder = QDir(QString::fromStdString(s_.projectFolder())).filePath(QString::fromLatin1(kSheetFolders[kind]));
    const QString chosen = s_.ask().OpenFile(QString::fromLatin1(kSheetGroups[kind]), folder, QStringLiteral("*.bmp"));
    // An empty answer means the author cancelled.
    if (chosen.isEmpty()) return;
    // The map names a sheet of its folder: a picture elsewhere would not be found.
    const QFileInfo f(chosen);
    // Folders are compared by canonical path, so a link or a "..". in either path does not cause a
    // false mismatch.
    if (f.absoluteDir().canonicalPath() != QDir(folder).canonicalPath() || !f.exists()) {
        s_.ask().Inform(QString::fromLatin1(kSheetGroups[kind]),
                        QStringLiteral("A képnek a projekt ") + QString::fromLatin1(kSheetFolders[kind]) +
                            QStringLiteral(" mappájában kell lennie: ") + folder);
        return;
    }
    // Only the file name, in CP1250, goes into the copy; the map itself is unchanged until OK.
    Sheet(copy_, kind).set(Utf8ToCp1250(f.fileName().toStdString()));
    FillSheets();
}

// ---- OK and cancel --------------------------------------------------------------------------

void MapSettingsDialog::Ok() {
    // Clicking OK leaves the box that had the focus, and takes what was
    // typed but not yet left; a box not touched keeps its size.
    for (int k = 0; k < 3; ++k)
        if (boxes_[k] == focusWidget() || boxes_[k]->text() != QString::number(size_[size_t(k)])) Limit(kBoxes[k]);
    QString why;
    const QString title = QStringLiteral("Térkép beállítások");
    if (newMap_) {
        // If the map cannot be made, the reason is shown and the dialog stays open.
        if (!s_.CreateMap(folder_, name_->text(), size_, repeat_->isChecked(), copy_, why)) {
            s_.ask().Inform(title, QStringLiteral("Az új térkép nem készült el: ") + why);
            return;
        }
        accept();
        return;
    }
    MapSettings now;
    int z, x, y;
    bool r;
    // If the open map has gone meanwhile, the dialog closes as a cancel.
    if (!s_.MapRecord(now, z, x, y, r)) {
        reject();
        return;
    }
    // What changes is gathered before the file moves: the move tells the windows
    // that the map has a new name, and this dialog refills from the map then.
    MapSettingsChange c;
    // The size goes into the step only when a size or the repeat flag changed. The repeat flag is
    // always copied.
    if (size_ != std::array<int, 3>{z, x, y} || repeat_->isChecked() != r) c.size = size_;
    c.repeating = repeat_->isChecked();
    int lastSheet = -1;
    // Only sheets that differ from the map's go into the step. lastSheet keeps the highest such
    // kind, so that sheet is shown afterwards.
    for (int k = 0; k < 3; ++k)
        if (Sheet(copy_, k).str() != Sheet(now, k).str()) {
            c.sheets[size_t(k)] = Sheet(copy_, k).str();
            lastSheet = k;
        }
    const QString before = s_.mapName();
    const QString file = before.mid(before.lastIndexOf('/') + 1);
    const bool renamed = name_->text() + QStringLiteral(".map") != file;
    // The rename comes before the push, and a failed rename stops here with nothing pushed.
    if (renamed && !s_.RenameOpenMap(name_->text(), why)) {
        s_.ask().Inform(title, QStringLiteral("A térkép átnevezése nem sikerült: ") + why);
        return;
    }
    // The note names the step as one whose rename cannot be undone.
    if (renamed) c.note = Hu(" (az átnevezés nem vonható vissza)");
    // When nothing changed, the step is empty and no step is pushed. A refused push shows the undo
    // stack's last error and leaves the dialog open.
    if (!c.empty() && !s_.map().push(std::make_unique<EditMapSettings>(s_.map(), c))) {
        s_.ask().Inform(title, Utf(s_.map().stack().lastError()));
        return;
    }
    if (lastSheet >= 0) s_.ShowSheet(lastSheet);
    if (renamed)
        emit s_.status(QStringLiteral("A térkép új neve: ") + s_.mapName() +
                       QStringLiteral(" (a fájl átnevezése nem vonható vissza)"));
    accept();
}

void MapSettingsDialog::Finish() { newMap_ = false; }

// A change of size refills only the size boxes and the repeat flag, and a change of sheets only
// the previews. Any other setting, and any change while the dialog is hidden or in new-map mode,
// is ignored.
void MapSettingsDialog::settingChanged(MapSetting what) {
    // An undo of the step shows here by itself.
    if (!isVisible() || newMap_) return;
    if (what == MapSetting::Size) FillFromMap(true, false, false);
    if (what == MapSetting::Sheets) FillFromMap(false, true, false);
}

}  // namespace rw

#include "moc_MapSettingsDialog.cpp"
