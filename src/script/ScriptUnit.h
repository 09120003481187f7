// The script interpreter: the table of running scripts and the per-frame
// stepping of every run.
//
// Ownership. TScriptRun (one per program, on the root object) owns the run
// table, the exclusive-run state, the current message face, the list of
// script errors and the queue of message boxes (`messages`, records of type
// goMSG) that «msg» fills. The queue lives here rather than on the root so that the interpreter
// and its commands are testable without the runtime; the message box drawing
// reads and closes it through `messages` and CloseMessage(). Each event owns
// its prepared statements (NPC::scripts); runs address events and each other
// by number, never by reference, so growing the tables never invalidates them.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "runtime/ScriptControl.h"
#include "script/Commands.h"
#include "script/ScriptHost.h"
#include "world/World.h"

namespace rw {

class IPictureQueries;
struct MenuFlags;

// Where the skip of a false condition (`fromFalseCondition`) or of a reached
// «else» that starts at statement `line` ends: the «else» or «endif» that
// closes it; -1 when it runs past the last statement ("Hiányzó elágazás
// lezárás!"). Nested «if» count only when written «if» and a blank.
int SkipEnd(const std::vector<std::string>& remainders, int line, bool fromFalseCondition);

// The run table (EventRun), the message queue (goMSG), the frame flags and
// the hero-blocking count are the ScriptControl part, which the runtime
// services share.
class TScriptRun final : public ScriptControl {
public:
    explicit TScriptRun(const ScriptHost& host);

    // ---- state (and that of ScriptControl) ------------------------------------
    int32_t exclusiveEvent = -1; // while not -1 only exclusiveRun steps
    int32_t exclusiveRun = -1;
    bool temporary = false;      // the exclusive run is a temporary script

    // Face used by every message, set by «setface(».
    std::string faceFile;
    int32_t faceIndex = 0;

    // Every text queued since start, in order (the first kMaxRecorded).
    std::vector<std::string> messagesShown;
    // Every script error as the player sees it, in order (the first kMaxRecorded).
    std::vector<std::string> errors;

    // Picture lookups of queries; null until the picture table exists, and
    // then every picture query is reported "Nincs ilyen kép: ".
    IPictureQueries* pictures = nullptr;

    // Statements executed since start (for measurements).
    uint64_t statementsExecuted = 0;

    // Handlers by statement code.
    CommandTable commands;

    // Limits that keep a faulty script from growing the state without end.
    static constexpr size_t kMaxQueuedMessages = 1000;  // further messages are dropped
    static constexpr size_t kMaxRecorded = 10000;       // of messagesShown and errors

    // ---- runs -----------------------------------------------------------------
    // Takes the first free slot (or appends one) for a run of `event`'s
    // `page` (-1 setup script) and returns its index.
    int StartRun(int event, int page) override;
    // The per-frame entry: 2 x elapsedMs steps per run.
    void RunScriptsFrame(int elapsedMs);
    // One step of run `r`: executes at most one command, preceded by any
    // number of free statements (empty, begin, endif, true conditions, skips).
    void RunStep(int r);
    // Executes the statement at run `r`'s line and returns the result text.
    const std::string& ExecuteStatement(int r);

    // Runs the setup script of every event that is not erased to its end.
    void RunSetupScripts();
    // Called after a map was read in play mode: setup scripts, then the
    // parallel and autostart page runs.
    void StartScriptsOnMap();
    // Runs `text` as the setup script of the first erased event (or of a new
    // one) exclusively. Dropped while the engine is busy.
    void StartTemporaryScript(const std::string& text, bool heroBlock) override;
    // Discards the prepared statements of every event; events that had run
    // are un-erased and made visible.
    void FreePreparedScripts();
    // Empties the run table and the hero-blocking count (map change).
    void ClearRuns() override;
    // Stops scripts: clears the enabled flag and empties the run table.
    void StopAll();

    // Pops the message on screen and releases the run that waits for it,
    // unless another queued message still waits on that run.
    bool CloseMessage() override;

    // The run's statement list (prepared on first use), or null when the run
    // or its script is gone.
    StatementList* RunScript(int r) {
        // The usual case inline: a live run whose script is prepared.
        if (validRun(r)) {
            const EventRun& run = runs[size_t(r)];
            if (run.event >= 0 && run.page >= -1 && run.page <= 19 && size_t(run.event) < world_.events.size()) {
                auto& slot = world_.events[size_t(run.event)].scripts[size_t(run.page + 1)];
                if (slot) return &*slot;
            }
        }
        return PrepareRunScript(r);
    }
    // The remainder text of run `r`'s current statement, or null.
    std::string* CurrentRemainder(int r);

    // Tells running steps to look their scripts up again: call it after
    // changing the event table or discarding prepared scripts from a command
    // (FreePreparedScripts, ClearRuns and StartTemporaryScript call it).
    void WorldChanged() override { ++generation_; }

    // True while RunSetupScripts runs («run_setup» is ignored then).
    bool InSetupScripts() const { return setupDepth_ > 0; }

    // Record helpers for the saved game: the exclusive event, the exclusive
    // run and the temporary flag as 12 bytes (two int32, a byte, 3 padding).
    void WriteExclusive(ByteWriter& w) const override;
    void ReadExclusive(ByteReader& r) override;

    const ScriptHost& host() const { return host_; }

private:
    const std::string& Execute(int r, StatementList& sl, int line);
    StatementList* PrepareRunScript(int r);
    bool SkipForward(int r, bool fromFalseCondition);
    void EndOfScript(int r);
    void StepRun(int r, int elapsedMs);

    ScriptHost host_;
    World& world_;  // host_.play.world
    int setupDepth_ = 0;                 // RunSetupScripts in progress
    bool pendingMapStart_ = false;       // map entered by a setup script: start it next frame
    int execDepth_ = 0;                  // nesting of ExecuteStatement
    // Argument and result texts, one pair per nesting level, reused so that
    // executing a statement does not allocate.
    struct Texts { std::string arg, result; };
    std::vector<std::unique_ptr<Texts>> texts_;
    Texts& TextsAtDepth() {
        if (static_cast<size_t>(execDepth_) < texts_.size()) return *texts_[size_t(execDepth_)];
        return GrowTexts();
    }
    Texts& GrowTexts();
    // Grows whenever prepared scripts may have been discarded or the event
    // table replaced, so a step knows when to look its script up again.
    uint32_t generation_ = 0;
};

}  // namespace rw
