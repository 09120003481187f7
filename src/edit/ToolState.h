// The editor's tool state and the editor algorithms on it: the tile
// selection and block template, shape and side, the light track bars, the
// place request and stroke, event mode with the copied and held event, the
// editor camera's steps and the cursor cell. Every change to the map or the
// database that a tool makes is a command pushed on the document's stack;
// the tool state itself is not part of any document.
//
// The windows (editor/) turn clicks into these calls and show the fields.
// Positions on the sheet picture are pixels; the 3D view's cursor cell
// comes from the camera (EditorCursorCell).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/AddEvent.h"
#include "edit/DocumentListener.h"
#include "platform/Keys.h"
#include "render/Camera.h"
#include "render/SceneInput.h"
#include "world/Cell.h"
#include "world/Event.h"

namespace rw {

class MapDocument;
class DatabaseDocument;
struct AnimationRecord;

// Tile selection on the sheet: anchor (x1, y1) and end (x2, y2), inclusive.
struct TileSelection {
    uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TileSelection&) const = default;
};

struct CursorCell {
    int z = 0, x = 0, y = 0;
    bool operator==(const CursorCell&) const = default;
};

// The cursor cell of the editor camera: level round(-(T.v / 16) - L / 2),
// x round(T.x / 16), y round(T.z / 16), halves to even.
CursorCell EditorCursorCell(const Camera& cam);

enum class MouseButton { Left, Right, Middle };

// What the windows show that the algorithms read; the editor keeps it up to
// date.
struct EditorPanels {
    int eventWindowEvent = -1;   // the event the event window edits; -1 when it is not showing
    bool animEditorShown = false;
    int selectedAnimation = 0;   // 1..666 selected in the animation editor, 0 none
};

// Requests of the tools to the windows.
class ToolListener {
public:
    virtual ~ToolListener() = default;
    // Show sheet `kind` (0 chipset, 1 charset, 2 animation sheet) in the
    // sheet picker (LoadChipset with the map's name of that sheet).
    virtual void sheetRequested(int kind) {}
    // Open the event window on event `index` (it sets panels.eventWindowEvent).
    virtual void eventWindowRequested(int index) {}
    // A copied event was added to the event copies list.
    virtual void eventCopyAdded(const EventRecord& record) {}
    // What the tools were asked to do was refused (`why`, Windows-1250);
    // nothing changed.
    virtual void toolRefused(const std::string& why) {}
};

// The tool state listens to the map document so that the event numbers it
// holds (copied, held, the one in the event window) follow events removed or
// put back: a removed event's number becomes -1.
class ToolState : public EditorCursor, private DocumentListener {
public:
    // `db` may be null (no animation editing then).
    ToolState(MapDocument& map, DatabaseDocument* db, Camera& camera);
    ~ToolState() override;
    ToolState(const ToolState&) = delete;
    ToolState& operator=(const ToolState&) = delete;

    // ---- the state (read freely; change through the methods) ------------
    Appearance tmpl;                 // the block template (a cube at start)
    TileSelection sel;
    int shape = 1;                   // current shape 1..7 (shape item + 1)
    int side = 0;                    // side group item 0..5
    int sheet = 99;                  // sheet shown: 0, 1, 2; 99 none yet
    bool dragging = false;
    bool placeRequest = false;
    bool eventMode = false;
    std::array<int, 3> light{0, 0, 0};   // trackR, trackG, trackB (-100..100)
    int copiedEvent = -1;
    int heldEvent = -1;
    int holdCountdown = 0;           // milliseconds
    bool moving = false;
    bool ignoreNextMouseUp = false;
    bool markersVisible = false;     // seltop and selbottom shown
    bool picked = false;             // a tile or a block was picked since start
    EditorPanels panels;
    std::vector<EventRecord> eventCopies;    // records taken with a right click
    size_t eventLimit = kMaxMapEvents;       // a new event past this many is refused
    int copyTemplate = -1;           // the copy (index into eventCopies) stamped instead of a copied event; -1 none
    ToolListener* listener = nullptr;

    // ---- the cursor the 3D view draws -------------------------------------
    bool CursorShown() const override { return panels.eventWindowEvent == -1; }
    const Appearance& TemplatePreview() const override { return tmpl; }
    bool HoldingEvent() const override { return copiedEvent != -1 || copyTemplate != -1; }

    // ---- sheet picker and template ---------------------------------------
    void SheetMouseDown(int px, int py);
    void SheetMouseMove(int px, int py);
    void SheetMouseUp(int px, int py, MouseButton button);
    // Every side of a cube (the four walls of a walk-around block) takes the
    // current side's tiles: one gesture dresses the whole block.
    void DressAllSides();
    // Normalises the selection for the shape, stores it into the template
    // (and the selected animation), then ChangeEventProps.
    void DrawSelectRect();
    // The shape group clicked on `item` (0..6).
    void ShapeClick(int item);
    // The side group clicked on `index` (0..5).
    void SideClick(int index);
    // Image5 (forward) and Image6: turn the block's sides or direction.
    void TurnBlock(bool forward);
    // The sheet picker now shows sheet `kind` (after LoadChipset); the
    // animation selected in the animation editor takes it as its sheet.
    void SheetShown(int kind);
    // The object toggles.
    void ToggleBlocking();
    void ToggleLadder();
    void ToggleFaceCamera();
    // A light track bar (0 red, 1 green, 2 blue) moved to `pos`; returns the
    // position kept (-8..8 snaps to 0).
    int SetTrack(int channel, int pos);
    // The animation dialog: frame count and speed (of the selected animation
    // while the animation editor shows, else of the template).
    void SetFrameCount(int frames);
    void SetSpeed(int speed);

    // ---- the 3D view ------------------------------------------------------
    void ViewMouseDown(MouseButton button);
    void ViewMouseUp();
    // The Delete key released: in event mode removes the events at the cursor.
    void DeleteKeyUp();
    // Once per frame (from the camera step): stamps, moves, opens or creates
    // at the cursor cell while the place request is set.
    void PlaceBlock();
    // The "Flood" button.
    void Flood();
    // Once per frame: the hold check of the held event.
    void HoldCheck(int masterTik);
    // A right click in block mode: the cursor cell's block back into the tools.
    void PickBlock();
    // The event into the tools (and, with `addToCopies`, into the copies list).
    void CopySetEvent(int index, bool addToCopies);
    // The template into the event the event window edits.
    void ChangeEventProps();
    // Copy `k` of the copies list becomes what left clicks stamp in event
    // mode (event mode goes on), until a right click ends copying; the
    // tools take its look and light. A copy taken on another map stamps
    // here all the same.
    void UseEventCopy(int k);
    void ToggleEventMode() { eventMode = !eventMode; }

    // ---- the editor camera ----------------------------------------------------
    // The camera step of a frame (before the camera glides): lifts last
    // frame's cursor light, applies the held keys when the camera rests,
    // keeps the eye over the grid, PlaceBlock, then shows the light of the
    // track bars at the cursor. `pressed` are the keys that went down since
    // the last step: one that was let go before the camera came to rest
    // still moves it once when it rests, so a quick tap is never lost.
    void CameraStep(const InputState& input, const InputState& pressed = {});
    // "<-" (-1) and "->" (+1); 0 only re-places the eye.
    void TurnCamera(int step);
    // "Fel" and "Le".
    void RaiseCamera();
    void LowerCamera();
    CursorCell cursor() const { return EditorCursorCell(camera_); }
    bool cursorInside() const;

    // Stroke number of the current mouse press (stamps of one stroke merge).
    uint64_t stroke() const { return stroke_; }

private:
    void eventChanged(int index, EventChange what) override;
    void pushAnimation(const AnimationRecord& after);
    int eventAtCursor() const;
    void rectangleRule();
    void placeEvent(const CursorCell& c);

    MapDocument& map_;
    DatabaseDocument* db_;
    Camera& camera_;
    uint64_t stroke_ = 1;
    uint64_t propsKey_ = 1;
    InputState pendingTaps_;   // pressed while the camera glided
    // A click whose press and release came within one frame: the release's
    // request (open the event just made) waits for the frame after the
    // press's request.
    bool openAfterPlace_ = false;
    uint64_t refusedStroke_ = 0;   // the stroke whose new event was refused
};

}  // namespace rw
