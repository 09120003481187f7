/*
 * Turns the form's game state into one JSON object through JsonWriter, converting texts from
 * Windows-1250 to UTF-8. DumpState opens the object and writes its keys in a fixed order.
 * DumpHeroes and DumpEvents each write one bare array, so the caller writes the key first.
 * DumpMedia and DumpScripts write their own keys into the object the caller has open. Every part
 * reads f.game.db without a check, so a database must be loaded.
 */
#include "root/StateDump.h"

#include "common/Json.h"
#include "common/Text.h"
#include "media/bgmusic.h"
#include "runtime/Functionform.h"
#include "runtime/gmenu.h"
#include "script/ScriptUnit.h"
#include "root/Unit1.h"

namespace rw {

void DumpHeroes(JsonWriter& j, TForm1& f) {
    j.beginArray();
    // Heroes are numbered 1..kHeroCount, and each one becomes an object in the array.
    for (int h = 1; h <= kHeroCount; ++h) {
        const HeroRecord& r = f.game.db->heroes[size_t(h)];
        j.beginObject();
        j.field("name", Cp1250ToUtf8(r.name.str()));
        j.field("in_party", r.inParty != 0);
        j.field("hp", int(r.hp)).field("hp_max", int(r.hpMax));
        j.field("mp", int(r.mp)).field("mp_max", int(r.mpMax));
        j.field("level", int(r.level)).field("exp", r.exp);
        j.endObject();
    }
    j.endArray();
}

void DumpEvents(JsonWriter& j, TForm1& f) {
    j.beginArray();
    // An event's id is its index in the events vector, the same number hero.event and the runs
    // use.
    for (size_t i = 0; i < f.game.world.events.size(); ++i) {
        const NPC& e = f.game.world.events[i];
        j.beginObject();
        j.field("id", int(i));
        j.field("name", Cp1250ToUtf8(e.name));
        j.field("x", e.x).field("y", e.y).field("z", e.z);
        j.field("px", double(e.px)).field("py", double(e.py)).field("pz", double(e.pz));
        j.field("facing", int(e.ap.facing()));
        j.field("visible", e.visible).field("erased", e.erased);
        j.field("trigger", int(e.trigger));
        // Counts the moves still waiting, not their contents.
        j.field("queue", static_cast<unsigned long>(e.moveQueue.size()));
        j.endObject();
    }
    j.endArray();
}

static void DumpMedia(JsonWriter& j, TForm1& f) {
    j.key("music").beginObject();
    j.field("file", Cp1250ToUtf8(f.bgzene().currentName));
    j.field("volume", int(f.bgzene().lastVolume));
    j.key("channels").beginArray();
    // A channel without a player is written as volume 0.
    for (const MusicChannel& ch : f.bgzene().channels) j.value(ch.hasPlayer ? double(ch.volume) : 0.0);
    j.endArray();
    j.endObject();
    // The three light percents, in the order the world keeps them.
    j.key("tone").beginArray().value(f.game.lightPercent[0]).value(f.game.lightPercent[1]).value(f.game.lightPercent[2]).endArray();
    const Tfunctions& fn = f.functions();
    j.key("covers").beginObject();
    j.field("fade", double(fn.fadeLevel)).field("flash", double(fn.flashLevel));
    j.field("fade_on", fn.fadeCover).field("flash_on", fn.flashCover);
    j.endObject();
    j.key("pictures").beginArray();
    // Only shown pictures are listed, each with its number n, so gaps in the numbering remain
    // visible.
    for (int n = 1; n <= kPictureCount; ++n) {
        const PictureRecord& p = fn.pictures[size_t(n)];
        if (!p.shown()) continue;
        j.beginObject();
        j.field("n", n).field("file", Cp1250ToUtf8(p.name.str()));
        j.field("x", double(p.x)).field("y", double(p.y));
        j.field("opacity", double(p.opacity)).field("rotation", int(p.rotation));
        j.endObject();
    }
    j.endArray();
}

void DumpScripts(JsonWriter& j, TForm1& f) {
    const TScriptRun& s = f.scriptRun();
    j.key("runs").beginArray();
    for (const EventRun& r : s.runs) {
        // Entries whose event is -1 are left out.
        if (r.event == -1) continue;
        j.beginObject().field("event", int(r.event)).field("page", int(r.page)).field("line", int(r.line)).endObject();
    }
    j.endArray();
    j.key("messages").beginArray();
    for (const goMSG& m : s.messages) j.value(Cp1250ToUtf8(m.text));
    j.endArray();
    j.key("messages_shown").beginArray();
    for (const std::string& t : s.messagesShown) j.value(Cp1250ToUtf8(t));
    j.endArray();
    j.key("script_errors").beginArray();
    for (const std::string& t : s.errors) j.value(Cp1250ToUtf8(t));
    j.endArray();
    j.key("face").beginObject().field("file", Cp1250ToUtf8(s.faceFile)).field("index", int(s.faceIndex)).endObject();
}

std::string DumpState(TForm1& f, long frame) {
    JsonWriter j;
    j.beginObject();
    j.field("frame", static_cast<long long>(frame));
    j.key("map").beginObject();
    j.field("folder", Cp1250ToUtf8(f.maps.running.folder));
    j.field("file", Cp1250ToUtf8(f.maps.running.file));
    j.key("size").beginArray().value(f.game.world.grid.zCount()).value(f.game.world.grid.xCount()).value(f.game.world.grid.yCount()).endArray();
    j.field("repeat", f.game.world.grid.repeating());
    j.endObject();
    const Tgamemenu& menu = f.gamemenu();
    // In editor mode this is false even when the menu flags say the game runs.
    j.field("game_running", menu.gameRunning && !f.flags.editorMode);
    j.key("menu").beginObject();
    j.field("open", menu.menuOpen).field("state", int(menu.state)).field("cursor", int(menu.cursor));
    j.endObject();
    j.key("switches").beginObject();
    // Only nonzero switches, variables and item counts are written, keyed by their index as text.
    // For example, variable 5 holding 12 gives "5": 12, and an all-zero table gives an empty
    // object.
    for (int i = 0; i < kSwitchCount; ++i)
        if (f.game.db->switches[size_t(i)]) j.field(std::to_string(i), int(f.game.db->switches[size_t(i)]));
    j.endObject();
    j.key("variables").beginObject();
    for (int i = 0; i < kVariableCount; ++i)
        if (f.game.db->variables[size_t(i)]) j.field(std::to_string(i), f.game.db->variables[size_t(i)]);
    j.endObject();
    j.key("items").beginObject();
    // Items are numbered from 1.
    for (int i = 1; i <= kItemCount; ++i)
        if (f.game.db->items[size_t(i)].count) j.field(std::to_string(i), int(f.game.db->items[size_t(i)].count));
    j.endObject();
    j.key("heroes");
    DumpHeroes(j, f);
    j.field("hero_event", f.hero.event);
    j.field("hero_number", f.hero.number);
    j.key("events");
    DumpEvents(j, f);
    j.field("hero_blocking", f.scriptRun().heroBlocking);
    DumpMedia(j, f);
    j.key("camera").beginObject();
    j.field("mode", int(f.camera.mode));
    // Eye and look are written as v, x, z.
    j.key("eye").beginArray().value(f.camera.C.v).value(f.camera.C.x).value(f.camera.C.z).endArray();
    j.key("look").beginArray().value(f.camera.T.v).value(f.camera.T.x).value(f.camera.T.z).endArray();
    j.field("direction", f.camera.viewDir);
    j.endObject();
    DumpScripts(j, f);
    j.endObject();
    return j.str();
}

}  // namespace rw
