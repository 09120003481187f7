// The statement table: one handler for every statement code, never two.
#include <gtest/gtest.h>

#include <stdexcept>

#include "script/Commands.h"

namespace rw {
namespace {

void Nop(CommandContext&) {}

CommandTable FullTable() {
    CommandTable t;
    RegisterVariableCommands(t);
    RegisterEventCommands(t);
    RegisterMediaCommands(t);
    RegisterPartyCommands(t);
    return t;
}

TEST(CommandTable, EveryStatementCodeHasAHandler) {
    const CommandTable t = FullTable();   // registering throws on a code taken twice
    EXPECT_TRUE(t.get(CodeMsg));
    for (uint32_t c = CodeSwitchOn; c <= CodeVarSet; ++c) EXPECT_TRUE(t.get(c)) << "code " << c;
    for (uint32_t c = CodeIfSwitchOn; c <= CodeCarryEvent; ++c) EXPECT_TRUE(t.get(c)) << "code " << c;
    // Codes that no statement prepares into stay empty.
    for (uint32_t c : {0u, 1u, 5u, 15u, 19u, 73u, uint32_t(CodeUnrecognised)}) EXPECT_FALSE(t.get(c)) << "code " << c;
}

TEST(CommandTable, RefusesACodeRegisteredTwiceOrOutOfRange) {
    CommandTable t = FullTable();
    EXPECT_THROW(t.set(CodeMoveEvent, Nop), std::logic_error);
    EXPECT_THROW(t.set(CodeUnrecognised, Nop), std::logic_error);
    CommandTable empty;
    empty.set(CodeWait, Nop);
    EXPECT_THROW(empty.set(CodeWait, Nop), std::logic_error);
    EXPECT_EQ(empty.get(CodeWait), &Nop);
}

}  // namespace
}  // namespace rw
