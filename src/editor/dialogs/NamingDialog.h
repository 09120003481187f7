// The naming dialog (Tkapcsolok, "Kapcsolók és változók"): the names of the
// 20000 switches and 20000 variables, 1000 pages of 20. A name is stored as
// it is typed (an undoable step of the database); a name another entry of
// the same kind already has is warned about by the picture beside the box
// (its hint names that entry) and stored all the same. The names are kept
// in an index while the dialog shows, so that the check at every keystroke
// does not compare all of them. Closing it saves the database.
#pragma once
#include <array>

#include "edit/NameIndex.h"
#include "editor/dialogs/DatabaseDialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace rw {

class NamingDialog : public DatabaseDialog {
    Q_OBJECT
public:
    NamingDialog(EditorSession& s, QWidget* parent);

    static constexpr int kPageSize = 20;
    static constexpr int kPages = 1000;

private:
    void Build();
    void Fill() override;
    bool variables() const;
    // The number of the selected name, -1 when no line is selected.
    int selectedNumber() const;
    // Rewrites the 20 lines of the page; they lose their selection unless
    // `keepSelection`.
    void FillNames(bool keepSelection);
    void KindChosen();
    void NameClicked();
    // The name box changed: the warning, then the selected entry's name.
    void Renamed(const QString& text);
    void Warn(const std::string& name);
    NameIndex& index();
    void recordChanged(DbTable table, int number) override;

    QRadioButton* switches_ = nullptr;
    QRadioButton* vars_ = nullptr;
    QListWidget* pages_ = nullptr;
    QListWidget* names_ = nullptr;
    QLineEdit* rename_ = nullptr;
    QLabel* warning_ = nullptr;
    std::array<NameIndex, 2> index_;          // switches, variables
    std::array<bool, 2> indexed_{false, false};   // built since the dialog showed
};

}  // namespace rw
