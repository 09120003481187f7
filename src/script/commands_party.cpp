// Message box settings, the party, the inventory, the game menu, saving,
// loading and the way back to the title screen.
//
// «save_game» moves its run past itself while the game is written, so the
// saved game resumes with the statement after it; the live run is put back
// before the step ends, and the step's own advance then takes it to that same
// statement. Both therefore go on with the statement after «save_game» once
// the confirmation box is closed.
#include "common/Text.h"
#include "world/GameData.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "script/Commands.h"
#include "script/Expressions.h"
#include "script/ScriptUnit.h"
#include "world/World.h"

namespace rw {
namespace {

// «msgbox_bg[on]» / «msgbox_bg[off]»; the words count in lower case only.
void MsgboxBgCommand(CommandContext& c) {
    c.result.clear();
    const std::string v = Trim(c.arg);
    if (v == "on") c.host.gamemenu.msgBackgroundOff = false;
    else if (v == "off") c.host.gamemenu.msgBackgroundOff = true;
}

// «msgbox_position[bottom|middle|top]», in lower case only.
void MsgboxPositionCommand(CommandContext& c) {
    c.result.clear();
    const std::string v = Trim(c.arg);
    if (v == "bottom") c.host.gamemenu.msgPosition = 0;
    else if (v == "middle") c.host.gamemenu.msgPosition = 1;
    else if (v == "top") c.host.gamemenu.msgPosition = 2;
}

// «party_add[hero]» / «party_remove[hero]».
void PartyCommand(CommandContext& c) {
    c.result.clear();
    ExpandQueries(c.engine, c.run, c.arg);
    TrimInPlace(c.arg);
    const int hero = Tkameraform::ResolveHero(c.host.play.db(), c.arg);
    if (hero == 0) {
        ReportScriptError(c.engine, c.run, Hu("Hibás hős azonosító: ") + c.arg);
        return;
    }
    c.host.play.db().heroes[size_t(hero)].inParty = c.code == CodePartyAdd ? 1 : 0;
}

// «add_item[item] count»: a negative count takes items away.
void AddItemCommand(CommandContext& c) {
    std::string countText = c.result;
    c.result.clear();
    ExpandQueries(c.engine, c.run, c.arg);
    TrimInPlace(c.arg);
    GameDatabase& db = c.host.play.db();
    const int item = AddItemNumber(db, c.arg);
    if (item == 0) {
        ReportScriptError(c.engine, c.run, Hu("Hibás tárgy azonosító: ") + c.arg);
        return;
    }
    ExpandQueries(c.engine, c.run, countText);
    TrimInPlace(countText);
    auto count = ReadNumber(countText);
    if (!count) {
        ReportScriptError(c.engine, c.run, Hu("Hibás tárgy mennyiség: ") + countText);
        return;
    }
    db.ChangeItemCount(item, *count);
}

// «exit_menu» and «enter_menu» both close the menu (or cancel its opening).
void CloseMenuCommand(CommandContext& c) {
    c.result.clear();
    c.host.gamemenu.CloseGameMenu();
}

void EnableMenuCommand(CommandContext& c) {
    c.result.clear();
    c.host.gamemenu.menuDisabled = c.code == CodeDisableMenu;
}

// Queues a box for run `run` with the current face; the run waits for it.
void QueueBox(TScriptRun& e, int run, const std::string& text) {
    if (e.messages.size() >= TScriptRun::kMaxQueuedMessages) return;
    if (e.messagesShown.size() < TScriptRun::kMaxRecorded) e.messagesShown.push_back(text);
    e.messages.push_back(goMSG{e.faceFile, text, run, e.faceIndex});
    if (e.validRun(run)) e.runs[size_t(run)].userWait = 1;
}

void SaveGameCommand(CommandContext& c) {
    c.result.clear();
    TScriptRun& e = c.engine;
    if (e.validRun(c.run)) ++e.runs[size_t(c.run)].line;
    const Tgamemenu::SaveResult res = c.host.gamemenu.SaveGame();
    if (e.validRun(c.run)) --e.runs[size_t(c.run)].line;
    // A save that could not be written was reported; the box says so too
    // rather than confirm it.
    QueueBox(e, c.run, res == Tgamemenu::SaveResult::Failed ? Hu("** A mentés nem sikerült! **")
                                                             : Hu("** Játék elmentve! **"));
}

void LoadGameCommand(CommandContext& c) {
    c.result.clear();
    c.host.gamemenu.OpenLoadList(c.run);
}

void TitlescreenCommand(CommandContext& c) {
    c.result.clear();
    c.host.gamemenu.GoToTitle();
    c.engine.abort = true;
}

}  // namespace

int AddItemNumber(const GameDatabase& db, std::string_view arg) {
    if (auto n = ReadNumber(arg)) return *n >= 1 && *n <= kItemCount ? *n : 0;
    if (arg.empty()) return 0;
    for (int i = 1; i <= kItemCount; ++i)
        if (db.items[size_t(i)].name.str() == arg) return i;
    return 0;
}

void RegisterPartyCommands(CommandTable& t) {
    t.set(CodeMsgboxBg, MsgboxBgCommand);
    t.set(CodeMsgboxPosition, MsgboxPositionCommand);
    t.set(CodePartyAdd, PartyCommand);
    t.set(CodePartyRemove, PartyCommand);
    t.set(CodeAddItem, AddItemCommand);
    t.set(CodeExitMenu, CloseMenuCommand);
    t.set(CodeEnterMenu, CloseMenuCommand);
    t.set(CodeEnableMenu, EnableMenuCommand);
    t.set(CodeDisableMenu, EnableMenuCommand);
    t.set(CodeSaveGame, SaveGameCommand);
    t.set(CodeLoadGame, LoadGameCommand);
    t.set(CodeTitlescreen, TitlescreenCommand);
}

}  // namespace rw
