/*
 * Builds the tool panel's widgets on the client widget and ties each one to the session. Clicks go
 * through EditorSession::EditTools into ToolState, and every toolsChanged notice runs Refresh,
 * which copies the tool state back onto the widgets with their signals held. The constructor's
 * order matters: BuildLights connects to the "Image1" button that BuildToggles puts into toggle_.
 * Refresh does nothing until the session has started. After shape, side and red or green slider
 * changes, focus goes back to the 3D view passed in as view.
 */
#include "editor/main/ToolPanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <iterator>

#include "editor/dialogs/AnimDialog.h"
#include "editor/main/EditorSession.h"
#include "editor/widgets/EditorWidgets.h"

namespace rw {

namespace {

// Item order is the radio group's order: item i stands for stored shape i + 1, a mapping that
// Refresh relies on.
const char* const kShapes[] = {"Kocka", "Téglalap É-D", "Téglalap K-NY", "Kamera felé néző téglalap",
                               "Körbejárható", "Karakter", "Téglalap keresztben"};
const char* const kSides[] = {"Észak", "Kelet", "Dél", "Nyugat", "Teteje", "Alja"};

// Turns the first n UTF-8 names into list items; n must not exceed the table's length, and the
// callers pass 7 and 6 for the two tables above.
QStringList Items(const char* const* names, int n) {
    QStringList l;
    for (int i = 0; i < n; ++i) l << QString::fromUtf8(names[i]);
    return l;
}

}  // namespace

// Out-of-range input gives "-": item 7 or -1 returns "-", while item 0 returns "Kocka".
const char* ShapeItemName(int item) { return item >= 0 && item < int(std::size(kShapes)) ? kShapes[item] : "-"; }
const char* SideName(int side) { return side >= 0 && side < int(std::size(kSides)) ? kSides[side] : "-"; }

// The client widget is the parent, so Qt deletes the panel with it; the toolsChanged connection
// comes last, after every widget Refresh touches exists.
ToolPanel::ToolPanel(EditorSession& s, QWidget* client, QWidget* view) : QObject(client), s_(s), view_(view) {
    BuildGroups(client);
    BuildToggles(client);
    BuildLights(client);
    maker_ = new QCheckBox(QStringLiteral("maker"), client);
    maker_->setObjectName(QStringLiteral("CheckBox1"));
    maker_->setChecked(true);
    maker_->setGeometry(8, 540, 80, 20);
    maker_->setFocusPolicy(Qt::NoFocus);
    // When LeaveEditor refuses, the box is re-checked under a QSignalBlocker so this lambda does
    // not run again for its own setChecked call.
    connect(maker_, &QCheckBox::toggled, this, [this](bool on) {
        // Cleared: play mode, after unsaved changes were offered for saving.
        if (on || s_.LeaveEditor(false, QStringLiteral("maker"))) return;
        QSignalBlocker b(maker_);
        maker_->setChecked(true);
    });
    connect(&s_, &EditorSession::toolsChanged, this, &ToolPanel::Refresh);
}

void ToolPanel::BuildGroups(QWidget* client) {
    // Seven items in two columns; the clicked item index goes to ShapeClick unchanged, and Refresh
    // maps the stored shape back to an item.
    shape_ = new RadioGroup(QStringLiteral("alakzat"), Items(kShapes, 7), 2, client);
    shape_->setObjectName(QStringLiteral("alakzat"));
    shape_->setGeometry(8, 248, 296, 92);
    shape_->onClick = [this] {
        s_.EditTools([&](ToolState& t) { t.ShapeClick(shape_->itemIndex()); });
        if (!view_->hasFocus()) view_->setFocus();
    };
    // Six sides in three columns, starting on the first side and hidden; Refresh shows the group
    // only for ShapeCube and ShapeWalkAround.
    side_ = new RadioGroup(QStringLiteral("Kocka oldalai "), Items(kSides, 6), 3, client);
    side_->setObjectName(QStringLiteral("kockaoldal"));
    side_->setGeometry(8, 344, 296, 60);
    side_->onClick = [this] {
        s_.EditTools([&](ToolState& t) { t.SideClick(side_->itemIndex()); });
        view_->setFocus();
    };
    side_->setItemIndexQuiet(0);
    side_->setVisible(false);
}

void ToolPanel::BuildToggles(QWidget* client) {
    // The light group, the animation dialog, and the template's blocking,
    // ladder and camera-facing flags.
    auto* objects = new QGroupBox(QStringLiteral("Objektum beállítások "), client);
    objects->setObjectName(QStringLiteral("GroupBox1"));
    objects->setGeometry(8, 408, 296, 52);
    struct Toggle { const char* name; const char* hint; int picture; };
    const Toggle toggles[] = {
        {"Image1", "Objektum világítás", 14}, {"animbutton", "Objektum animáció", 15},
        {"blokkologomb", "Blokkoló objektum", 6}, {"letragomb", "Létra objektum", 8},
        {"camfixgomb", "Kamera felé nézés", 10},
    };
    // The buttons sit 30 pixels apart from x = 6 (6, 36, 66, 96, 126), which leaves x at 156 for
    // the two turn buttons placed after the loop.
    int x = 6;
    for (const Toggle& t : toggles) {
        auto* b = PictureButton(objects, t.name, QString::fromUtf8(t.hint), t.picture);
        b->move(x, 18);
        x += 30;
        // Keyed by object name; BuildLights, the connects below and Refresh look buttons up here,
        // so renaming an entry means changing every lookup.
        toggle_[t.name] = b;
    }
    connect(toggle_["animbutton"], &QToolButton::clicked, this, [this] {
        QWidget* b = toggle_["animbutton"];
        // The dialog opens 4 pixels below the button's lower edge, in global coordinates.
        s_.animDialog().ShowAt(b->mapToGlobal(QPoint(0, b->height() + 4)));
    });
    connect(toggle_["blokkologomb"], &QToolButton::clicked, this, [this] { s_.EditTools([](ToolState& t) { t.ToggleBlocking(); }); });
    connect(toggle_["letragomb"], &QToolButton::clicked, this, [this] { s_.EditTools([](ToolState& t) { t.ToggleLadder(); }); });
    connect(toggle_["camfixgomb"], &QToolButton::clicked, this, [this] { s_.EditTools([](ToolState& t) { t.ToggleFaceCamera(); }); });
    // Placed at x + 20 and x + 50, that is 176 and 206; they pass true and false to TurnBlock.
    auto* img5 = PictureButton(objects, "Image5", QStringLiteral("Objektum világítás"), 19);
    img5->move(x + 20, 18);
    auto* img6 = PictureButton(objects, "Image6", QStringLiteral("Objektum világítás"), 19);
    img6->move(x + 50, 18);
    connect(img5, &QToolButton::clicked, this, [this] { s_.EditTools([](ToolState& t) { t.TurnBlock(true); }); });
    connect(img6, &QToolButton::clicked, this, [this] { s_.EditTools([](ToolState& t) { t.TurnBlock(false); }); });
}

void ToolPanel::BuildLights(QWidget* client) {
    // The light colour of placed blocks and events, hidden until
    // "Objektum világítás" shows it.
    auto* lights = new QGroupBox(QStringLiteral("Világítás"), client);
    lights->setGeometry(8, 462, 296, 70);
    lights->hide();
    // toggle_["Image1"] must already exist here, so BuildToggles has to run before this.
    connect(toggle_["Image1"], &QToolButton::clicked, lights, &QWidget::show);
    const char* tracks[3] = {"trackR", "trackG", "trackB"};
    const char* percs[3] = {"rperc", "gperc", "bperc"};
    const char* names[3] = {"Red", "Green", "Blue"};
    // Three rows 17 pixels apart, at y 16, 33 and 50, one for each channel i = 0, 1, 2; the same i
    // indexes track_, percent_ and the tools' light array.
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromLatin1(names[i]), lights);
        l->setGeometry(6, 16 + 17 * i, 40, 16);
        percent_[i] = new QLabel(QStringLiteral("0%"), lights);
        percent_[i]->setObjectName(QString::fromLatin1(percs[i]));
        percent_[i]->setGeometry(200, 16 + 17 * i, 40, 16);
        auto* s = new QSlider(Qt::Horizontal, lights);
        s->setObjectName(QString::fromLatin1(tracks[i]));
        // The bar spans -100 to 100 in steps of 5; the label prints the tools' value followed by a
        // percent sign.
        s->setRange(-100, 100);
        s->setSingleStep(5);
        s->setTickInterval(5);
        s->setGeometry(46, 16 + 17 * i, 150, 16);
        s->setFocusPolicy(Qt::NoFocus);
        track_[i] = s;
        connect(s, &QSlider::valueChanged, this, [this, i](int v) {
            // The bar snaps to what the tools keep (a dead zone around 0);
            // the label follows from the tools notice.
            s_.EditTools([&](ToolState& t) { t.SetTrack(i, v); });
            // Refresh writes the snapped value back under a QSignalBlocker, so setting the bar
            // does not re-enter this lambda.
            Refresh();
            // Only the red and green bars give focus back to the view.
            if (i < 2) view_->setFocus();
        });
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), lights);
    ok->setGeometry(246, 30, 44, 24);
    ok->setFocusPolicy(Qt::NoFocus);
    // OK only hides the group; the values already went to the tools while the bars moved.
    connect(ok, &QPushButton::clicked, lights, &QWidget::hide);
}

void ToolPanel::Refresh() {
    // Before the session starts there is no tool state to show.
    if (!s_.started()) return;
    const ToolState& t = s_.tools();
    // Stored shapes 1 to 7 map to items 0 to 6 (shape 3 selects item 2); any other value selects
    // no item.
    shape_->setItemIndexQuiet(t.shape >= 1 && t.shape <= 7 ? t.shape - 1 : -1);
    side_->setItemIndexQuiet(t.side);
    side_->setVisible(t.shape == ShapeCube || t.shape == ShapeWalkAround);
    for (int i = 0; i < 3; ++i) {
        QSignalBlocker b(track_[i]);
        track_[i]->setValue(t.light[size_t(i)]);
        percent_[i]->setText(QString::number(t.light[size_t(i)]) + "%");
    }
    // Each template flag picks one of two pictures for its button.
    toggle_["blokkologomb"]->setIcon(QIcon(ToolPicture(t.tmpl.blocking ? 7 : 6)));
    toggle_["letragomb"]->setIcon(QIcon(ToolPicture(t.tmpl.ladder ? 9 : 8)));
    toggle_["camfixgomb"]->setIcon(QIcon(ToolPicture(t.tmpl.faceCamera ? 10 : 11)));
}

}  // namespace rw

#include "moc_ToolPanel.cpp"
