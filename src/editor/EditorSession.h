// What the editor window edits through: the tool state of the main window
// (shape, side, selection, sheet, event mode, place request, light colour)
// and the map edits as undoable steps (a stroke of stamped cells, a flood).
// The window turns clicks into calls here; this holds no widgets.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "world/Cell.h"

namespace rw {

class TForm1;

// One undoable change of the map: its name for the menu, apply and revert.
class MapEdit {
public:
    virtual ~MapEdit() = default;
    virtual std::string Name() const = 0;   // UTF-8
    virtual void Apply(TForm1& f) = 0;
    virtual void Revert(TForm1& f) = 0;
};

struct Selection {
    uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class EditorSession {
public:
    explicit EditorSession(TForm1& form);
    ~EditorSession();

    TForm1& form() { return f_; }

    // ---- tool state ----------------------------------------------------------
    int shape = 0;             // current shape 1..7 (0 before the first choice)
    int side = 0;              // the side group's item index
    Selection sel;
    bool dragging = false;
    bool eventMode = false;
    bool placeRequest = false;
    std::array<int, 3> track{0, 0, 0};   // light colour of the track bars
    bool animEditorShowing = false;

    // ---- sheet picture -------------------------------------------------------
    void SheetDown(int px, int py);
    void SheetMove(int px, int py);
    // Returns true when the side group should move on (right button rule).
    void SheetUp(int px, int py, bool right);
    // Normalises the selection for the shape and stores it in the template.
    void DrawSelectRect();

    // ---- shape, side, turning ---------------------------------------------
    // The shape group chose item `index`; returns the item the group shows.
    int ShapeClick(int index);
    // The side group chose `index`; returns the item the group shows.
    int SideClick(int index);
    // Image5 (+1) and Image6 (-1).
    void TurnBlock(int step);
    // The rectangle rule after a turn of the camera or a shape click;
    // returns true when the kind changed.
    bool RectangleRule();

    // ---- camera and cursor --------------------------------------------------
    // Cursor cell (z, x, y) of the look point.
    std::array<int, 3> CursorCell() const;
    // The editor camera step, once per frame before the main loop's frame.
    void CameraStep();
    // "<-" / "->" (step -1 / +1).
    void TurnCamera(int step);
    // "Fel" (+1) / "Le" (-1).
    void RaiseCamera(int step);
    bool AtRest() const;

    // ---- placing --------------------------------------------------------------
    void ViewMouseDown(int button);   // 0 left, 1 right, 2 middle
    void ViewMouseUp();
    // Picks the cursor cell back into the tools; false outside the grid.
    bool PickBlock();
    void Flood();

    // ---- undo ---------------------------------------------------------------
    // Called with every finished step (a stroke, a flood): the window puts it
    // on its undo stack, which applies nothing again (already applied).
    std::function<void(std::unique_ptr<MapEdit>)> onStep;
    // Forgets the open stroke (a map was loaded).
    void Reset();

private:
    struct Stroke;
    void PlaceBlock();
    void EndStroke();

    TForm1& f_;
    std::unique_ptr<Stroke> stroke_;
    std::array<int, 3> lastCursor_{-1, -1, -1};
    std::array<int, 3> lastColour_{0, 0, 0};
    bool cursorLit_ = false;
};

}  // namespace rw
