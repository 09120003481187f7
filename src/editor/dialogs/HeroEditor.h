// The hero editor (Thosform, "Hősök"): the four heroes' names, HP, MP,
// level and face picture, stored while the author types (each change an
// undoable step of the database). Closing it saves the database.
#pragma once
#include "editor/dialogs/DatabaseDialog.h"

class QLineEdit;
class QListWidget;

namespace rw {

struct HeroRecord;

class HeroEditor : public DatabaseDialog {
    Q_OBJECT
public:
    HeroEditor(EditorSession& s, QWidget* parent);

private:
    enum Field { Name, Hp, Mp, Level, Face };
    void Fill() override;
    void FillBoxes();
    void Edited(Field f, const QString& text);
    void PickFace();
    void recordChanged(DbTable table, int number) override;
    // The selected hero (1..4), 0 when none.
    int selected() const;
    HeroRecord* hero();

    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* hp_ = nullptr;
    QLineEdit* mp_ = nullptr;
    QLineEdit* level_ = nullptr;
    ClickPicture* face_ = nullptr;
};

}  // namespace rw
