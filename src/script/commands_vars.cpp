// Switches, variables, the two kinds of conditions, «wait x», «run_setup»
// and «msg».
#include <climits>
#include <string_view>

#include "common/Bytes.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "world/GameData.h"
#include "script/Commands.h"
#include "script/Expressions.h"
#include "script/ScriptUnit.h"
#include "world/World.h"

namespace rw {
namespace {

constexpr std::string_view kLoadNext = "loadnext";
constexpr std::string_view kSkipElseEnd = "gotoIF_ELSE_END";

void ReportBadCode(CommandContext& c, const std::string& statement) {
    ReportScriptError(c.engine, c.run, Hu("Hibás kód: ") + statement);
}

// The switch named by the (expanded) bracket argument, range-checked.
std::optional<int> SwitchArg(CommandContext& c) {
    ExpandQueries(c.engine, c.run, c.arg);
    ExpandQueries(c.engine, c.run, c.result);
    auto id = ResolveId(c.engine, c.run, c.arg, IdKind::Switch);
    if (!id) return std::nullopt;
    if (*id < 0 || *id >= kSwitchCount) {
        ReportScriptError(c.engine, c.run, Hu("Nincs ilyen kapcsoló: ") + c.arg);
        return std::nullopt;
    }
    return id;
}

// «switch[s] on / off / trigger»
void SwitchCommand(CommandContext& c) {
    auto id = SwitchArg(c);
    c.result.clear();
    if (!id) return;
    uint8_t& sw = c.host.play.db().switches[size_t(*id)];
    if (c.code == CodeSwitchOn) sw = 1;
    else if (c.code == CodeSwitchOff) sw = 0;
    else sw = sw ? 0 : 1;
}

// «if switch[s] on / off»: a switch that cannot be resolved gives neither
// result, so the run goes on after the «if».
void SwitchCondition(CommandContext& c) {
    auto id = SwitchArg(c);
    if (!id) { c.result.clear(); return; }
    bool on = c.host.play.db().switches[size_t(*id)] != 0;
    bool wanted = c.code == CodeIfSwitchOn;
    c.result.assign(on == wanted ? kLoadNext : kSkipElseEnd);
}

// «if a op b»: a is the text before the operator without the «if», b the
// text after it. An operand that does not read as a number is reported like
// a faulty variable statement, and the condition counts as false.
void Comparison(CommandContext& c) {
    const std::string& statement = c.result;
    std::optional<int32_t> a, b;
    std::string left, right;
    if (ComparisonOperands(c.code, statement, left, right)) {
        ExpandQueries(c.engine, c.run, left);
        ExpandQueries(c.engine, c.run, right);
        a = ReadNumber(left);
        b = ReadNumber(right);
    }
    if (!a || !b) {
        ReportBadCode(c, statement);
        c.result.assign(kSkipElseEnd);
        return;
    }
    bool truth = false;
    switch (c.code) {
    case CodeIfLessEq: truth = *a <= *b; break;
    case CodeIfLess: truth = *a < *b; break;
    case CodeIfGreaterEq: truth = *a >= *b; break;
    case CodeIfGreater: truth = *a > *b; break;
    default: truth = *a == *b; break;
    }
    c.result.assign(truth ? kLoadNext : kSkipElseEnd);
}

// «var[v] = value» and «var[v] = a op b», 32-bit wrap-around arithmetic.
void VariableCommand(CommandContext& c) {
    const std::string& statement = c.result;
    std::string value = VariableValueText(statement);
    ExpandQueries(c.engine, c.run, c.arg);
    ExpandQueries(c.engine, c.run, value);
    auto id = ResolveId(c.engine, c.run, c.arg, IdKind::Variable);
    if (!id) { c.result.clear(); return; }
    if (*id < 0 || *id >= kVariableCount) {
        ReportScriptError(c.engine, c.run, Hu("Nincs ilyen változó: ") + c.arg);
        c.result.clear();
        return;
    }
    const std::optional<int32_t> out = VariableStatementValue(c.code, value);
    if (!out) ReportBadCode(c, statement);
    else c.host.play.db().variables[size_t(*id)] = *out;
    c.result.clear();
}

// «wait x n»: n milliseconds; 0, negative or not a number sets no wait.
void WaitCommand(CommandContext& c) {
    c.result.clear();
    TrimInPlace(c.arg);
    int32_t n = ReadNumber(c.arg).value_or(0);
    if (n > 0 && c.engine.validRun(c.run)) c.engine.runs[size_t(c.run)].waitCounter = n;
}

// «run_setup»: every setup script at once. A setup script that runs it would
// start itself again without end, so it does nothing inside setup scripts.
void RunSetupCommand(CommandContext& c) {
    c.result.clear();
    if (!c.engine.InSetupScripts()) c.engine.RunSetupScripts();
}

// «msg text»: queues a message box with the current face; the run waits
// until it is closed.
void MsgCommand(CommandContext& c) {
    TScriptRun& e = c.engine;
    std::string text = c.result;
    c.result.clear();
    ExpandQueries(c.engine, c.run, text);
    ApplySetFace(e, text);
    if (!e.faceFile.empty()) {
        std::string path = c.host.play.ContentPath("faceset/", e.faceFile);
        if (path.empty() || !FileExists(path)) e.faceFile.clear();
    }
    TrimInPlace(text);
    if (e.messages.size() >= TScriptRun::kMaxQueuedMessages) return;
    if (e.messagesShown.size() < TScriptRun::kMaxRecorded) e.messagesShown.push_back(text);
    e.messages.push_back(goMSG{e.faceFile, std::move(text), c.run, e.faceIndex});
    if (e.validRun(c.run)) e.runs[size_t(c.run)].userWait = 1;
}

}  // namespace

std::string VariableValueText(std::string_view statement) {
    const size_t eq = statement.find('=');
    return std::string(eq == std::string_view::npos ? statement : statement.substr(eq + 1));
}

std::optional<int32_t> VariableStatementValue(uint32_t code, std::string_view value) {
    if (code == CodeVarSet) return ReadNumber(value);
    std::string_view op = code == CodeVarAdd ? "+" : code == CodeVarSub ? "-" : code == CodeVarMul ? "*"
                        : code == CodeVarDiv ? "/" : "mod";
    const size_t p = value.find(op);
    if (p == std::string_view::npos) return std::nullopt;
    auto a = ReadNumber(TrimView(value.substr(0, p))), b = ReadNumber(TrimView(value.substr(p + op.size())));
    if (!a || !b) return std::nullopt;
    switch (code) {
    case CodeVarAdd: return WrapAdd(*a, *b);
    case CodeVarSub: return WrapSub(*a, *b);
    case CodeVarMul: return WrapMul(*a, *b);
    case CodeVarDiv:
        // No statement text selects division ("/" never survives
        // preparation); kept so a zero divisor can never crash.
        if (*b == 0) return std::nullopt;
        return *b == -1 ? WrapSub(0, *a) : *a / *b;
    default:
        if (*b == 0) return std::nullopt;
        return *b == -1 ? 0 : *a % *b;
    }
}

bool ComparisonOperands(uint32_t code, std::string_view statement, std::string& left, std::string& right) {
    std::string_view op;
    switch (code) {
    case CodeIfLessEq: op = "<="; break;
    case CodeIfLess: op = "<"; break;
    case CodeIfGreaterEq: op = ">="; break;
    case CodeIfGreater: op = ">"; break;
    default: op = "="; break;
    }
    const size_t p = statement.find(op);
    if (p == std::string_view::npos) return false;
    left.assign(p > 2 ? statement.substr(2, p - 2) : std::string_view());
    right.assign(statement.substr(p + op.size()));
    return true;
}

void RegisterVariableCommands(CommandTable& t) {
    t.set(CodeMsg, MsgCommand);
    for (uint32_t code : {CodeSwitchOn, CodeSwitchOff, CodeSwitchToggle}) t.set(code, SwitchCommand);
    for (uint32_t code : {CodeVarAdd, CodeVarSub, CodeVarMul, CodeVarDiv, CodeVarMod, CodeVarSet})
        t.set(code, VariableCommand);
    t.set(CodeIfSwitchOn, SwitchCondition);
    t.set(CodeIfSwitchOff, SwitchCondition);
    for (uint32_t code : {CodeIfLessEq, CodeIfLess, CodeIfGreaterEq, CodeIfGreater, CodeIfEqual})
        t.set(code, Comparison);
    t.set(CodeWait, WaitCommand);
    t.set(CodeRunSetup, RunSetupCommand);
}

}  // namespace rw
