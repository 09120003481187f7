// The play test ("RunEvents"): the map plays in place, on the state in
// memory, and leaving the play test brings back exactly the map and the
// database as they were last edited (unsaved changes included).
#pragma once
#include <memory>
#include <vector>

#include "render/Camera.h"
#include "root/Unit1.h"
#include "world/World.h"

namespace rw {

class TForm1;
class MapDocument;
struct GameDatabase;

// Moves the editor camera at once (no glide) so that the cursor stands on
// cell (z, x, y), keeping the facing and the level offset: the editor
// selects an event that a play test lists.
void PlaceEditorCursor(Camera& camera, int z, int x, int y);

class PlayTest {
public:
    PlayTest();
    ~PlayTest();
    // Keeps a copy of the map and the database, leaves editor mode and starts
    // the map's events (parallel processes run, an autostart event runs).
    // `doc`, when given, lifts the cursor light first (it is not part of the map).
    void Start(TForm1& form, MapDocument* doc = nullptr);
    bool running() const { return running_; }
    // Stops every script, puts the kept map and database back and returns to
    // editor mode; the camera stays where the editor had it. The map is not
    // read from its file again.
    void Finish(TForm1& form);

private:
    bool running_ = false;
    World kept_;
    std::unique_ptr<GameDatabase> keptDb_;
    Camera keptCamera_;
    MapRef keptMaps_[3];
};

}  // namespace rw
