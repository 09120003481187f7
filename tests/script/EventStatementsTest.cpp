// The statements that change events, the camera, the hero and the map, run
// as scripts through the interpreter.
#include <gtest/gtest.h>

#include "render/Camera.h"
#include "runtime/camerr.h"
#include "script/ScriptFixture.h"

using namespace rw;
using rwtest::ScriptWorld;

namespace {

// Four events on a small grid: 0 "Raft", 1 "Boat", 2 "Lamp" (shedding
// light), 3 the one that runs the scripts ("Runner").
struct EventWorld : ScriptWorld {
    // Events 0 to 2 get no page script, and the runner is added on the first Run, so the event
    // numbers in the scripts stay fixed. The third AddEvent argument is the setup script, as
    // InterpreterTest shows.
    EventWorld() {
        form->game.world.grid.resize(3, 8, 8, true);
        form->ready.grid = true;
        for (const char* name : {"Raft", "Boat", "Lamp"}) AddEvent("", TriggerPushKey, "", name);
        ev(1).x = 2; ev(1).y = 3; ev(1).z = 1;
        // The drawn position is 16 pixels per cell, so (32, 48, 16) matches the cell (2, 3, 1) set
        // above; clear_moves later rounds px back to a cell on this scale.
        ev(1).px = 32; ev(1).py = 48; ev(1).pz = 16;
        // Only the red part is lit, so the tests can check one channel: PlaceLight spreads this 60
        // into the grid, where cell (0, 0, 0) is read back.
        ev(2).light = {60, 0, 0};
        db().heroes[1].name.set("Aliz");
        db().heroes[2].name.set("Bence");
    }
    NPC& ev(int n) { return form->game.world.events[size_t(n)]; }
    // Runs `script` as page 0 of event 3 to its end; returns its errors.
    std::vector<std::string> Run(const std::string& script) {
        // The engine keeps errors from earlier runs of the same world, so the count is taken first
        // and only the errors added by this script are returned.
        size_t before = engine().errors.size();
        // The first call appends the runner as event 3. Later calls replace page 0 in place and
        // clear event 3's prepared scripts, so the page is prepared again from the new text, then
        // tell the engine the world changed.
        if (form->game.world.events.size() < 4) {
            AddEvent(script, TriggerPushKey, "", "Runner");
        } else {
            // Page text is stored through Hu, the same conversion Expand applies before queries
            // are expanded.
            ev(3).pages[0] = Hu(script);
            for (auto& prepared : ev(3).scripts) prepared.reset();
            engine().WorldChanged();
        }
        Trigger(3);
        RunToEnd();
        std::vector<std::string> all = Errors();
        return std::vector<std::string>(all.begin() + long(before), all.end());
    }
    // Puts event n's light into the cells as event movement does.
    void PlaceLight(int n) {
        NPC& e = ev(n);
        SpreadLight(form->game.world.grid, e.z, e.x, e.y, e.light.r, e.light.g, e.light.b, LightTarget::Event);
        // The flag records that the light is in the cells; each statement tested below must clear
        // it once it takes the light out.
        e.lightPlaced = true;
    }
};

TEST(EventStatements, EventArgumentsByNumberNameAndThis) {
    struct Case { const char* script; int event; bool visible, erased; const char* error; };
    const Case cases[] = {
        {"hide[Boat];", 1, false, false, ""},
        {"hide[1];\nshow[Boat];", 1, true, false, ""},
        {"erase[0];", 0, true, true, ""},
        {"erase[this];", 3, true, true, ""},
        {"hide[var(5)];", 2, false, false, ""},   // variable 5 holds 2
        {"hide[4];", 0, true, false, "Nincs ilyen event: 4 (EventID: 3, oldal: 1, sor: 1)"},
        {"hide[-1];", 0, true, false, "Nincs ilyen event: -1 (EventID: 3, oldal: 1, sor: 1)"},
        {"erase[Ship];", 0, true, false, "Nincs ilyen event: Ship (EventID: 3, oldal: 1, sor: 1)"},
    };
    // Each case gets a fresh world, so a hide or erase in one case cannot show in the next.
    for (const Case& c : cases) {
        EventWorld w;
        // With variable 5 holding 2, the argument var(5) names the lamp. Event 4 does not exist
        // because the runner is the last event, so hide[4] is reported. The report gives the
        // runner's id, the page counted from 1 and the line.
        w.db().variables[5] = 2;
        auto errors = w.Run(c.script);
        // An empty error text in the table stands for no report at all.
        EXPECT_EQ(errors, (*c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{})) << c.script;
        EXPECT_EQ(w.ev(c.event).visible, c.visible) << c.script;
        EXPECT_EQ(w.ev(c.event).erased, c.erased) << c.script;
    }
}

TEST(EventStatements, HidingErasingAndPlacingTakeTheLightAway) {
    // Each statement must take the lamp's light out of the cells. This holds even when
    // set_event_place has a coordinate that does not read, and when the light copied in comes from
    // an event without light.
    for (const char* script : {"hide[Lamp];", "erase[Lamp];", "set_event_place[Lamp] 5, 5, 1;",
                               "set_event_place[Lamp] 5, five, 1;", "copy_eventprop[Lamp] = Raft;",
                               "copy_eventlight[Lamp] = Boat;"}) {
        EventWorld w;
        w.PlaceLight(2);
        // Precondition: the light really is in the cell before the statement runs, so a 0
        // afterwards proves it was removed.
        ASSERT_EQ(w.form->game.world.grid.at(0, 0, 0).eventLight.r, 60);
        EXPECT_TRUE(w.Run(script).empty()) << script;
        EXPECT_EQ(w.form->game.world.grid.at(0, 0, 0).eventLight.r, 0) << script;
        EXPECT_FALSE(w.ev(2).lightPlaced) << script;
    }
}

TEST(EventStatements, PlacesMovesAndCopies) {
    EventWorld w;
    // var(5) was never set here, so y is 0. The layer 2 also sets the drawn height: 2 * 16 = 32.
    EXPECT_TRUE(w.Run("set_event_place[Raft] 5, var(5), 2;").empty());
    EXPECT_EQ(w.ev(0).x, 5);
    EXPECT_EQ(w.ev(0).y, 0);
    EXPECT_EQ(w.ev(0).z, 2);
    EXPECT_FLOAT_EQ(w.ev(0).pz, 32);
    // A part that does not read: nothing more happens, nothing is reported.
    EXPECT_TRUE(w.Run("set_event_place[Raft] 1, 1;\nset_event_place[Raft] 1, x, 1;").empty());
    EXPECT_EQ(w.ev(0).x, 5);

    // Two pieces are queued. The goto target reads Boat's y through a query, 3, giving the record
    // {6, 3, 1}. Because no wait was asked for, no marker is set.
    EXPECT_TRUE(w.Run("move_event[Boat] right, goto(6, event.y(Boat), 1);").empty());
    ASSERT_EQ(w.ev(1).moveQueue.size(), 2u);
    EXPECT_EQ(w.ev(1).moveQueue[1], (MoveRecord{6, 3, 1}));
    EXPECT_FALSE(w.ev(1).waitMarker);
    // Drawn halfway between two cells: clear_moves stops at the nearer one.
    w.ev(1).px = 41;
    EXPECT_TRUE(w.Run("clear_moves[Boat];").empty());
    EXPECT_TRUE(w.ev(1).moveQueue.empty());
    EXPECT_EQ(w.ev(1).x, 3);

    w.ev(1).ap.shape = ShapeCharacter;
    w.ev(1).ap.blocking = 1;
    w.ev(1).alwaysAnimate = 1;
    w.ev(1).light = {1, 2, 3};
    // copy_eventprop copies the appearance and the animate flag but not the light, so the raft
    // keeps its zero light. copy_eventlight then copies the light alone.
    EXPECT_TRUE(w.Run("copy_eventprop[Raft] = Boat;").empty());
    EXPECT_EQ(w.ev(0).ap, w.ev(1).ap);
    EXPECT_EQ(w.ev(0).alwaysAnimate, 1);
    EXPECT_TRUE(w.ev(0).light.isZero());
    EXPECT_TRUE(w.Run("copy_eventlight[0] = 1;").empty());
    EXPECT_EQ(w.ev(0).light, (Rgb{1, 2, 3}));
    EXPECT_EQ(w.Run("copy_eventprop[Raft] = Ship;"),
              std::vector<std::string>{"Nincs ilyen event: Ship (EventID: 3, oldal: 1, sor: 1)"});
}

TEST(EventStatements, CarriersAreNumbers) {
    struct Case { const char* value; int carrier; };
    // The value is read as a number and never as an event name. "Boat" and the empty text give -1,
    // a query is expanded first (event.id(Boat) becomes 1), blanks are trimmed, and 99 is kept
    // without a range check or a report.
    for (Case c : {Case{"-1", -1}, Case{"Boat", -1}, Case{"event.id(Boat)", 1}, Case{" 0 ", 0}, Case{"", -1},
                   Case{"99", 99}}) {
        EventWorld w;
        // The carrier starts at 0, so a result of -1 shows that the statement really wrote it.
        w.ev(2).carriedBy = 0;
        EXPECT_TRUE(w.Run(std::string("carry_event[Lamp] = ") + c.value + ";").empty()) << c.value;
        EXPECT_EQ(w.ev(2).carriedBy, c.carrier) << c.value;
    }
}

TEST(EventStatements, CameraModeAndControls) {
    struct Case { const char* script; uint8_t mode; };
    // Mode names match regardless of case, and a leading blank is skipped. The unknown name zoom
    // changes nothing, so the earlier fix stays.
    for (Case c : {Case{"camera_mode[Fix_Look];", CamFixLook}, Case{"camera_mode[round_follow];", CamRoundFollow},
                   Case{"camera_mode[fix];", CamFix}, Case{"camera_mode[fix];\ncamera_mode[zoom];", CamFix},
                   Case{"camera_mode[ fix_position];", CamFixPosition}}) {
        EventWorld w;
        w.Run(c.script);
        EXPECT_EQ(w.form->camera.mode, c.mode) << c.script;
    }
    EventWorld w;
    w.Run("fix_controls;");
    EXPECT_TRUE(w.form->camera.fixedControls);
    w.Run("unfix_controls;");
    EXPECT_FALSE(w.form->camera.fixedControls);
}

TEST(EventStatements, CameraPositionsByMode) {
    // The eye destination the defaults come from: x 5, y 2, vertical -6.4
    // cells (rounded: 5, 2, -6).
    const CamVec eye{-102.4, 80, 24};
    {
        EventWorld w;
        w.form->camera.mode = CamFix;
        w.form->camera.E = eye;
        // Two values are taken as x and z, with y left out, as ReadCommaList pads them. In fix
        // mode, x 3 sets the second part to 3 * 16 = 48, z 4 sets the first part to -80, and the
        // left-out y keeps 24 from the eye.
        w.Run("camera_position[3, 4];");   // x 3, y left out, z 4
        EXPECT_EQ(w.form->camera.E, (CamVec{-80, 48, 24}));
        w.form->camera.E = eye;
        // The empty first value and the unreadable third take defaults from the eye. Only the look
        // point B moves; 7 lands as 7 * 16 - 8 = 104, and E is checked to be untouched.
        w.Run("camera_look_position[, 7, x];");
        EXPECT_EQ(w.form->camera.B, (CamVec{(6 - 1) * 16, 80, 7 * 16 - 8}));
        EXPECT_EQ(w.form->camera.E, eye);
    }
    {
        EventWorld w;
        w.form->camera.E = eye;
        // Without a mode set, the statement stores offsets rather than moving the eye, and var(5)
        // reads 0.
        w.Run("camera_position[1, -4, var(5)];");   // follow mode: the offsets
        EXPECT_EQ(w.form->camera.eyeFollow, (std::array<int, 3>{1, -4, 0}));
        // The two values are x and z, so the left-out y takes the default 2 from the eye, giving
        // {0, 2, 0}.
        w.Run("camera_look_position[0, 0];");
        EXPECT_EQ(w.form->camera.lookFollow, (std::array<int, 3>{0, 2, 0}));
        EXPECT_EQ(w.form->camera.E, eye);
    }
}

TEST(EventStatements, CameraTeleportJumps) {
    EventWorld w;
    w.form->MasterTik = 17;
    // The boat (cell 2, 3, 1) becomes the hero so that the follow position has an event to follow.
    // The teleport then puts the current eye C on the target E and the look point T on B at once.
    w.Run("set_hero_id[Boat] = 1;\ncamera_position[0, 5, 3];\ncamera_teleport;");
    const Camera& c = w.form->camera;
    EXPECT_EQ(c.C, (CamVec{-(4 * 16 + 16.0), 32, 48 + 80 - 8}));
    EXPECT_EQ(c.C, c.E);
    EXPECT_EQ(c.T, c.B);
    // Round follow with no eye offsets picks its offsets afresh; the last
    // key is left as it was found.
    w.form->camera.roundX = 7;
    // The round offset 7 is set beforehand to show that teleporting in round follow with all eye
    // offsets at zero recomputes it, here to 0.
    w.Run("camera_mode[round_follow];\ncamera_position[0, 0, 0];\ncamera_teleport;");
    EXPECT_EQ(c.roundX, 0);
    EXPECT_EQ(c.lastKey, 0);
}

TEST(EventStatements, HeroStatements) {
    EventWorld w;
    w.ev(1).ap.shape = ShapeCharacter;
    w.ev(1).light = {9, 9, 9};
    // setup_hero looks Bence up as hero 2 and makes the boat the hero event. The hero record takes
    // the boat's appearance, and the boat gets the skip-blocked-step flag.
    EXPECT_TRUE(w.Run("setup_hero[Boat] = Bence;").empty());
    EXPECT_EQ(w.form->hero.event, 1);
    EXPECT_EQ(w.form->hero.number, 2);
    EXPECT_EQ(w.db().heroes[2].ap, w.ev(1).ap);
    EXPECT_EQ(w.ev(1).skipBlockedStep, 1);

    // set_hero copies the other way: the raft takes hero 2's appearance (the boat's) and the
    // boat's light {9, 9, 9}, and gets the same step flag.
    EXPECT_TRUE(w.Run("set_hero[Raft] = 2;").empty());   // the raft now looks like the hero
    EXPECT_EQ(w.form->hero.event, 0);
    EXPECT_EQ(w.ev(0).ap, w.ev(1).ap);
    EXPECT_EQ(w.ev(0).light, (Rgb{9, 9, 9}));
    EXPECT_EQ(w.ev(0).skipBlockedStep, 1);

    // set_hero_id only changes the two numbers, so the lamp keeps its own appearance.
    EXPECT_TRUE(w.Run("set_hero_id[Lamp] = Aliz;").empty());
    EXPECT_EQ(w.form->hero.event, 2);
    EXPECT_EQ(w.form->hero.number, 1);
    EXPECT_NE(w.ev(2).ap, w.ev(1).ap);   // nothing copied

    // Hero names match case-sensitively here ("aliz" fails while "Aliz" exists), and 0 and 5 are
    // rejected. After each failure the hero stays on the lamp.
    for (const char* bad : {"set_hero[Raft] = 5;", "set_hero[Raft] = Nobody;", "setup_hero[Raft] = aliz;",
                            "set_hero_id[Raft] = 0;"}) {
        // The reported text is what follows "= " minus the closing ';', e.g. "set_hero[Raft] = 5;"
        // gives "5".
        std::string given = std::string(bad).substr(std::string(bad).find('=') + 2);
        given.pop_back();
        EXPECT_EQ(w.Run(bad), std::vector<std::string>{"Hibás hős azonosító: " + given +
                                                       " (EventID: 3, oldal: 1, sor: 1)"}) << bad;
        EXPECT_EQ(w.form->hero.event, 2) << bad;
    }
    EXPECT_EQ(w.Run("set_hero[Ship] = 1;"),
              std::vector<std::string>{"Nincs ilyen event: Ship (EventID: 3, oldal: 1, sor: 1)"});

    // An empty value is no error; it clears the hero to event -1, number 0.
    EXPECT_TRUE(w.Run("set_hero_id[this] = ;").empty());
    EXPECT_EQ(w.form->hero.event, -1);
    EXPECT_EQ(w.form->hero.number, 0);
}

TEST(EventStatements, TeleportNeedsThreeNumbers) {
    // A coordinate that does not read, a missing direction or missing coordinates all leave the
    // teleport undone. There is no report, no map request, no pending place and no new event.
    for (const char* script : {"teleport[town\\inn.map] 5, six, 1, up;", "teleport[town\\inn.map] 5, 6, 1;",
                               "teleport[town\\inn.map];"}) {
        EventWorld w;
        // A hero is set so that the teleport is not stopped for lack of one, and only the
        // arguments decide.
        w.form->hero.event = 1;
        w.form->hero.number = 1;
        EXPECT_TRUE(w.Run(script).empty()) << script;
        EXPECT_TRUE(w.messages.shown.empty()) << script;   // no map was asked for
        EXPECT_EQ(w.form->hero.pendingPlace[0], -1) << script;
        EXPECT_EQ(w.form->game.world.events.size(), 4u) << script;
    }
}

}  // namespace
