// What a view of the world draws, handed in by whoever owns it (the game, the
// editor, a test): the grid with the events and the cell state beside it, the
// animation records, which sheets and panoramas exist, the camera, and the
// editor's cursor with its template preview. Nothing here is changed by
// drawing; what animates while drawing is the view's own state.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "render/Camera.h"
#include "render/Mesh.h"
#include "world/Animation.h"
#include "world/World.h"

namespace rw {

// The editor's cursor as its tools hold it: the game view draws it in editor
// mode, reading it when it draws (nothing is copied into the root).
class EditorCursor {
public:
    virtual ~EditorCursor() = default;
    virtual bool CursorShown() const = 0;                 // the event window hides it
    virtual const Appearance& TemplatePreview() const = 0;
    virtual bool HoldingEvent() const = 0;                // a copied event: the marker shows red
};

struct SceneInput {
    // The world.
    const WorldGrid* grid = nullptr;
    const std::vector<NPC>* events = nullptr;
    const CellRuntime* cells = nullptr;       // event lists and playing animations
    const AnimationRecords* animations = nullptr;
    std::array<int, 3> lightPercent{100, 100, 100};
    // The sheets.
    const std::array<std::vector<uint8_t>, 3>* opaqueTiles = nullptr;  // per sheet kind
    std::array<bool, 6> panoramas{};           // panorama textures 1..6 exist
    bool skyBox = false;                       // the sky box is drawn
    // The camera.
    const Camera* camera = nullptr;
    Mat4 projection;
    int masterTik = 17;
    bool editorMode = false;
    // The editor's cursor and the template it previews.
    bool cursor = false;
    const Appearance* templatePreview = nullptr;
    bool holdingEvent = false;                 // the cursor's marker shows red

    bool validEvent(int n) const { return events && n >= 0 && n < int(events->size()); }
    // The animation record n (1..), or null.
    const AnimationRecord* animation(int n) const;
    // What the mesher reads besides the record.
    MeshContext Mesh() const;
};

// The records drawn like cells that belong to no map: the sky box and the
// editor's event marker (a cube of tile (127, 127)).
const Appearance& SkyBoxRecord();
const Appearance& EventMarkerRecord();

}  // namespace rw
