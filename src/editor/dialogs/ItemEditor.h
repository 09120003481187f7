// The item editor (Ttargylistak, "Tárgyak"): the 1000 items' names,
// descriptions, use scripts (checked as the author types, as in the event
// window), usage and picture, stored while the author types (each change
// an undoable step of the database). Closing it saves the database.
#pragma once
#include "editor/dialogs/DatabaseDialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace rw {

struct ItemRecord;
class ScriptBox;

class ItemEditor : public DatabaseDialog {
    Q_OBJECT
public:
    ItemEditor(EditorSession& s, QWidget* parent);

    static constexpr int kScriptLength = 250;
    static const char* const kUsages[3];

private:
    enum Field { Name, Description, Script, Usage, Picture };
    void Build();
    void Fill() override;
    void FillBoxes();
    void Edited(Field f);
    void PickPicture();
    // Keeps the script box within its length, as typing into it does.
    void LimitScript();
    void recordChanged(DbTable table, int number) override;
    int selected() const;   // 1..1000, 0 when none
    ItemRecord* item();

    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* desc_ = nullptr;
    ScriptBox* script_ = nullptr;
    QComboBox* usage_ = nullptr;
    ClickPicture* picture_ = nullptr;
};

}  // namespace rw
