// The undo stack: steps, index, limit, clean index, merging and notices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/UndoStack.h"

using namespace rw;

namespace {

// Adds `delta` to a counter; merges with the next add of the same key.
class Add : public EditCommand {
public:
    // With fail set, apply records the error "no" and leaves the counter alone. Key 0 means the
    // step never merges.
    Add(int& v, int delta, int key = 0, bool fail = false) : v_(v), d_(delta), key_(key), fail_(fail) {}
    bool apply() override {
        if (fail_) { error_ = "no"; return false; }
        v_ += d_;
        return true;
    }
    void revert() override { v_ -= d_; }
    std::string name() const override { return "add " + std::to_string(d_); }
    bool mergeWith(const EditCommand& next) override {
        // Only an Add with the same nonzero key folds in. The deltas are summed, so one undo
        // reverts both adds.
        auto* n = dynamic_cast<const Add*>(&next);
        if (!n || key_ == 0 || n->key_ != key_) return false;
        d_ += n->d_;
        return true;
    }
    // A zero delta counts as no change, so the stack drops the step.
    bool changedNothing() const override { return d_ == 0; }
    // The cost is 1000 bytes per unit of the absolute delta, which keeps the memory-limit figures
    // easy to trace.
    size_t memoryBytes() const override { return 1000 * size_t(d_ < 0 ? -d_ : d_); }

private:
    int& v_;
    int d_, key_;
    bool fail_;
};

struct Log : UndoListener {
    std::vector<std::string> seen;
    void indexChanged(int i) override { seen.push_back("index " + std::to_string(i)); }
    void cleanChanged(bool c) override { seen.push_back(c ? "clean" : "dirty"); }
};

TEST(UndoStack, UndoRedoAndTexts) {
    int v = 0;
    UndoStack s;
    EXPECT_FALSE(s.canUndo());
    ASSERT_TRUE(s.push(std::make_unique<Add>(v, 1)));
    ASSERT_TRUE(s.push(std::make_unique<Add>(v, 10)));
    EXPECT_EQ(v, 11);
    EXPECT_EQ(s.undoText(), "add 10");
    EXPECT_TRUE(s.undo());
    EXPECT_EQ(v, 1);
    EXPECT_EQ(s.redoText(), "add 10");
    EXPECT_EQ(s.index(), 1);
    EXPECT_EQ(s.count(), 2);
    // A push after an undo drops the undone step.
    ASSERT_TRUE(s.push(std::make_unique<Add>(v, 100)));
    // The undone "add 10" is discarded, so the new step takes index 1 and the count stays 2.
    EXPECT_EQ(s.count(), 2);
    EXPECT_FALSE(s.canRedo());
    EXPECT_EQ(s.text(1), "add 100");
    // setIndex undoes or redoes step by step: index 0 gives v = 0, and index 2 gives 1 + 100 =
    // 101.
    s.setIndex(0);
    EXPECT_EQ(v, 0);
    s.setIndex(2);
    EXPECT_EQ(v, 101);
    EXPECT_FALSE(s.redo());
}

TEST(UndoStack, FailedOrEmptyStepsLeaveTheStackAlone) {
    int v = 0;
    UndoStack s;
    // A failed apply is not pushed, and its error stays readable.
    EXPECT_FALSE(s.push(std::make_unique<Add>(v, 5, 0, true)));
    EXPECT_EQ(s.lastError(), "no");
    // The push succeeds but adds nothing, so the stack is still clean.
    EXPECT_TRUE(s.push(std::make_unique<Add>(v, 0)));
    EXPECT_EQ(s.count(), 0);
    EXPECT_TRUE(s.isClean());
}

TEST(UndoStack, CleanIndexFollowsSavesUndoAndLostStates) {
    int v = 0;
    UndoStack s;
    Log log;
    s.addListener(&log);
    s.push(std::make_unique<Add>(v, 1));
    EXPECT_FALSE(s.isClean());
    s.setClean();
    EXPECT_EQ(s.cleanIndex(), 1);
    s.push(std::make_unique<Add>(v, 2));
    s.undo();
    EXPECT_TRUE(s.isClean());
    s.undo();
    EXPECT_FALSE(s.isClean());
    // Pushing over the saved state makes it unreachable.
    s.push(std::make_unique<Add>(v, 3));
    EXPECT_EQ(s.cleanIndex(), -1);
    EXPECT_FALSE(s.isClean());
    // Each move sends the new index first, then the clean or dirty change if there is one.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"index 1", "dirty", "clean", "index 2", "dirty", "index 1",
                                                    "clean", "index 0", "dirty", "index 1"}));
}

TEST(UndoStack, LimitDropsTheOldestSteps) {
    int v = 0;
    UndoStack s(3);
    s.push(std::make_unique<Add>(v, 1));
    s.setClean();
    for (int i = 0; i < 4; ++i) s.push(std::make_unique<Add>(v, 10));
    EXPECT_EQ(s.count(), 3);
    EXPECT_EQ(s.index(), 3);
    // 1 + 4 × 10 = 41 was applied. The +1 and the first +10 fell off, so undoing the rest leaves
    // 11.
    EXPECT_EQ(s.cleanIndex(), -1);   // the saved state fell off the stack
    while (s.undo()) {}
    EXPECT_EQ(v, 11);
}

TEST(UndoStack, MemoryLimitDropsTheOldestStepsButNeverTheNewest) {
    int v = 0;
    // A count limit of 0 still keeps three steps here, so only the memory limit trims.
    UndoStack s(0);
    s.setMemoryLimit(10000);
    for (int d : {3, 4, 2}) s.push(std::make_unique<Add>(v, d));
    EXPECT_EQ(s.count(), 3);
    s.push(std::make_unique<Add>(v, 5));   // 14000 bytes: the 3 and the 4 go
    // 3 + 4 + 2 + 5 = 14 units is 14000 bytes. Dropping the 3 leaves 11000, and dropping the 4
    // leaves 7000.
    EXPECT_EQ(s.count(), 2);
    s.push(std::make_unique<Add>(v, 50));  // alone above the limit, and kept
    EXPECT_EQ(s.count(), 1);
    EXPECT_EQ(s.undoText(), "add 50");
}

TEST(UndoStack, MergingStopsAtBreaksAndAtTheSavedState) {
    int v = 0;
    UndoStack s;
    s.push(std::make_unique<Add>(v, 1, 7));
    s.push(std::make_unique<Add>(v, 1, 7));
    // The second add merged into the first.
    EXPECT_EQ(s.count(), 1);
    s.breakMerge();
    s.push(std::make_unique<Add>(v, 1, 7));
    EXPECT_EQ(s.count(), 2);
    s.setClean();
    s.push(std::make_unique<Add>(v, 1, 7));
    // A step pushed after setClean does not merge into the saved step, so undoing it returns
    // exactly to the clean state with v = 3.
    EXPECT_EQ(s.count(), 3);
    s.undo();
    EXPECT_TRUE(s.isClean());
    EXPECT_EQ(v, 3);
}

}  // namespace
