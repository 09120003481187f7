// The debugger's window (F9 in a play window): tabs for the switches and the
// variables (a page of 20 at a time, with their names, editable), the party
// (the heroes' values and the items), the map's events (cell, facing,
// trigger, queue, the line a live run stands on; a page started by hand),
// the last script errors, and a teleport. It shows the game a few times a
// second from the debugger model and hands every change to it; the model
// applies them at the next frame.
#pragma once
#include <QDialog>
#include <QTimer>

class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;
class QLabel;

namespace rw {

class GameDebugger;

class DebuggerWindow : public QDialog {
    Q_OBJECT
public:
    DebuggerWindow(GameDebugger& model, QWidget* parent);
    // Fills every tab from the model (skipped for a table being edited).
    void Refresh();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QWidget* ValuesTab(bool variables);
    QWidget* PartyTab();
    QWidget* EventsTab();
    QWidget* ToolsTab();
    void FillValues(bool variables);
    void ValueEdited(bool variables, QTableWidgetItem* item);
    void HeroEdited(QTableWidgetItem* item);
    void Say(const std::string& why);

    GameDebugger& m_;
    QTimer timer_;
    QSpinBox* page_[2] = {nullptr, nullptr};
    QTableWidget* values_[2] = {nullptr, nullptr};
    QTableWidget* heroes_ = nullptr;
    QTableWidget* items_ = nullptr;
    QTableWidget* events_ = nullptr;
    QListWidget* errors_ = nullptr;
    QLabel* note_ = nullptr;
    bool filling_ = false;
};

}  // namespace rw
