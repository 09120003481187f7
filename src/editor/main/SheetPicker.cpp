/*
 * Builds the tile-sheet picker in the window's client area and passes mouse actions on the sheet
 * to the session's tool state. The mouse layer lies over the sheet image in a box inside the
 * scroll area, and presses, moves and releases reach the tools through EditTools as pixel
 * coordinates in the sheet. sheetChanged triggers Reload, which loads the shown sheet's picture
 * and sizes the image, layer and box to it. toolsChanged triggers Markers, which places the two
 * markers from the tool selection in 16-pixel tile steps.
 */
#include "editor/main/SheetPicker.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>

#include "editor/main/EditorSession.h"
#include "editor/widgets/EditorWidgets.h"

namespace rw {

namespace {

// The upper-left marker draws the tile's top and left edges, the lower-right
// one its bottom and right edges: on a one-tile selection both show.
QLabel* Marker(QWidget* parent, const char* name, QColor col, bool upperLeft) {
    // A 16×16 transparent picture with 3-pixel bars. It ignores the mouse, so clicks pass through
    // to the layer, and stays hidden until Markers shows it.
    auto* m = new QLabel(parent);
    m->setObjectName(QString::fromLatin1(name));
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(Qt::NoPen);
    g.setBrush(col);
    if (upperLeft) {
        g.drawRect(0, 0, 16, 3);
        g.drawRect(0, 0, 3, 16);
    } else {
        // The bars start at 13 so they end flush with the tile's bottom and right edges.
        g.drawRect(0, 13, 16, 3);
        g.drawRect(13, 0, 3, 16);
    }
    g.end();
    m->setPixmap(p);
    m->resize(16, 16);
    m->setAttribute(Qt::WA_TransparentForMouseEvents);
    m->hide();
    return m;
}

}  // namespace

SheetPicker::SheetPicker(EditorSession& s, QWidget* client, QWidget*) : QObject(client), s_(s) {
    scroll_ = new QScrollArea(client);
    scroll_->setObjectName(QStringLiteral("ScrollBox1"));
    scroll_->setGeometry(8, 8, 296, 236);
    box_ = new QWidget;
    box_->setObjectName(QStringLiteral("sheetBox"));
    image_ = new QLabel(box_);
    image_->setObjectName(QStringLiteral("ChipsetImg"));
    layer_ = new MouseLayer(box_);
    layer_->setObjectName(QStringLiteral("onclicker"));
    layer_->setToolTip(QStringLiteral("Bal kattintás: csempe a kijelölt oldalra; jobb kattintás: utána a következő oldal; "
                                      "Shift+bal kattintás: a csempe a kocka mind a hat oldalára"));
    seltop_ = Marker(box_, "seltop", QColor(255, 255, 0), true);
    selbottom_ = Marker(box_, "selbottom", QColor(255, 64, 64), false);
    // A 16×16 placeholder until the first Reload sizes the box to a sheet.
    box_->resize(16, 16);
    scroll_->setWidget(box_);
    layer_->onDown = [this](Qt::MouseButton, QPoint p) {
        s_.EditTools([&](ToolState& t) { t.SheetMouseDown(p.x(), p.y()); });
    };
    layer_->onMove = [this](QPoint p) { s_.EditTools([&](ToolState& t) { t.SheetMouseMove(p.x(), p.y()); }); };
    layer_->onUp = [this](Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers mods) {
        s_.EditTools([&](ToolState& t) {
            t.SheetMouseUp(p.x(), p.y(), b == Qt::RightButton ? MouseButton::Right : MouseButton::Left);
            // Inside the same EditTools call, so Shift+left first picks the tile as a plain left
            // release and then dresses every side with it.
            if (b == Qt::LeftButton && (mods & Qt::ShiftModifier)) t.DressAllSides();
        });
    };
    connect(&s_, &EditorSession::sheetChanged, this, &SheetPicker::Reload);
    connect(&s_, &EditorSession::toolsChanged, this, &SheetPicker::Markers);
}

void SheetPicker::Reload() {
    const QString path = s_.sheetFile(s_.sheetShown());
    // Returns early when the path is the one already shown.
    if (path == shown_) return;
    shown_ = path;
    QImage img;
    if (!path.isEmpty()) img.load(path);
    // With no path or a picture that fails to load, the image is cleared and everything is 16×16.
    const QSize size = img.isNull() ? QSize(16, 16) : img.size();
    image_->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
    image_->resize(size);
    layer_->resize(size);
    box_->resize(size);
    // Layer above the image and markers above the layer; the markers ignore the mouse, so clicks
    // still reach the layer.
    layer_->raise();
    seltop_->raise();
    selbottom_->raise();
}

void SheetPicker::Markers() {
    const ToolState& t = s_.tools();
    // For example, selection (2,3)-(4,5) puts seltop at (32,48) and selbottom at (64,80).
    // selbottom's bars then mark the lower and right edges of tile (4,5).
    seltop_->move(16 * t.sel.x1, 16 * t.sel.y1);
    selbottom_->move(16 * t.sel.x2, 16 * t.sel.y2);
    seltop_->setVisible(t.markersVisible);
    selbottom_->setVisible(t.markersVisible);
}

}  // namespace rw

#include "moc_SheetPicker.cpp"
