/*
 * Builds the editor's main window around a GL view widget, lays out fixed-geometry controls, and
 * later, in Attach, connects them to a MapDocument, a ToolState and an undo stack over the
 * runtime's TForm1. Widget handlers call into the ToolState and then RefreshFromTools copies tool
 * state back into the widgets, so the tools remain the single source of truth. Keys and view mouse
 * events reach the runtime through an application-wide event filter. Every call into the runtime
 * that may draw goes through WithGl so the GL context is current. Until Attach runs, form_ and
 * tools_ are null and nearly every handler returns early.
 */
#include "editor/EditorWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QUndoCommand>
#include <QUndoStack>

#include "common/Text.h"
#include "edit/MapDocument.h"
#include "edit/PlayTest.h"
#include "edit/ToolState.h"
#include "editor/UndoAdapter.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "editor/EditorWidgets.h"
#include "editor/PlayWindow.h"
#include "render/Render.h"
#include <map>

namespace rw {

namespace {

// Runtime strings are CP1250 bytes; they are converted through UTF-8 before being shown in the
// title or in dialogs.
QString Utf(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }

// The desktop's questions: message boxes and the file dialog.
class DialogAsk : public IAsk {
public:
    explicit DialogAsk(QWidget* parent) : parent_(parent) {}
    // Save maps to Yes and Discard to No; any other button maps to Cancel, which MayClose treats
    // as staying open.
    Answer Question(const QString& title, const QString& text) override {
        const auto r = QMessageBox::question(parent_, title, text,
                                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        return r == QMessageBox::Save ? Yes : (r == QMessageBox::Discard ? No : Cancel);
    }
    QString OpenFile(const QString& title, const QString& folder, const QString& filter) override {
        return QFileDialog::getOpenFileName(parent_, title, folder, filter);
    }
    void Inform(const QString& title, const QString& text) override {
        QMessageBox::information(parent_, title, text);
    }

private:
    QWidget* parent_;
};

// Indexed by sheet kind (0 chipset, 1 charset, 2 animation), the same order ShowSheet and
// RefreshPicker use; callers check that kind is 0..2 before indexing.
const char* const kSheetFolders[3] = {"chipset/", "charset/", "animation/"};

}  // namespace

// With no IAsk supplied, the window owns a DialogAsk parented to itself, so tests can pass their
// own answers instead of real dialogs.
EditorWindow::EditorWindow(QWidget* view, IAsk* ask) : view_(view), ask_(ask) {
    if (!ask_) {
        ownAsk_ = std::make_unique<DialogAsk>(this);
        ask_ = ownAsk_.get();
    }
    setObjectName(QStringLiteral("TForm1"));
    BuildWidgets();
    // BuildMenus creates the still-empty edit menu that Attach fills later, so Attach must only be
    // called after construction.
    BuildMenus();
    RefreshTitle();
    // The main window sees the keys before its controls.
    qApp->installEventFilter(this);
}

// The form's cursor pointer is cleared only while it still points at this window's tools, so the
// runtime never keeps a pointer to the ToolState destroyed with the window.
EditorWindow::~EditorWindow() {
    if (form_ && form_->editorCursor == tools_.get()) form_->editorCursor = nullptr;
}

// Before Attach there is no callback, and f runs without making any context current.
void EditorWindow::WithGl(const std::function<void()>& f) {
    if (makeCurrent_) makeCurrent_();
    f();
}

// The order matters: the document wraps form.world, the tools are built on the document and
// camera, and the undo adapter on the document's stack. Attach needs editMenu_ from BuildMenus and
// the sliders from BuildWidgets.
void EditorWindow::Attach(TForm1& form, std::function<void()> makeCurrent) {
    form_ = &form;
    makeCurrent_ = std::move(makeCurrent);
    doc_ = std::make_unique<MapDocument>(form.world);
    tools_ = std::make_unique<ToolState>(*doc_, nullptr, form.camera);
    tools_->listener = this;
    form.editorCursor = tools_.get();
    undo_ = std::make_unique<UndoAdapter>(doc_->stack(), this);
    QUndoStack* u = undo_->stack();
    // Both clean-state and index changes refresh the title, so its star follows every undo, redo
    // and save.
    connect(u, &QUndoStack::cleanChanged, this, [this] { RefreshTitle(); });
    connect(u, &QUndoStack::indexChanged, this, [this] { RefreshTitle(); });
    undoAction_ = u->createUndoAction(this, QStringLiteral("Visszavonás"));
    undoAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    redoAction_ = u->createRedoAction(this, QStringLiteral("Újra"));
    redoAction_->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    editMenu_->addAction(undoAction_);
    editMenu_->addAction(redoAction_);
    // Slider values chosen before Attach are pushed into the tools so both sides start equal; the
    // snapped value SetTrack returns is not applied to the bars here.
    for (int i = 0; i < 3; ++i) tools_->SetTrack(i, track_[i]->value());
    RefreshFromTools();
    RefreshTitle();
}

// ---- widgets ------------------------------------------------------------------

QPushButton* EditorWindow::Button(const char* name, const QString& caption, int x, int y, int w) {
    // Buttons never take focus, so clicking them leaves the keyboard on the view, which drives the
    // camera.
    auto* b = new QPushButton(caption, client_);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, 24);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Appends to any existing tooltip, joined with " - ", so hover help and the extra note both show.
void EditorWindow::NotYet(QWidget* w, const QString& what) {
    w->setToolTip((w->toolTip().isEmpty() ? QString() : w->toolTip() + " - ") + what +
                  QStringLiteral(": ez az ablak még nem készült el"));
}

void EditorWindow::BuildWidgets() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setMinimumSize(973, 573);
    client_->resize(973, 573);
    setCentralWidget(client_);

    // The view is reparented into the client area at 312,48, 640 x 480; this window filters its
    // events to turn clicks into placing.
    view_->setParent(client_);
    view_->setObjectName(QStringLiteral("DXDraw1"));
    view_->setGeometry(312, 48, 640, 480);
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setMouseTracking(true);
    view_->installEventFilter(this);

    // The sheet picker: the sheet unscaled in a scroll box, the mouse layer
    // over it and the two selection markers.
    scroll_ = new QScrollArea(client_);
    scroll_->setObjectName(QStringLiteral("ScrollBox1"));
    scroll_->setGeometry(8, 8, 296, 236);
    sheetBox_ = new QWidget;
    sheetBox_->setObjectName(QStringLiteral("sheetBox"));
    chipsetImg_ = new QLabel(sheetBox_);
    chipsetImg_->setObjectName(QStringLiteral("ChipsetImg"));
    chipsetImg_->move(0, 0);
    onclicker_ = new MouseLayer(sheetBox_);
    onclicker_->setObjectName(QStringLiteral("onclicker"));
    onclicker_->move(0, 0);
    // The upper-left marker draws the tile's top and left edges, the
    // lower-right one its bottom and right edges: on a one-tile selection
    // both show.
    auto marker = [&](const char* name, QColor col) {
        auto* m = new QLabel(sheetBox_);
        m->setObjectName(QString::fromLatin1(name));
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setPen(Qt::NoPen);
        g.setBrush(col);
        if (std::string(name) == "seltop") {
            g.drawRect(0, 0, 16, 3);
            g.drawRect(0, 0, 3, 16);
        } else {
            g.drawRect(0, 13, 16, 3);
            g.drawRect(13, 0, 3, 16);
        }
        g.end();
        m->setPixmap(p);
        m->resize(16, 16);
        // Markers let the mouse through, so clicks under them still reach onclicker_.
        m->setAttribute(Qt::WA_TransparentForMouseEvents);
        m->hide();
        return m;
    };
    seltop_ = marker("seltop", QColor(255, 255, 0));
    selbottom_ = marker("selbottom", QColor(255, 64, 64));
    // A 16 x 16 box stands in until RefreshPicker loads a sheet.
    sheetBox_->resize(16, 16);
    scroll_->setWidget(sheetBox_);
    // Positions are in sheet pixels within sheetBox_; the tools turn them into tiles, and the
    // refresh moves the markers.
    onclicker_->onDown = [this](Qt::MouseButton, QPoint p) {
        if (!tools_) return;
        tools_->SheetMouseDown(p.x(), p.y());
        RefreshFromTools();
    };
    onclicker_->onMove = [this](QPoint p) {
        if (!tools_) return;
        tools_->SheetMouseMove(p.x(), p.y());
        RefreshFromTools();
    };
    onclicker_->onUp = [this](Qt::MouseButton b, QPoint p) {
        if (!tools_) return;
        // A right click dresses the current side and moves on to the next.
        tools_->SheetMouseUp(p.x(), p.y(), b == Qt::RightButton ? MouseButton::Right : MouseButton::Left);
        RefreshFromTools();
    };

    // Seven shapes in two columns; item index i stands for shape i+1, the mapping RefreshFromTools
    // undoes.
    alakzat_ = new RadioGroup(QStringLiteral("alakzat"),
                              {QStringLiteral("Kocka"), QStringLiteral("Téglalap É-D"), QStringLiteral("Téglalap K-NY"),
                               QStringLiteral("Kamera felé néző téglalap"), QStringLiteral("Körbejárható"),
                               QStringLiteral("Karakter"), QStringLiteral("Téglalap keresztben")},
                              2, client_);
    alakzat_->setObjectName(QStringLiteral("alakzat"));
    alakzat_->setGeometry(8, 248, 296, 92);
    alakzat_->onClick = [this] { OnShapeClick(); };

    // The side group starts hidden; RefreshFromTools shows it only for the cube and walk-around
    // shapes.
    kockaoldal_ = new RadioGroup(QStringLiteral("Kocka oldalai "),
                                 {QStringLiteral("Észak"), QStringLiteral("Kelet"), QStringLiteral("Dél"),
                                  QStringLiteral("Nyugat"), QStringLiteral("Teteje"), QStringLiteral("Alja")},
                                 3, client_);
    kockaoldal_->setObjectName(QStringLiteral("kockaoldal"));
    kockaoldal_->setGeometry(8, 344, 296, 60);
    kockaoldal_->onClick = [this] { OnSideClick(); };
    kockaoldal_->setItemIndexQuiet(0);
    kockaoldal_->setVisible(false);

    // Object toggles: the light group, the animation dialog, and the
    // template's blocking, ladder and camera-facing flags.
    auto* objects = new QGroupBox(QStringLiteral("Objektum beállítások "), client_);
    objects->setObjectName(QStringLiteral("GroupBox1"));
    objects->setGeometry(8, 408, 296, 52);
    struct Toggle { const char* name; const char* hint; int picture; };
    const Toggle toggles[] = {
        {"Image1", "Objektum világítás", 14}, {"animbutton", "Objektum animáció", 15},
        {"blokkologomb", "Blokkoló objektum", 6}, {"letragomb", "Létra objektum", 8},
        {"camfixgomb", "Kamera felé nézés", 10},
    };
    // Five toggles 30 px apart starting at x 6 leave tx at 156, so the turn buttons land at 176
    // and 206.
    int tx = 6;
    for (const Toggle& t : toggles) {
        auto* b = PictureButton(objects, t.name, QString::fromUtf8(t.hint), t.picture);
        b->move(tx, 18);
        tx += 30;
        toggle_[std::string(t.name)] = b;
    }
    NotYet(toggle_["animbutton"], QStringLiteral("Animációs párbeszéd"));
    // After each flag flip RefreshToggles redraws the icons from the tools' template, so the icon
    // shows the kept state, not the click.
    connect(toggle_["blokkologomb"], &QToolButton::clicked, this, [this] {
        if (tools_) tools_->ToggleBlocking();
        RefreshToggles();
    });
    connect(toggle_["letragomb"], &QToolButton::clicked, this, [this] {
        if (tools_) tools_->ToggleLadder();
        RefreshToggles();
    });
    connect(toggle_["camfixgomb"], &QToolButton::clicked, this, [this] {
        if (tools_) tools_->ToggleFaceCamera();
        RefreshToggles();
    });
    auto* img5 = PictureButton(objects, "Image5", QStringLiteral("Objektum világítás"), 19);
    img5->move(tx + 20, 18);
    auto* img6 = PictureButton(objects, "Image6", QStringLiteral("Objektum világítás"), 19);
    img6->move(tx + 50, 18);
    // The true/false argument picks the turning direction for the current block.
    connect(img5, &QToolButton::clicked, this, [this] { if (tools_) tools_->TurnBlock(true); });
    connect(img6, &QToolButton::clicked, this, [this] { if (tools_) tools_->TurnBlock(false); });

    // The light group "Világítás": the light colour of placed blocks and
    // events, hidden until "Objektum világítás" shows it.
    auto* lights = new QGroupBox(QStringLiteral("Világítás"), client_);
    // The colour group starts hidden; the "Image1" toggle shows it and its OK button hides it
    // again.
    lights->setGeometry(8, 462, 296, 70);
    lights->hide();
    connect(toggle_["Image1"], &QToolButton::clicked, lights, &QWidget::show);
    const char* tracks[3] = {"trackR", "trackG", "trackB"};
    const char* percs[3] = {"rperc", "gperc", "bperc"};
    const char* names[3] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromLatin1(names[i]), lights);
        l->setGeometry(6, 16 + 17 * i, 40, 16);
        auto* pc = new QLabel(QStringLiteral("0%"), lights);
        pc->setObjectName(QString::fromLatin1(percs[i]));
        pc->setGeometry(200, 16 + 17 * i, 40, 16);
        auto* s = new QSlider(Qt::Horizontal, lights);
        s->setObjectName(QString::fromLatin1(tracks[i]));
        // Each bar runs from -100 to 100 in steps of 5 and is shown as a percentage in the label
        // beside it.
        s->setRange(-100, 100);
        s->setSingleStep(5);
        s->setTickInterval(5);
        s->setValue(0);
        s->setGeometry(46, 16 + 17 * i, 150, 16);
        s->setFocusPolicy(Qt::NoFocus);
        // When SetTrack keeps a different value, setValue re-enters this handler once with that
        // value; since it is then kept unchanged, the second pass does not call setValue again.
        connect(s, &QSlider::valueChanged, this, [this, i, pc](int v) {
            if (tools_) {
                // The bar snaps to what the tools keep (a dead zone around 0).
                const int kept = tools_->SetTrack(i, v);
                if (kept != v) track_[i]->setValue(kept);
                v = kept;
            }
            pc->setText(QString::number(v) + "%");
            // Only the red and green bars hand the keyboard back to the view; the blue bar keeps
            // it.
            if (i < 2) view_->setFocus();
        });
        track_[i] = s;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), lights);
    ok->setGeometry(246, 30, 44, 24);
    ok->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QPushButton::clicked, lights, &QWidget::hide);

    // The checkbox starts checked; each toggle passes its new state to TurnOffMaker inside the GL
    // context and is ignored before Attach.
    maker_ = new QCheckBox(QStringLiteral("maker"), client_);
    maker_->setObjectName(QStringLiteral("CheckBox1"));
    maker_->setChecked(true);
    maker_->setGeometry(8, 540, 80, 20);
    maker_->setFocusPolicy(Qt::NoFocus);
    connect(maker_, &QCheckBox::toggled, this, [this](bool on) {
        if (!form_) return;
        WithGl([&] { form_->TurnOffMaker(on); });
    });

    // Picture buttons.
    struct Pic { const char* name; const char* hint; int picture; };
    const Pic pics[] = {
        {"loadchips", "Chipset betöltése", 0}, {"loadchars", "Charset betöltése", 2},
        {"loadanims", "Charset betöltése", 12}, {"EvenButton", "Event szerkesztő mód", 4},
        {"switchbutton", "Kapcsolók és változók elnevezése", 16}, {"Image2", "Panoráma beállítások", 17},
        {"Image3", "Térképfa", 18}, {"Image4", "Térképfa", 16},
    };
    // Picture buttons run along the top at y 12 from x 312, 32 px apart; byName keeps them only
    // while wiring, and four are kept as members.
    int px = 312;
    std::map<std::string, QToolButton*> byName;
    for (const Pic& p : pics) {
        auto* b = PictureButton(client_, p.name, QString::fromUtf8(p.hint), p.picture);
        b->move(px, 12);
        px += 32;
        byName[p.name] = b;
    }
    loadchips_ = byName["loadchips"];
    loadchars_ = byName["loadchars"];
    loadanims_ = byName["loadanims"];
    evenButton_ = byName["EvenButton"];
    connect(loadchips_, &QToolButton::clicked, this, [this] { ShowSheet(0); });
    connect(loadchars_, &QToolButton::clicked, this, [this] { ShowSheet(1); });
    connect(loadanims_, &QToolButton::clicked, this, [this] {
        ShowSheet(2);
        // Animations are camera-facing rectangles.
        alakzat_->setItemIndex(ShapeCameraRect - 1);
    });
    NotYet(loadanims_, QStringLiteral("Animációszerkesztő"));
    // Event mode lives in the tools; the refresh swaps the event button's icon to match it.
    connect(evenButton_, &QToolButton::clicked, this, [this] {
        if (!tools_) return;
        tools_->ToggleEventMode();
        RefreshToggles();
    });
    NotYet(byName["switchbutton"], QStringLiteral("Kapcsolók"));
    NotYet(byName["Image2"], QStringLiteral("Panoráma"));
    NotYet(byName["Image3"], QStringLiteral("Térképfa"));
    NotYet(byName["Image4"], QStringLiteral("Térképbeállítások"));

    // Plain buttons under the view.
    int bx = 312;
    const int by = 536;
    // Buttons go left to right at y 536, 4 px apart, 52 px wide unless given a width; each is
    // recorded in bottomRow_ so SetSurfaceSize can keep the row under the view.
    auto next = [&](const char* name, const QString& caption, int w = 52) {
        auto* b = Button(name, caption, bx, by, w);
        bx += w + 4;
        bottomRow_.push_back(b);
        return b;
    };
    NotYet(next("Button1", QStringLiteral("gom")), QStringLiteral("Goto"));
    connect(next("FloodButton", QStringLiteral("Flood")), &QPushButton::clicked, this, [this] {
        if (tools_) tools_->Flood();
    });
    NotYet(next("Button5", QStringLiteral("item")), QStringLiteral("Tárgyszerkesztő"));
    NotYet(next("Button4", QStringLiteral("hero")), QStringLiteral("Hősszerkesztő"));
    NotYet(next("Button9", QStringLiteral("Fényerő")), QStringLiteral("Fényerő"));
    connect(next("Button11", QStringLiteral("RunEvents"), 70), &QPushButton::clicked, this, [this] {
        // The play test of the map as it is in memory; the editor does not
        // come back until the program starts again.
        if (!form_ || !doc_ || !form_->editorMode) return;
        // The play test object is created on first use and reused on later clicks.
        if (!playTest_) playTest_ = std::make_unique<PlayTest>();
        WithGl([&] { playTest_->Start(*form_, doc_.get()); });
    });
    connect(next("Button2", QStringLiteral("Button2")), &QPushButton::clicked, this, [this] {
        // Animation 1 on the cell at level 1, x 5, y 5, with no follow-up.
        if (form_ && form_->db) form_->world.StartCellAnimation(form_->db->animations, 1, 5, 5, "1");
    });
    NotYet(next("Button10", QStringLiteral("bgm")), QStringLiteral("Zene"));
    // An extra 8 px gap separates the camera buttons from the others.
    bx += 8;
    // The turn buttons refresh the widgets after turning, while Raise does not.
    connect(next("forg_l", QStringLiteral("<-"), 30), &QPushButton::clicked, this, [this] { Turn(-1); });
    connect(next("forg_r", QStringLiteral("->"), 30), &QPushButton::clicked, this, [this] { Turn(1); });
    connect(next("forg_f", QStringLiteral("Fel"), 36), &QPushButton::clicked, this, [this] { Raise(1); });
    connect(next("forg_d", QStringLiteral("Le"), 36), &QPushButton::clicked, this, [this] { Raise(-1); });
}

void EditorWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("Fájl"));
    file->setObjectName(QStringLiteral("FileMenu"));
    QAction* open = file->addAction(QStringLiteral("Térkép megnyitása"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(open, &QAction::triggered, this, [this] {
        if (!form_) return;
        // Opening another map must not lose this one's unsaved changes.
        if (!MayClose(QStringLiteral("Térkép megnyitása"))) return;
        // The dialog opens in the project's maps folder, converted from CP1250.
        const QString folder = QString::fromStdString(Cp1250ToUtf8(form_->ProjectPath("maps/")));
        const QString path = ask_->OpenFile(QStringLiteral("Térkép megnyitása"), folder, QStringLiteral("Térképek (*.map)"));
        if (path.isEmpty()) return;
        // The dialog gives a path inside or outside "maps/"; only maps inside open.
        QString rel = path;
        // Example: with basePath "/game", the pick "/game/maps/a.map" becomes "maps/a.map", while
        // "/other/a.map" leaves rel empty and only the message shows. A relative path is passed on
        // unchanged, and OpenMap then checks its prefix.
        if (QFileInfo(path).isAbsolute()) {
            const QString root = QFileInfo(QString::fromStdString(Cp1250ToUtf8(form_->basePath))).absoluteFilePath();
            const QString abs = QFileInfo(path).absoluteFilePath();
            rel = abs.startsWith(root + "/") ? abs.mid(root.size() + 1) : QString();
        }
        if (rel.isEmpty() || !OpenMap(rel))
            ask_->Inform(windowTitle(), QStringLiteral("A térkép nem nyitható meg: ") + path);
    });
    QAction* save = file->addAction(QStringLiteral("Mentés"));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(save, &QAction::triggered, this, [this] { Save(); });
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Kilépés"));
    // close() goes through closeEvent, so quitting asks about unsaved changes as well.
    connect(quit, &QAction::triggered, this, [this] { close(); });

    // Undo and redo join when the editing core is attached.
    editMenu_ = menuBar()->addMenu(QStringLiteral("Szerkesztés"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("Súgó"));
    QAction* keys = help->addAction(QStringLiteral("Billentyűk"));
    connect(keys, &QAction::triggered, this, [this] {
        const QString title = QStringLiteral("Billentyűk");
        const QString text = QStringLiteral("Fel nyíl, K, num 8: előre\nLe nyíl, J, num 2: hátra\nBal nyíl, H, num 4: balra\n"
                           "Jobb nyíl, L, num 6: jobbra\nPage Up / Page Down: fel / le egy szintet\n"
                           "Bal egérgomb a nézetben: lerakás, amíg nyomva van\nJobb egérgomb: a kocka visszavétele\n"
                           "Delete: esemény törlése (esemény módban)\nAlt+Enter: teljes képernyő\n"
                           "Ctrl+Z / Ctrl+Y: visszavonás / újra, Ctrl+S: mentés, Ctrl+O: térkép megnyitása");
        ask_->Inform(title, text);
    });
}

// ---- the sheet picker ---------------------------------------------------------

void EditorWindow::ShowSheet(int kind) {
    // Looks up the sheet name from the map settings for the kind, loads it in the GL context, then
    // tells the tools the kind the form reports as shown before refreshing the picker and icons.
    if (!form_ || kind < 0 || kind > 2) return;
    const MapSettings& s = form_->world.settings;
    const std::string name = kind == 0 ? s.chipset.str() : (kind == 1 ? s.charset.str() : s.animation.str());
    WithGl([&] { form_->LoadChipset(name, kind); });
    if (tools_) tools_->SheetShown(form_->currentSheetKind);
    RefreshPicker();
    RefreshToggles();
}

// Runs every frame from Frame, so the image is reloaded only when the shown kind or name changes.
// If the path is empty or the file fails to load, the picker shrinks to an empty 16 x 16 box.
void EditorWindow::RefreshPicker() {
    if (!form_) return;
    const int kind = form_->currentSheetKind;
    if (kind < 0 || kind > 2) return;
    const MapSettings& s = form_->world.settings;
    const std::string name = kind == 0 ? s.chipset.str() : (kind == 1 ? s.charset.str() : s.animation.str());
    if (kind == pickerSheet_ && name == pickerName_) return;
    pickerSheet_ = kind;
    pickerName_ = name;
    const std::string path = form_->ContentPath(kSheetFolders[kind], name);
    QImage img;
    if (!path.empty()) img.load(QString::fromStdString(Cp1250ToUtf8(path)));
    const QSize size = img.isNull() ? QSize(16, 16) : img.size();
    chipsetImg_->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
    chipsetImg_->resize(size);
    onclicker_->resize(size);
    sheetBox_->resize(size);
    // Raising in this order keeps the mouse layer above the picture and the markers above the
    // mouse layer.
    onclicker_->raise();
    seltop_->raise();
    selbottom_->raise();
}

// Tile coordinates are scaled by 16 and offset by the picture's position (0,0 as built), matching
// the 16-pixel marker tiles.
void EditorWindow::RefreshMarkers() {
    if (!tools_) return;
    const TileSelection& s = tools_->sel;
    seltop_->move(16 * s.x1 + chipsetImg_->x(), 16 * s.y1 + chipsetImg_->y());
    selbottom_->move(16 * s.x2 + chipsetImg_->x(), 16 * s.y2 + chipsetImg_->y());
    seltop_->setVisible(tools_->markersVisible);
    selbottom_->setVisible(tools_->markersVisible);
}

// Each pair of pictures swaps on state; the camera-facing icon uses 10 when the flag is set and 11
// when it is not, the reverse order of the other pairs.
void EditorWindow::RefreshToggles() {
    if (!form_ || !tools_) return;
    const int k = tools_->sheet;
    evenButton_->setIcon(QIcon(ToolPicture(tools_->eventMode ? 5 : 4)));
    loadchips_->setIcon(QIcon(ToolPicture(k == 0 ? 1 : 0)));
    loadchars_->setIcon(QIcon(ToolPicture(k == 1 ? 3 : 2)));
    loadanims_->setIcon(QIcon(ToolPicture(k == 2 ? 13 : 12)));
    const Appearance& t = tools_->tmpl;
    toggle_["blokkologomb"]->setIcon(QIcon(ToolPicture(t.blocking ? 7 : 6)));
    toggle_["letragomb"]->setIcon(QIcon(ToolPicture(t.ladder ? 9 : 8)));
    toggle_["camfixgomb"]->setIcon(QIcon(ToolPicture(t.faceCamera ? 10 : 11)));
}

// Shape 1..7 becomes item 0..6, and anything else, such as 0 before the first choice, clears the
// group with -1.
void EditorWindow::RefreshFromTools() {
    if (!tools_) return;
    alakzat_->setItemIndexQuiet(tools_->shape >= 1 && tools_->shape <= 7 ? tools_->shape - 1 : -1);
    kockaoldal_->setItemIndexQuiet(tools_->side);
    kockaoldal_->setVisible(tools_->shape == ShapeCube || tools_->shape == ShapeWalkAround);
    for (int i = 0; i < 3; ++i) {
        // Blocking the slider's signals keeps this copy from re-entering the valueChanged handler
        // and calling SetTrack again.
        QSignalBlocker b(track_[i]);
        track_[i]->setValue(tools_->light[size_t(i)]);
    }
    RefreshPicker();
    RefreshMarkers();
    RefreshToggles();
}

// Focus goes back to the view so the movement keys keep driving the camera after a click on the
// group.
void EditorWindow::OnShapeClick() {
    if (!tools_) return;
    tools_->ShapeClick(alakzat_->itemIndex());
    if (!view_->hasFocus()) view_->setFocus();
    RefreshFromTools();
}

void EditorWindow::OnSideClick() {
    if (!tools_) return;
    tools_->SideClick(kockaoldal_->itemIndex());
    view_->setFocus();
    RefreshFromTools();
}

// Unlike ShowSheet it does not refresh the picker itself; Frame's per-frame RefreshPicker picks up
// the new sheet.
void EditorWindow::sheetRequested(int kind) {
    // Picking a block back shows the sheet it was dressed from.
    if (!form_ || kind < 0 || kind > 2) return;
    const MapSettings& s = form_->world.settings;
    const std::string name = kind == 0 ? s.chipset.str() : (kind == 1 ? s.charset.str() : s.animation.str());
    WithGl([&] { form_->LoadChipset(name, kind); });
    tools_->SheetShown(kind);
}


void EditorWindow::Turn(int step) {
    if (!tools_) return;
    tools_->TurnCamera(step);
    RefreshFromTools();
}

// Raising and lowering leave the widgets as they are, so no refresh follows.
void EditorWindow::Raise(int step) {
    if (!tools_) return;
    if (step > 0) tools_->RaiseCamera();
    else tools_->LowerCamera();
}

// Null until Attach creates the adapter.
QUndoStack* EditorWindow::undoStack() { return undo_ ? undo_->stack() : nullptr; }

// ---- maps and files -------------------------------------------------------------

bool EditorWindow::OpenMap(const QString& relPath) {
    if (!form_) return false;
    QString rel = relPath;
    rel.replace('\\', '/');
    if (!rel.startsWith(QStringLiteral("maps/")) || !rel.endsWith(QStringLiteral(".map"))) return false;
    const std::string cp = Utf8ToCp1250(rel.toStdString());
    const size_t slash = cp.rfind('/');
    MapRef ref{cp.substr(0, slash + 1), cp.substr(slash + 1)};
    if (form_->MapFilePath(ref).empty()) return false;
    bool ok = false;
    WithGl([&] {
        const MapRef before = form_->mapToLoad;
        // On a failed load mapToLoad is restored, so a later load does not pick up the refused
        // map; openMap changes only on success.
        form_->mapToLoad = ref;
        ok = form_->LoadMap();
        if (!ok) form_->mapToLoad = before;
        else form_->openMap = ref;
    });
    if (!ok) return false;
    doc_->setFilePath(form_->MapFilePath(ref));
    // A new map starts clean with an empty history, and Sync brings the Qt undo stack into line
    // with the document's stack.
    doc_->reset();
    undo_->Sync();
    // Loading a map shows its chipset.
    if (form_->currentSheetKind >= 0 && form_->currentSheetKind <= 2) tools_->SheetShown(form_->currentSheetKind);
    // Forcing the cached kind to -1 makes RefreshPicker reload even when the new map names the
    // same sheet.
    pickerSheet_ = -1;
    RefreshPicker();
    RefreshToggles();
    RefreshTitle();
    return true;
}

bool EditorWindow::Save() {
    // Without an open map there is no file to save into, and nothing is attempted.
    if (!form_ || !doc_ || form_->openMap.file.empty()) return false;
    const SaveResult r = doc_->save();
    if (!r.ok) {
        // The map stays unsaved (and the title keeps its star).
        ask_->Inform(windowTitle(), Utf(r.message));
        return false;
    }
    RefreshTitle();
    return true;
}

// Example: folder "maps/", file "a.map" with unsaved edits gives "maps/a.map* - Zirmaland"; with
// no open map only "Zirmaland" shows.
void EditorWindow::RefreshTitle() {
    QString t = QStringLiteral("Zirmaland");
    if (form_ && !form_->openMap.file.empty()) {
        t = Utf(form_->openMap.folder + form_->openMap.file) + (!doc_ || !doc_->isDirty() ? QString() : QStringLiteral("*")) +
            QStringLiteral(" - ") + t;
    }
    setWindowTitle(t);
}

bool EditorWindow::MayClose(const QString& title) {
    // With nothing unsaved, or no open map, the close or open goes ahead without asking.
    if (!form_ || !doc_ || !doc_->isDirty() || form_->openMap.file.empty()) return true;
    const QString text = QStringLiteral("A térkép (") + Utf(form_->openMap.folder + form_->openMap.file) +
                         QStringLiteral(") megváltozott. Mented a változásokat?");
    // Yes or Ok returns the save result, No discards the changes and Cancel keeps the window and
    // map.
    const IAsk::Answer a = ask_->Question(title, text);
    if (a == IAsk::Yes || a == IAsk::Ok) return Save();   // a failed save keeps the window open
    return a == IAsk::No;
}

// The event is ignored while the user keeps the map; closed() is emitted only once the close is
// accepted.
void EditorWindow::closeEvent(QCloseEvent* e) {
    if (!MayClose()) {
        e->ignore();
        return;
    }
    e->accept();
    emit closed();
}

// ---- frames, keys, mouse ------------------------------------------------------------

void EditorWindow::Frame() {
    // The camera step waits until the editor, intro, game, textures and grid are all ready and no
    // game menu is open, but the runtime's timer frame and the hold check run every frame
    // regardless.
    if (!form_ || !tools_) return;
    WithGl([&] {
        const bool ready = form_->editorMode && form_->render->intro.done && form_->gamemenu->gameRunning &&
                           form_->texturesReady && form_->gridReady && !form_->gamemenu->menuOpen;
        if (ready) {
            form_->kameraform->RefreshInput();
            tools_->CameraStep(form_->kameraform->input, TakePressedInput(form_->keys));
        }
        form_->DXTimerTimer();
        if (form_->editorMode) tools_->HoldCheck(form_->MasterTik);
    });
    // The picker refresh is plain Qt work, so it runs outside the GL context.
    RefreshPicker();
}

void EditorWindow::KeyDown(Key k) {
    if (form_) form_->FormKeyDown(k);
}

void EditorWindow::KeyUp(Key k) {
    // The runtime sees the release first; in editor mode Delete then also removes events through
    // the tools.
    if (!form_) return;
    form_->FormKeyUp(k);
    // In event mode the Delete key removes the events at the cursor.
    if (k == Key::Delete && form_->editorMode && tools_) tools_->DeleteKeyUp();
}

// Alt+Enter is taken on press only, and never on auto-repeat, so full screen toggles once per
// press.
bool EditorWindow::HandleKey(QKeyEvent* k) {
    const bool down = k->type() == QEvent::KeyPress;
    if (down && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::AltModifier)) {
        if (form_ && !k->isAutoRepeat()) WithGl([&] { form_->ToggleFullScreen(); });
        return true;
    }
    // Ctrl and Alt combinations are left to the menu shortcuts.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;   // menu shortcuts
    auto lk = LogicalKey(k->key(), k->modifiers());
    if (!lk) return false;
    // Auto-repeats are swallowed but not forwarded, so the runtime sees one down and one up for
    // each held key; keys with no logical mapping pass on to Qt.
    if (!k->isAutoRepeat()) {
        if (down) KeyDown(*lk);
        else KeyUp(*lk);
    }
    return true;
}

void EditorWindow::OnViewMouse(QEvent* e) {
    if (!tools_) return;
    auto* m = static_cast<QMouseEvent*>(e);
    if (e->type() == QEvent::MouseButtonPress) {
        // The middle button maps to Middle, the right to Right and every other button to Left; a
        // release of any button ends the placing.
        const MouseButton b = m->button() == Qt::RightButton
                                  ? MouseButton::Right
                                  : (m->button() == Qt::MiddleButton ? MouseButton::Middle : MouseButton::Left);
        tools_->ViewMouseDown(b);
    } else if (e->type() == QEvent::MouseButtonRelease) {
        tools_->ViewMouseUp();
    }
    RefreshFromTools();
}

bool EditorWindow::eventFilter(QObject* o, QEvent* e) {
    // View mouse events are handled and then passed on (false), so the view still receives them.
    if (o == view_) {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
                OnViewMouse(e);
                return false;
            case QEvent::MouseMove:
            case QEvent::Enter:
                // The view takes the keyboard when the mouse is over it.
                if (!view_->hasFocus()) view_->setFocus();
                return false;
            default:
                break;
        }
    }
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(o);
        // Only key events from widgets inside this window are taken, so dialogs and other windows
        // keep their keys.
        if (w && w->window() == this && HandleKey(static_cast<QKeyEvent*>(e))) return true;
    }
    return QMainWindow::eventFilter(o, e);
}

// ---- IWindow --------------------------------------------------------------------

void EditorWindow::ApplyMode(bool editor) {
    // Leaving editor mode: the view fills an 800 x 600 client area and the
    // editor controls are disabled for good.
    if (editor) return;
    // Only the client's direct children are disabled; controls inside group boxes follow their
    // disabled parent.
    if (onSurfaceSize) onSurfaceSize(800, 600);
    for (QWidget* w : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != view_) w->setEnabled(false);
    client_->setFixedSize(800, 600);
    view_->setGeometry(0, 0, 800, 600);
    view_->raise();
}

void EditorWindow::SetFullScreen(bool on) {
    if (on) showFullScreen();
    else showNormal();
    view_->setFocus();
}

// Example: a height of 480 moves the bottom row to y 536, where BuildWidgets first placed it.
void EditorWindow::SetSurfaceSize(int width, int height) {
    if (onSurfaceSize) onSurfaceSize(width, height);
    if (form_ && form_->editorMode) {
        // Outside editor mode the full-window layout from ApplyMode stays as it is.
        view_->setGeometry(312, 48, width, height);
        // The buttons under the view stay under it.
        for (QWidget* b : bottomRow_) b->move(b->x(), 48 + height + 8);
    }
}

// The base handler runs first, so the client area already has its new size when it is passed to
// FormResize.
void EditorWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The view grows with the window (FormResize).
    if (form_ && form_->editorMode && client_)
        WithGl([&] { form_->FormResize(client_->width(), client_->height()); });
}

}  // namespace rw

#include "moc_EditorWindow.cpp"
