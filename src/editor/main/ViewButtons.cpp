/*
 * Lays out the picture buttons above the 3D view and a row of plain buttons under it, and routes
 * their clicks to the session's tools, to its sheet and mode changes, or to dialogs. Most dialogs
 * are made on the first click and kept in member pointers. The database editors are instead found
 * again as direct children of the main window. The map tree opens once, when the window has shown
 * and the session is in editor mode; both an event filter and the modeChanged signal try it.
 * Refresh redraws the sheet and event-mode pictures on each toolsChanged notice.
 */
#include "editor/main/ViewButtons.h"

#include <QEvent>
#include <QPushButton>
#include <QToolButton>

#include "editor/dialogs/AnimEditor.h"
#include "editor/dialogs/GotoCreator.h"
#include "editor/dialogs/HeroEditor.h"
#include "editor/dialogs/ItemEditor.h"
#include "editor/dialogs/MapSettingsDialog.h"
#include "editor/dialogs/MapTreeWindow.h"
#include "editor/dialogs/MusicDialog.h"
#include "editor/dialogs/NamingDialog.h"
#include "editor/dialogs/ScreenToneDialog.h"
#include "editor/dialogs/SkyBoxDialog.h"
#include "editor/main/EditorSession.h"
#include "editor/widgets/EditorWidgets.h"

namespace rw {

namespace {

// The database editors: one of each, made on first use over the main window.
template <class Dialog>
void OpenDatabaseDialog(EditorSession& s, QWidget* client) {
    // Looking up Dialog among the main window's direct children finds one made by an earlier call,
    // so repeated clicks reuse a single instance per dialog type.
    QWidget* main = client->window();
    auto* d = main->findChild<Dialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!d) d = new Dialog(s, main);
    d->Open();
}

}  // namespace

// Parented to the client, so it is deleted with it; client_ is kept for the event filter and for
// reaching the main window later.
ViewButtons::ViewButtons(EditorSession& s, QWidget* client) : QObject(client), s_(s), client_(client) {
    BuildPictures(client);
    BuildRow(client);
    connect(&s_, &EditorSession::toolsChanged, this, &ViewButtons::Refresh);
    // The editor starts with the map tree beside its window: once both the
    // window shows and the session has started, whichever comes last.
    client->installEventFilter(this);
    connect(&s_, &EditorSession::modeChanged, this, [this](bool editor) {
        if (editor) OpenTreeAtStart();
    });
}

bool ViewButtons::eventFilter(QObject* watched, QEvent* e) {
    // Only the client's Show event is acted on; every event still goes on to the base filter,
    // which lets it through.
    if (watched == client_ && e->type() == QEvent::Show) OpenTreeAtStart();
    return QObject::eventFilter(watched, e);
}

void ViewButtons::OpenTreeAtStart() {
    // Every guard must hold. Once the tree exists, the first check stops each later Show or mode
    // change from opening it again.
    if (mapTree_ || !s_.started() || !s_.editorMode() || !client_->isVisible()) return;
    MakeMapWindows();
    mapTree_->Open();
}

void ViewButtons::MakeMapWindows() {
    if (mapTree_) return;
    QWidget* main = client_->window();
    mapSettings_ = new MapSettingsDialog(s_, main);
    mapTree_ = new MapTreeWindow(s_, *mapSettings_, main);
    const QRect r = main->frameGeometry();
    // The tree goes 8 pixels to the right of the main window's frame, level with its top.
    mapTree_->move(r.right() + 8, r.top());
}

void ViewButtons::BuildPictures(QWidget* client) {
    struct Pic { const char* name; const char* hint; int picture; };
    const Pic pics[] = {
        {"loadchips", "Chipset betöltése", 0}, {"loadchars", "Charset betöltése", 2},
        {"loadanims", "Charset betöltése", 12}, {"EvenButton", "Event szerkesztő mód", 4},
        {"switchbutton", "Kapcsolók és változók elnevezése", 16},
        {"Image2", "Panoráma beállítások", 17}, {"Image3", "Térképfa", 18},
        {"Image4", "Térképfa", 16},
    };
    // Eight buttons sit 32 pixels apart from x = 312 along y = 12. An index in made is the same
    // index in pics, which the connects below use: 6 is the tree, 7 the map settings, 5 the
    // panorama, 4 naming, 3 event mode, and 0 to 2 the sheets.
    int x = 312;
    std::vector<QToolButton*> made;
    for (const Pic& p : pics) {
        auto* b = PictureButton(client, p.name, QString::fromUtf8(p.hint), p.picture);
        b->move(x, 12);
        x += 32;
        made.push_back(b);
    }
    // The map tree and the open map's settings.
    connect(made[6], &QToolButton::clicked, this, [this] {
        MakeMapWindows();
        mapTree_->Open();
    });
    connect(made[7], &QToolButton::clicked, this, [this] {
        MakeMapWindows();
        mapSettings_->OpenForMap();
    });
    for (int k = 0; k < 3; ++k) {
        // Sheet k is the k-th button, so ShowSheet and Refresh's comparison with t.sheet share the
        // numbers 0 to 2.
        sheets_[k] = made[size_t(k)];
        connect(sheets_[k], &QToolButton::clicked, this, [this, k] {
            s_.ShowSheet(k);
            if (k != 2) return;
            // The animation sheet opens the animation editor over the view
            // (unless the event window or the naming dialog shows).
            // Animations are camera-facing rectangles.
            if (!animEditor_) animEditor_ = new AnimEditor(s_, client_->window());
            // findChild returns null when the main window has no widget named DXDraw1, and Open
            // receives that as it is.
            animEditor_->Open(client_->window()->findChild<QWidget*>(QStringLiteral("DXDraw1")));
            // ShapeClick takes an item index, hence the minus one; Refresh then selects that same
            // item.
            s_.EditTools([](ToolState& t) { t.ShapeClick(ShapeCameraRect - 1); });
        });
    }
    // The panorama dialog, modal over the main window.
    connect(made[5], &QToolButton::clicked, this, [this, client] {
        if (!skyBox_) skyBox_ = new SkyBoxDialog(s_, client->window());
        // exec blocks until the dialog closes.
        skyBox_->exec();
    });
    // The naming dialog; not while the animation editor shows.
    connect(made[4], &QToolButton::clicked, this, [this, client] {
        if (s_.started() && !s_.tools().panels.animEditorShown) OpenDatabaseDialog<NamingDialog>(s_, client);
    });
    eventMode_ = made[3];
    connect(eventMode_, &QToolButton::clicked, this, [this] { s_.EditTools([](ToolState& t) { t.ToggleEventMode(); }); });
}

// Buttons fill the row from left to right. Each takes width w at x_, then x_ grows by w + 4, so
// with the default 52 the first two sit at 312 and 368.
QPushButton* ViewButtons::Next(QWidget* client, const char* name, const QString& caption, int w) {
    auto* b = new QPushButton(caption, client);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x_, 536, w, 24);
    b->setFocusPolicy(Qt::NoFocus);
    x_ += w + 4;
    // FollowView moves only what is in row_, so every row button must be made through here.
    row_.push_back(b);
    return b;
}

void ViewButtons::BuildRow(QWidget* c) {
    connect(Next(c, "Button1", QStringLiteral("gom")), &QPushButton::clicked, this, [this, c] {
        if (!goto_) goto_ = new GotoCreator(s_, c->window());
        ShowWindow(goto_);
    });
    connect(Next(c, "FloodButton", QStringLiteral("Flood")), &QPushButton::clicked, this,
            [this] { s_.EditTools([](ToolState& t) { t.Flood(); }); });
    connect(Next(c, "Button5", QStringLiteral("item")), &QPushButton::clicked, this,
            [this, c] { OpenDatabaseDialog<ItemEditor>(s_, c); });
    connect(Next(c, "Button4", QStringLiteral("hero")), &QPushButton::clicked, this,
            [this, c] { OpenDatabaseDialog<HeroEditor>(s_, c); });
    connect(Next(c, "Button9", QStringLiteral("Fényerő")), &QPushButton::clicked, this, [this, c] {
        if (!tone_) tone_ = new ScreenToneDialog(s_, c->window());
        ShowWindow(tone_);
    });
    // The play test of the map as it is in memory; the editor does not come
    // back until the program starts again.
    connect(Next(c, "Button11", QStringLiteral("RunEvents"), 70), &QPushButton::clicked, this,
            [this] { s_.LeaveEditor(true, QStringLiteral("RunEvents")); });
    connect(Next(c, "Button2", QStringLiteral("Button2")), &QPushButton::clicked, this, [this] { s_.StartCellAnimation(); });
    connect(Next(c, "Button10", QStringLiteral("bgm")), &QPushButton::clicked, this, [this, c] {
        if (!music_) music_ = new MusicDialog(s_, c->window());
        ShowWindow(music_);
    });
    // An extra 8-pixel gap sets the camera buttons apart from the rest.
    x_ += 8;
    connect(Next(c, "forg_l", QStringLiteral("<-"), 30), &QPushButton::clicked, this,
            [this] { s_.EditTools([](ToolState& t) { t.TurnCamera(-1); }); });
    connect(Next(c, "forg_r", QStringLiteral("->"), 30), &QPushButton::clicked, this,
            [this] { s_.EditTools([](ToolState& t) { t.TurnCamera(1); }); });
    connect(Next(c, "forg_f", QStringLiteral("Fel"), 36), &QPushButton::clicked, this,
            [this] { s_.EditTools([](ToolState& t) { t.RaiseCamera(); }); });
    connect(Next(c, "forg_d", QStringLiteral("Le"), 36), &QPushButton::clicked, this,
            [this] { s_.EditTools([](ToolState& t) { t.LowerCamera(); }); });
}

void ViewButtons::ShowWindow(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

void ViewButtons::FollowView(int y) {
    // Only the vertical position changes; each button keeps the x that Next gave it.
    for (QWidget* b : row_) b->move(b->x(), y);
}

void ViewButtons::Refresh() {
    // Nothing to show before the session starts.
    if (!s_.started()) return;
    const ToolState& t = s_.tools();
    eventMode_->setIcon(QIcon(ToolPicture(t.eventMode ? 5 : 4)));
    // on[k] and off[k] are the pictures for sheet k when it is, or is not, the current sheet.
    const int on[3] = {1, 3, 13}, off[3] = {0, 2, 12};
    for (int k = 0; k < 3; ++k) sheets_[k]->setIcon(QIcon(ToolPicture(t.sheet == k ? on[k] : off[k])));
}

}  // namespace rw

#include "moc_ViewButtons.cpp"
