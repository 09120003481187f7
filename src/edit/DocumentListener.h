// What the documents tell the views that show them. A view registers a
// listener and refreshes only what a notice names; every method has an empty
// default, so a view overrides only what it shows.
#pragma once
#include <cstdint>

namespace rw {

// A box of cells, both corners inclusive, [z][x][y] as the grid.
struct CellBox {
    int z0 = 0, x0 = 0, y0 = 0;
    int z1 = -1, x1 = -1, y1 = -1;   // empty by default
    static CellBox Cell(int z, int x, int y) { return {z, x, y, z, x, y}; }
    bool empty() const { return z1 < z0 || x1 < x0 || y1 < y0; }
    bool contains(int z, int x, int y) const {
        return z >= z0 && z <= z1 && x >= x0 && x <= x1 && y >= y0 && y <= y1;
    }
    bool operator==(const CellBox&) const = default;
};

enum class EventChange {
    Added,     // a new event at this index (later events moved up one)
    Removed,   // the event at this index is gone (later events moved down one)
    Changed,   // the record changed in place (look, light, scripts, position...)
};

// Parts of the map settings and of the map's frame.
enum class MapSetting {
    Panoramas,  // the six sky box names
    Sheets,     // chipset, charset or animation sheet name
    Size,       // grid size or repeat flag (the whole grid may have changed)
    Events,     // the whole event list was replaced
};

// Tables of the game database.
enum class DbTable { Switch, Variable, Hero, Item, Animation };

class DocumentListener {
public:
    virtual ~DocumentListener() = default;
    // Cells inside `box` changed (their look, light or light sums). Light
    // sums of cells up to 5 cells around a changed light change too; the
    // box given covers them.
    virtual void cellsChanged(const CellBox& box) {}
    virtual void eventChanged(int index, EventChange what) {}
    virtual void settingChanged(MapSetting what) {}
    // `number` as the database numbers it (switches and variables from 0,
    // heroes, items and animations from 1).
    virtual void recordChanged(DbTable table, int number) {}
    // The document became dirty (true) or clean (false).
    virtual void dirtyChanged(bool dirty) {}
};

}  // namespace rw
