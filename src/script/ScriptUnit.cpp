#include "script/ScriptUnit.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "common/Fields.h"
#include "common/Text.h"
#include "runtime/Functionform.h"
#include "runtime/gmenu.h"
#include "script/Expressions.h"
#include "script/Prepare.h"

namespace rw {
namespace {

constexpr std::string_view kLoadNext = "loadnext";
constexpr std::string_view kSkipElseEnd = "gotoIF_ELSE_END";
constexpr std::string_view kSkipEnd = "gotoIF_END";

// Result texts are compared by length first: most results are empty.
inline bool Is(const std::string& s, std::string_view word) {
    return s.size() == word.size() && std::memcmp(s.data(), word.data(), word.size()) == 0;
}

// Sets a flag for the life of a scope and clears it however the scope is left.
struct FlagGuard {
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

// Whether a remainder is, blanks aside, one of the lower-case words of the skip.
bool TrimmedEqualsNoCase(std::string_view s, std::string_view word) {
    s = TrimView(s);
    return s.size() == word.size() && StartsWithNoCase(s, word);
}

}  // namespace

// ---- the exclusive-run record ----------------------------------------------------

namespace {
// The fields in file order; the list drives both the reader and the writer
// (see common/Fields.h).
// The exclusive-run state as the saved game keeps it.
struct ExclusiveBlock {
    int32_t event = -1, run = -1;
    uint8_t temporary = 0;
};
template <class IO, class X>
void ExclusiveFields(IO& io, X& x) {
    io.i32(x.event, "exclusive event");
    io.i32(x.run, "exclusive run");
    io.u8(x.temporary, "temporary flag");
    io.pad(3, "exclusive padding");
}
}  // namespace

void TScriptRun::WriteExclusive(ByteWriter& w) const {
    const ExclusiveBlock x{exclusiveEvent, exclusiveRun, uint8_t(temporary ? 1 : 0)};
    FieldOut<ByteWriter> io{w};
    ExclusiveFields(io, x);
}

void TScriptRun::ReadExclusive(ByteReader& r) {
    ExclusiveBlock x;
    FieldIn<ByteReader> io{r};
    ExclusiveFields(io, x);
    exclusiveEvent = x.event;
    exclusiveRun = x.run;
    temporary = x.temporary != 0;
}

// ---- the statement table ----------------------------------------------------------

void CommandTable::set(uint32_t code, CommandHandler h) {
    if (code >= handlers.size())
        throw std::logic_error("statement code " + std::to_string(code) + " is outside the command table");
    if (handlers[code])
        throw std::logic_error("statement code " + std::to_string(code) + " is registered twice");
    handlers[code] = h;
}

void CommandTable::replace(uint32_t code, CommandHandler h) {
    if (code >= handlers.size() || !handlers[code])
        throw std::logic_error("statement code " + std::to_string(code) + " has no handler to replace");
    handlers[code] = h;
}

// ---- the engine -----------------------------------------------------------------

TScriptRun::TScriptRun(const ScriptHost& host) : host_(host), world_(host.play.world) {
    RegisterVariableCommands(commands);
    RegisterEventCommands(commands);
    RegisterMediaCommands(commands);
    RegisterPartyCommands(commands);
}

int TScriptRun::StartRun(int event, int page) {
    size_t slot = 0;
    while (slot < runs.size() && runs[slot].event != -1) ++slot;
    if (slot == runs.size()) {
        runs.emplace_back();
        ++generation_;  // the table may have moved
    }
    EventRun& r = runs[slot];
    r = EventRun{};
    r.event = event;
    r.page = page;
    return static_cast<int>(slot);
}

StatementList* TScriptRun::PrepareRunScript(int r) {
    if (!validRun(r)) return nullptr;
    const EventRun& run = runs[size_t(r)];
    if (!world_.validEvent(run.event) || run.page < -1 || run.page > 19) return nullptr;
    NPC& ev = world_.events[size_t(run.event)];
    auto& slot = ev.scripts[size_t(run.page + 1)];
    if (!slot) slot = BuildStatementList(ev.scriptText(run.page + 1));
    return &*slot;
}

std::string* TScriptRun::CurrentRemainder(int r) {
    StatementList* sl = RunScript(r);
    if (!sl) return nullptr;
    int line = runs[size_t(r)].line;
    if (line < 0 || line >= static_cast<int>(sl->remainders.size())) return nullptr;
    return &sl->remainders[size_t(line)];
}

TScriptRun::Texts& TScriptRun::GrowTexts() {
    while (static_cast<size_t>(execDepth_) >= texts_.size()) texts_.push_back(std::make_unique<Texts>());
    return *texts_[size_t(execDepth_)];
}

const std::string& TScriptRun::ExecuteStatement(int r) {
    StatementList* sl = RunScript(r);
    int line = validRun(r) ? runs[size_t(r)].line : -1;
    if (!sl || line < 0 || line >= static_cast<int>(sl->prepared.size())) {
        std::string& result = TextsAtDepth().result;
        result.clear();
        return result;
    }
    return Execute(r, *sl, line);
}

const std::string& TScriptRun::Execute(int r, StatementList& list, int line) {
    Texts& texts = TextsAtDepth();
    std::string& result = texts.result;
    const scriptTp& tp = list.prepared[size_t(line)];
    const uint32_t code = tp.code;
    ++statementsExecuted;
    switch (code) {
    case CodeEmpty:
    case CodeBeginEndif:
        result.assign(kLoadNext);
        return result;
    case CodeElse:
        result.assign(kSkipEnd);
        return result;
    default:
        break;
    }
    result.assign(list.remainders[size_t(line)]);

    if (CommandHandler h = commands.get(code)) {
        // The handler gets copies of the argument and the remainder: it may
        // replace the world (and with it this statement) while it runs.
        texts.arg.assign(tp.arg);
        DepthGuard depth(execDepth_);
        CommandContext ctx{host_, *this, r, code, texts.arg, result};
        try {
            h(ctx);
        } catch (...) {
            const std::string* rem = CurrentRemainder(r);
            ReportScriptError(*this, r, Hu("Hibás kód: ") + (rem ? *rem : std::string()));
            result.clear();
        }
        return result;
    }
    // Every statement has a handler (the table tests check it), so a code
    // without one is text that no statement reads as.
    ReportScriptError(*this, r, Hu("Hibás kód: ") + result);
    result.clear();
    return result;
}

int SkipEnd(const std::vector<std::string>& remainders, int line, bool fromFalseCondition) {
    const int count = static_cast<int>(remainders.size());
    int depth = 1;
    do {
        ++line;
        if (line < 0 || line >= count) return -1;
        const std::string& text = remainders[size_t(line)];
        if (StartsWithNoCase(text, "if ")) ++depth;
        if (depth == 1 && fromFalseCondition && TrimmedEqualsNoCase(text, "else")) --depth;
        if (TrimmedEqualsNoCase(text, "endif")) --depth;
    } while (depth != 0);
    return line;
}

bool TScriptRun::SkipForward(int r, bool fromFalseCondition) {
    StatementList* sl = RunScript(r);
    if (!sl) return false;
    const int count = static_cast<int>(sl->remainders.size());
    EventRun& run = runs[size_t(r)];
    const int end = SkipEnd(sl->remainders, run.line, fromFalseCondition);
    if (end < 0) {
        run.line = std::max(run.line + 1, count);
        ReportScriptError(*this, r, Hu("Hiányzó elágazás lezárás!"));
        return false;
    }
    run.line = end;
    return true;
}

void TScriptRun::EndOfScript(int r) {
    EventRun& run = runs[size_t(r)];
    const NPC* ev = world_.validEvent(run.event) ? &world_.events[size_t(run.event)] : nullptr;
    if (!ev || ev->trigger < TriggerParallel || run.page == -1 || run.parent != -1) {
        run.event = -1;
        if (exclusiveEvent != -1 && r == exclusiveRun) {
            if (temporary && world_.validEvent(exclusiveEvent))
                world_.events[size_t(exclusiveEvent)].erased = true;
            exclusiveEvent = -1;
            temporary = false;
        }
        if (run.heroBlocking) {
            heroBlocking = std::max(0, heroBlocking - 1);
            run.heroBlocking = 0;
        }
    } else if (!ev->erased) {
        run.line = 0;
    }
}

void TScriptRun::RunStep(int r) {
    enum class Outcome { Stop, Next, SkipElse, SkipEnd };
    StatementList* sl = nullptr;
    for (;;) {
        if (!validRun(r) || runs[size_t(r)].event == -1) return;
        if (runs[size_t(r)].waitCounter != 0) break;
        // The same script as in the previous round, unless the world changed.
        if (!sl) sl = RunScript(r);
        if (!sl) {
            // The run's event or page no longer exists: the run ends.
            runs[size_t(r)].page = -1;
            EndOfScript(r);
            return;
        }
        EventRun* run = &runs[size_t(r)];
        if (run->line < 0) run->line = 0;

        bool executed = false;
        bool skipped = false;
        Outcome outcome = Outcome::Stop;
        if (run->line < static_cast<int>(sl->prepared.size())) {
            auto& events = world_.events;
            bool ownMarker = events[size_t(run->event)].waitMarker;
            bool execute = true;
            if (ownMarker && run->page != -1) execute = false;
            if (run->waitTarget != -1 && run->page != -1) {
                bool marker = world_.validEvent(run->waitTarget) && events[size_t(run->waitTarget)].waitMarker;
                if (marker) execute = false;
                else run->waitTarget = -1;
            }
            if (run->heroBlocking && ownMarker && run->waitTarget == -1) execute = true;

            if (execute) {
                const uint32_t gen = generation_;
                const std::string& out = Execute(r, *sl, run->line);
                if (Is(out, kLoadNext)) outcome = Outcome::Next;
                else if (Is(out, kSkipElseEnd)) outcome = Outcome::SkipElse;
                else if (Is(out, kSkipEnd)) outcome = Outcome::SkipEnd;
                executed = true;
                if (abort) return;
                if (gen != generation_) {
                    // The command started runs or changed the world: the run
                    // and its script may have moved or gone.
                    if (!validRun(r) || runs[size_t(r)].event == -1) return;
                    sl = RunScript(r);
                    if (!sl) return;
                    run = &runs[size_t(r)];
                }
                if (run->event == -1) return;  // freed by the command
            }
            if (outcome == Outcome::SkipElse || outcome == Outcome::SkipEnd) {
                if (!SkipForward(r, outcome == Outcome::SkipElse)) break;
                skipped = true;
            }
        }
        if (executed) ++run->line;
        if (run->waitCounter != 0 || run->userWait) break;
        if (run->line >= static_cast<int>(sl->prepared.size())) {
            EndOfScript(r);
            return;
        }
        if (outcome == Outcome::Next || skipped) continue;
        break;
    }
    // Step end: an erased autostart event becomes a push-key event, so its
    // run ends at its next step.
    if (!validRun(r)) return;
    int ev = runs[size_t(r)].event;
    if (world_.validEvent(ev)) {
        NPC& e = world_.events[size_t(ev)];
        if (e.erased && e.trigger == TriggerAutostart) e.trigger = TriggerPushKey;
    }
}

void TScriptRun::StepRun(int r, int e) {
    EventRun& run = runs[size_t(r)];
    if (run.waitCounter > 0) run.waitCounter = std::max(0, run.waitCounter - e);
    const int steps = 2 * e;
    for (int k = 0; k < steps; ++k) {
        if (!validRun(r)) return;
        const EventRun& cur = runs[size_t(r)];
        if (cur.userWait == 0 && cur.event != -1) RunStep(r);
        if (abort) return;
    }
}

void TScriptRun::RunScriptsFrame(int e) {
    if (abort) abort = false;
    if (host_.gamemenu.menuOpen || busy || !enabled) return;
    FlagGuard guard(busy);
    if (pendingMapStart_) {
        // A map entered from inside a setup script starts its scripts here.
        pendingMapStart_ = false;
        StartScriptsOnMap();
        if (abort) return;
    }
    if (exclusiveEvent == -1) {
        const size_t count = runs.size();
        for (size_t i = 0; i < count && i < runs.size(); ++i) {
            StepRun(static_cast<int>(i), e);
            if (abort) return;
        }
    } else if (validRun(exclusiveRun)) {
        StepRun(exclusiveRun, e);
    }
}

void TScriptRun::RunSetupScripts() {
    if (world_.events.empty() || abort) return;
    DepthGuard depth(setupDepth_);
    for (size_t i = 0; i < world_.events.size(); ++i) {
        if (world_.events[i].erased) continue;
        int r = StartRun(static_cast<int>(i), -1);
        // Each step executes or skips at least one statement of a setup run,
        // so this loop ends. Neither «wait x» nor a message holds it: nothing
        // counts a wait down or closes a message while the loop runs.
        while (validRun(r) && runs[size_t(r)].event != -1) {
            runs[size_t(r)].waitCounter = 0;
            runs[size_t(r)].userWait = 0;
            RunStep(r);
            if (abort) return;
        }
    }
}

void TScriptRun::StartScriptsOnMap() {
    enabled = true;
    if (setupDepth_ > 0) {
        // The map was replaced by a setup script: starting the new map's
        // scripts here would recurse without bound for a setup script that
        // enters its own map. They start with the next frame instead.
        pendingMapStart_ = true;
        return;
    }
    if (world_.events.empty()) return;
    host_.functions.ClearCoverFlags();
    exclusiveEvent = -1;
    exclusiveRun = -1;
    temporary = false;
    RunSetupScripts();
    if (abort) return;  // a setup script replaced the map
    for (size_t i = 0; i < world_.events.size(); ++i) {
        const NPC& e = world_.events[i];
        if (e.erased) continue;
        if (e.trigger == TriggerParallel) {
            StartRun(static_cast<int>(i), 0);
        } else if (e.trigger == TriggerAutostart) {
            int r = StartRun(static_cast<int>(i), 0);
            exclusiveEvent = static_cast<int>(i);
            exclusiveRun = r;
            temporary = false;
            runs[size_t(r)].heroBlocking = 1;
            ++heroBlocking;
        }
    }
}

void TScriptRun::StartTemporaryScript(const std::string& text, bool heroBlock) {
    if (busy) return;
    FlagGuard guard(busy);
    auto& events = world_.events;
    size_t carrier = 0;
    while (carrier < events.size() && !events[carrier].erased) ++carrier;
    if (carrier == events.size()) events.emplace_back();
    ++generation_;
    NPC& e = events[carrier];
    e.erased = false;
    e.setupScript = text;
    e.scripts[0].reset();
    int r = StartRun(static_cast<int>(carrier), -1);
    if (heroBlock) {
        runs[size_t(r)].heroBlocking = 1;
        ++heroBlocking;
    }
    exclusiveEvent = static_cast<int>(carrier);
    exclusiveRun = r;
    temporary = true;
}

void TScriptRun::FreePreparedScripts() {
    ++generation_;
    for (auto& e : world_.events) {
        if (e.scripts[0]) {
            e.erased = false;
            e.visible = true;
        }
        // Every list goes, so a script edited since its last run is prepared
        // afresh.
        for (auto& s : e.scripts) s.reset();
    }
}

void TScriptRun::ClearRuns() {
    ++generation_;
    runs.clear();
    heroBlocking = 0;
    exclusiveEvent = -1;
    exclusiveRun = -1;
    temporary = false;
}

void TScriptRun::StopAll() {
    enabled = false;
    pendingMapStart_ = false;
    ClearRuns();
}

bool TScriptRun::CloseMessage() {
    if (messages.empty()) return false;
    int r = messages.front().run;
    messages.pop_front();
    // A setup script queues messages without waiting, and its run slot may be
    // reused by a run that waits on a later message: release a run only when
    // no queued message is left for it.
    bool stillWaiting = std::any_of(messages.begin(), messages.end(), [r](const goMSG& m) { return m.run == r; });
    if (!stillWaiting && validRun(r)) runs[size_t(r)].userWait = 0;
    return true;
}

}  // namespace rw
