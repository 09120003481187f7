/*
 * An undoable command that moves one world event to another cell. apply records the old cell,
 * position and light flag in before_, lifts the light and writes the new cell; revert lifts the
 * light again and restores before_; mergeWith folds later moves of the same event into this one.
 */
#include "edit/MoveEvent.h"

#include "common/Text.h"
#include "edit/MapDocument.h"

namespace rw {

MoveEvent::MoveEvent(MapDocument& doc, int index, int z, int x, int y)
    : doc_(doc), index_(index), z_(z), x_(x), y_(y) {}

std::string MoveEvent::name() const { return Hu("Esemény mozgatása"); }

bool MoveEvent::apply() {
    World& w = doc_.world();
    // An index with no event behind it fails the step with a message and leaves the events
    // untouched.
    if (!w.validEvent(index_)) {
        error_ = Hu("Nincs ilyen esemény: ") + std::to_string(index_);
        return false;
    }
    NPC& e = w.events[size_t(index_)];
    before_ = Place{e.x, e.y, e.z, e.px, e.py, e.pz, e.lightPlaced};
    // The per-frame event update spreads the light again at the new cell.
    LiftEventLight(doc_.grid(), e);
    e.x = x_; e.y = y_; e.z = z_;
    // The position is 16 units per cell: cell x 3 gives px 48.
    e.px = 16.0f * float(x_);
    e.py = 16.0f * float(y_);
    e.pz = 16.0f * float(z_);
    doc_.notifyEvent(index_, EventChange::Changed);
    return true;
}

void MoveEvent::revert() {
    World& w = doc_.world();
    if (!w.validEvent(index_)) return;
    NPC& e = w.events[size_t(index_)];
    LiftEventLight(doc_.grid(), e);
    e.x = before_.x; e.y = before_.y; e.z = before_.z;
    e.px = before_.px; e.py = before_.py; e.pz = before_.pz;
    // A light is placed again only if one stood before the move.
    if (before_.lightPlaced) PlaceEventLight(doc_.grid(), e);
    doc_.notifyEvent(index_, EventChange::Changed);
}

bool MoveEvent::mergeWith(const EditCommand& next) {
    auto* n = dynamic_cast<const MoveEvent*>(&next);
    if (!n || &n->doc_ != &doc_ || n->index_ != index_) return false;
    // Only the target changes and before_ stays this command's, so reverting the merged step
    // returns the event to where the first move found it.
    z_ = n->z_; x_ = n->x_; y_ = n->y_;
    return true;
}

}  // namespace rw
