// What the event, hero and map commands do to the world.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Bytes.h"
#include "common/Text.h"
#include "runtime/SmallWorld.h"
#include "world/MapFile.h"

using namespace rwtest;

namespace {

// Update writes the lamp's light into eventLight of cell (1, 4, 4). HideEvent clears it before any
// Update, and three Updates while hidden leave it at 0. ShowEvent needs one Update to bring back
// the 80, and an erased event's light is gone after the next Update.
TEST(EventCommands, HidingAndErasingTakeTheLightAwayAtOnce) {
    SmallWorld w;
    int lamp = w.AddEvent(4, 4);
    w.ev(lamp).light = {80, 40, 0};
    w.Update();
    ASSERT_EQ(w.form->game.world.grid.at(1, 4, 4).eventLight.r, 80);
    w.form->functions().HideEvent(lamp);
    EXPECT_EQ(w.form->game.world.grid.at(1, 4, 4).eventLight.r, 0);
    w.Update(3);   // hidden: movement does not put it back
    EXPECT_EQ(w.form->game.world.grid.at(1, 4, 4).eventLight.r, 0);
    w.form->functions().ShowEvent(lamp);
    w.Update();
    EXPECT_EQ(w.form->game.world.grid.at(1, 4, 4).eventLight.r, 80);
    w.form->functions().EraseEvent(lamp);
    w.Update();
    EXPECT_EQ(w.form->game.world.grid.at(1, 4, 4).eventLight.r, 0);
}

// At 16 pixels a cell, ClearMoves empties the queue and sets x to the cell nearest px. 39.9 and 40
// (2.49 and 2.5 cells) give 2, and 56 and 57.5 (3.5 and 3.59 cells) give 4, so the two exact
// halves here go to the even neighbour.
TEST(EventCommands, ClearMovesStopsAtTheNearestCell) {
    struct Case { float px; int x; };
    for (Case c : {Case{40, 2}, Case{56, 4}, Case{57.5f, 4}, Case{39.9f, 2}}) {
        SmallWorld w;
        int e = w.AddEvent(3, 3);
        w.ev(e).px = c.px;
        w.ev(e).moveQueue = {Mv(-2), Mv(-2)};
        w.form->functions().ClearMoves(e);
        EXPECT_EQ(w.ev(e).x, c.x) << c.px;
        EXPECT_TRUE(w.ev(e).moveQueue.empty());
    }
}

// CopyEventProp copies ap and fixedFacing but leaves a's light zero; CopyEventLight copies only
// the light. PlaceEvent(a, 7, 1, 2) sets x to 7 and the pixel positions at 16 a cell: px 112 and,
// from the last argument, pz 32.
TEST(EventCommands, CopiesAndPlacement) {
    SmallWorld w;
    int a = w.AddEvent(2, 2), b = w.AddEvent(6, 6);
    w.ev(b).ap.shape = rw::ShapeCharacter;
    w.ev(b).ap.blocking = 1;
    w.ev(b).fixedFacing = 1;
    w.ev(b).light = {10, 20, 30};
    w.form->functions().CopyEventProp(a, b);
    EXPECT_EQ(w.ev(a).ap, w.ev(b).ap);
    EXPECT_EQ(w.ev(a).fixedFacing, 1);
    EXPECT_TRUE(w.ev(a).light.isZero());
    w.form->functions().CopyEventLight(a, b);
    EXPECT_EQ(w.ev(a).light, (rw::Rgb{10, 20, 30}));
    w.form->functions().PlaceEvent(a, 7, 1, 2);
    EXPECT_EQ(w.ev(a).x, 7);
    EXPECT_FLOAT_EQ(w.ev(a).px, 112);
    EXPECT_FLOAT_EQ(w.ev(a).pz, 32);
}

// ResolveHero reads the digits 1 to 4 as hero numbers and gives 0 for 0 and 5. A name must match
// with case, picks the lower of the two heroes with the same name (2 rather than 3), and gives 0
// when no hero has it.
TEST(HeroStatements, ResolveHero) {
    auto db = std::make_unique<rw::GameDatabase>();
    db->heroes[2].name.set("Aliz");
    db->heroes[3].name.set("Aliz");
    struct Case { const char* text; int hero; };
    for (Case c : {Case{"1", 1}, Case{"4", 4}, Case{"5", 0}, Case{"0", 0}, Case{"Aliz", 2}, Case{"aliz", 0},
                   Case{"Nobody", 0}}) {
        EXPECT_EQ(rw::Tkameraform::ResolveHero(*db, c.text), c.hero) << c.text;
    }
}

TEST(HeroStatements, SetupSetAndClear) {
    SmallWorld w;
    auto& k = w.form->kameraform();
    int look = w.AddEvent(2, 2), body = w.AddEvent(7, 7);
    w.ev(look).ap.shape = rw::ShapeCharacter;
    w.ev(look).ap.sheet = 1;
    w.ev(look).light = {5, 5, 5};
    // SetupHero makes the event hero number 2, stores its ap and light in database hero 2 and sets
    // skipBlockedStep on it. SetHero below takes that stored ap for the body.
    k.SetupHero(look, 2);
    EXPECT_EQ(w.form->hero.event, look);
    EXPECT_EQ(w.form->hero.number, 2);
    EXPECT_EQ(w.form->game.db->heroes[2].ap, w.ev(look).ap);
    EXPECT_EQ(w.form->game.db->heroes[2].light, (rw::Rgb{5, 5, 5}));
    EXPECT_EQ(w.ev(look).skipBlockedStep, 1);

    k.SetHero(body, 2);   // no placement pending: it stays where it is
    EXPECT_EQ(w.form->hero.event, body);
    EXPECT_EQ(w.ev(body).ap, w.ev(look).ap);
    EXPECT_EQ(w.ev(body).x, 7);

    k.ClearHero();
    EXPECT_EQ(w.form->hero.event, -1);
    EXPECT_EQ(w.form->hero.number, 0);
    w.Frames(5, "0 Up down\n");   // keys steer nothing, nothing fails
}

TEST(Teleport, MapPathsFromScripts) {
    struct Case { const char* path; const char* folder; const char* file; };
    for (Case c : {Case{"inn.map", "maps/", "inn.map"}, Case{"town\\inn.map", "maps/town/", "inn.map"},
                   Case{"a\\b\\c.map", "maps/a/b/", "c.map"}}) {
        rw::MapRef r = rw::Tfunctions::ScriptMapRef(c.path);
        EXPECT_EQ(r.folder, c.folder);
        EXPECT_EQ(r.file, c.file);
    }
}

// Teleport with a hero splits the script path into maps/town/ and inn.map and loads it. It ends
// every run and the hero block, makes the camera jump, drops the hero event, and stores the word
// "up" as facing 2 on database hero 1. The cell 5, 6, 1 waits until SetHero takes an event of the
// new map, which lands at px 80, py 96, pz 16.
TEST(Teleport, TheHeroArrivesWhereAndHowTheTeleportSaid) {
    SmallWorld w;
    // The target map: a hero placeholder somewhere else.
    ASSERT_TRUE(WriteMap(w.dir / "maps/town/inn.map", Grid(3, 8, 8), rw::MapSettings{},
                         {NewEvent(), NewEvent().At(1, 1)}));

    int hero = w.AddEvent(3, 3);
    w.form->kameraform().SetupHero(hero, 1);
    w.form->functions().StartHeroBlockingRun(hero);
    ASSERT_TRUE(w.form->functions().Teleport("town\\inn.map", 5, 6, 1, "up"));
    EXPECT_EQ(w.form->maps.running, (rw::MapRef{"maps/town/", "inn.map"}));
    EXPECT_EQ(w.form->game.world.grid.xCount(), 8);
    EXPECT_EQ(w.LiveRuns(), 0);
    EXPECT_EQ(w.form->scriptRun().heroBlocking, 0);
    EXPECT_EQ(w.form->camera.C, w.form->camera.E);   // the camera jumped to the new map
    EXPECT_EQ(w.form->camera.T, w.form->camera.B);
    EXPECT_EQ(w.form->hero.event, -1);
    EXPECT_EQ(w.form->game.db->heroes[1].ap.facing(), 2);

    w.form->kameraform().SetHero(1, 1);   // the new map's placeholder
    const rw::NPC& e = w.form->game.world.events[1];
    EXPECT_EQ(w.form->hero.event, 1);
    EXPECT_EQ(e.x, 5); EXPECT_EQ(e.y, 6); EXPECT_EQ(e.z, 1);
    EXPECT_FLOAT_EQ(e.px, 80); EXPECT_FLOAT_EQ(e.py, 96); EXPECT_FLOAT_EQ(e.pz, 16);
    EXPECT_EQ(e.ap.facing(), 2);

    // Without a hero nothing is pending, and an unknown word leaves the facing.
    w.form->kameraform().ClearHero();
    ASSERT_TRUE(w.form->functions().Teleport("town\\inn.map", 2, 2, 1, "Up"));
    // With no hero event, pendingPlace[0] stays -1 even though Teleport succeeded.
    EXPECT_EQ(w.form->hero.pendingPlace[0], -1);
    EXPECT_EQ(w.form->game.db->heroes[1].ap.facing(), 2);
}

}  // namespace
