// The interpreter's state that the runtime services share with it: the run
// table, the hero-blocking count, the message queue and the frame flags,
// and the few operations the services ask of the interpreter. The
// interpreter (TScriptRun) is this object; the services hold it by this type.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "common/Bytes.h"

namespace rw {

// One running script. The fields keep the order and widths of the 28-byte
// record that saved games store.
struct EventRun {
    int32_t event = -1;        // owning event; -1 marks a free slot
    int32_t page = -1;         // -1 setup script, 0..19 page script
    int32_t line = 0;          // next statement to execute
    int32_t waitTarget = -1;   // event whose wait marker the run waits for
    uint8_t userWait = 0;      // held by a message box or menu
    uint8_t heroBlocking = 0;  // counted in ScriptControl::heroBlocking
    uint8_t reserved[2] = {0, 0};
    int32_t parent = -1;       // no statement sets a parent
    int32_t waitCounter = 0;   // milliseconds left of «wait x»

    static constexpr size_t kSize = 28;
    void read(ByteReader& r);
    void write(ByteWriter& w) const;
    bool operator==(const EventRun&) const = default;
};

// One queued message box.
struct goMSG {
    std::string face;       // file inside "faceset/", empty for none
    std::string text;       // expanded and trimmed
    int32_t run = -1;       // the run waiting for this message
    int32_t faceCell = 0;   // index of the face cell in the face file
    int32_t slide = 200;    // pixels still to slide in
    uint8_t closing = 0;    // set by the confirm key
};

class ScriptControl {
public:
    std::vector<EventRun> runs;
    bool enabled = false;        // scripts may run (play mode)
    bool busy = false;           // the frame entry or a temporary start is working
    bool abort = false;          // the world was replaced: no more script work this frame
    int32_t heroBlocking = 0;    // live runs whose heroBlocking byte is 1

    // Message boxes waiting to be shown; the first one is on screen.
    std::deque<goMSG> messages;

    bool validRun(int r) const { return r >= 0 && r < static_cast<int>(runs.size()); }

    // Takes the first free slot (or appends one) for a run of `event`'s
    // `page` (-1 setup script) and returns its index.
    virtual int StartRun(int event, int page) = 0;
    // Empties the run table and the hero-blocking count (map change).
    virtual void ClearRuns() = 0;
    // Runs `text` as the setup script of the first erased event (or of a new
    // one) exclusively. Dropped while the engine is busy.
    virtual void StartTemporaryScript(const std::string& text, bool heroBlock) = 0;
    // Pops the message on screen and releases the run that waits for it,
    // unless another queued message still waits on that run.
    virtual bool CloseMessage() = 0;
    // Tells running steps to look their scripts up again (after the run or
    // event tables were replaced).
    virtual void WorldChanged() = 0;
    // The exclusive event, the exclusive run and the temporary flag as the
    // saved game keeps them: 12 bytes (two int32, a byte, 3 padding).
    virtual void WriteExclusive(ByteWriter& w) const = 0;
    virtual void ReadExclusive(ByteReader& r) = 0;

protected:
    ScriptControl() = default;
    ~ScriptControl() = default;
    ScriptControl(const ScriptControl&) = default;
    ScriptControl& operator=(const ScriptControl&) = default;
};

}  // namespace rw
