// A database record edited as a whole: a hero, an item, an animation, a
// switch name or a variable name. Typing into a box stores at every key:
// consecutive edits of the same record merge into one undo step until the
// stack's merge is broken (the box loses the focus).
#pragma once
#include <string>

#include "edit/DatabaseDocument.h"
#include "edit/EditCommand.h"

namespace rw {

// What each table's record is and where it lives.
struct HeroTable {
    using Record = HeroRecord;
    static constexpr DbTable kTable = DbTable::Hero;
    static Record* find(GameDatabase& db, int n) { return db.hero(n); }
    static const char* menuName() { return "Hős módosítása"; }
};
struct ItemTable {
    using Record = ItemRecord;
    static constexpr DbTable kTable = DbTable::Item;
    static Record* find(GameDatabase& db, int n) { return db.item(n); }
    static const char* menuName() { return "Tárgy módosítása"; }
};
struct AnimationTable {
    using Record = AnimationRecord;
    static constexpr DbTable kTable = DbTable::Animation;
    static Record* find(GameDatabase& db, int n) { return db.animation(n); }
    static const char* menuName() { return "Animáció módosítása"; }
};
struct SwitchNameTable {
    using Record = ShortStr<25>;
    static constexpr DbTable kTable = DbTable::Switch;
    static Record* find(GameDatabase& db, int n) {
        return n >= 0 && n < kSwitchCount ? &db.switchNames[size_t(n)] : nullptr;
    }
    static const char* menuName() { return "Kapcsoló átnevezése"; }
};
struct VariableNameTable {
    using Record = ShortStr<25>;
    static constexpr DbTable kTable = DbTable::Variable;
    static Record* find(GameDatabase& db, int n) {
        return n >= 0 && n < kVariableCount ? &db.variableNames[size_t(n)] : nullptr;
    }
    static const char* menuName() { return "Változó átnevezése"; }
};

template <class Table>
class EditRecord : public EditCommand {
public:
    using Record = typename Table::Record;
    EditRecord(DatabaseDocument& doc, int number, const Record& after)
        : doc_(doc), number_(number), after_(after) {}

    bool apply() override {
        Record* r = Table::find(doc_.db(), number_);
        if (!r) {
            error_ = Hu("Nincs ilyen sorszám: ") + std::to_string(number_);
            return false;
        }
        if (!applied_) before_ = *r;
        applied_ = true;
        *r = after_;
        doc_.notifyRecord(Table::kTable, number_);
        return true;
    }
    void revert() override {
        if (Record* r = Table::find(doc_.db(), number_)) *r = before_;
        doc_.notifyRecord(Table::kTable, number_);
    }
    std::string name() const override { return Hu(Table::menuName()); }
    bool mergeWith(const EditCommand& next) override {
        auto* n = dynamic_cast<const EditRecord*>(&next);
        if (!n || n->number_ != number_) return false;
        after_ = n->after_;
        return true;
    }
    bool changedNothing() const override { return before_ == after_; }
    size_t memoryBytes() const override { return sizeof(*this); }
    int number() const { return number_; }

private:
    DatabaseDocument& doc_;
    int number_;
    Record before_{}, after_;
    bool applied_ = false;
};

using EditHero = EditRecord<HeroTable>;
using EditItem = EditRecord<ItemTable>;
using EditAnimation = EditRecord<AnimationTable>;
using RenameSwitch = EditRecord<SwitchNameTable>;
using RenameVariable = EditRecord<VariableNameTable>;

}  // namespace rw
