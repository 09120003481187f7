// Small widgets of the editor's main window: a radio group with numbered
// items, the sheet picture's mouse layer and the toggle pictures.
#pragma once
#include <QGroupBox>
#include <QPixmap>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

class QRadioButton;
class QButtonGroup;

namespace rw {

// A titled group of radio buttons in `columns` columns. Setting the item
// index from code runs the click handler like a click does (when the index
// changes), so both roads lead through one handler.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent = nullptr);
    int itemIndex() const { return index_; }
    // Selects item `i` (-1 none) and, when it changed, runs onClick.
    void setItemIndex(int i);
    // Selects item `i` without running onClick.
    void setItemIndexQuiet(int i);
    int count() const { return int(buttons_.size()); }
    QString itemText(int i) const;
    QRadioButton* button(int i) const { return buttons_[size_t(i)]; }
    std::function<void()> onClick;

private:
    std::vector<QRadioButton*> buttons_;
    QButtonGroup* group_ = nullptr;
    int index_ = -1;
    bool inClick_ = false;
};

// The transparent layer over the sheet picture that takes the mouse.
class MouseLayer : public QWidget {
    Q_OBJECT
public:
    explicit MouseLayer(QWidget* parent = nullptr) : QWidget(parent) { setMouseTracking(false); }
    std::function<void(Qt::MouseButton, QPoint)> onDown;
    std::function<void(Qt::MouseButton, QPoint, Qt::KeyboardModifiers)> onUp;
    std::function<void(QPoint)> onMove;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// The image list of the main window: picture n of the toggle buttons.
QPixmap ToolPicture(int n);

// A 24 x 24 picture button with hand cursor and hint.
QToolButton* PictureButton(QWidget* parent, const char* name, const QString& hint, int picture);

}  // namespace rw
