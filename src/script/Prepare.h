// Script text: cutting a script into statements and preparing each one into
// a statement code, a bracket argument and a remainder text.
//
// The language has no tokenizer. A statement is recognised by how it begins
// (in lower case), and its arguments are cut out with the first "[", "]",
// "=" or ",". Preparation never reports: a statement it does not recognise
// gets CodeUnrecognised, which the interpreter reports when it is reached.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "script/StatementCodes.h"
#include "world/Event.h"

namespace rw {

// Cuts a script at every ";". The ";" and the one character after it (the
// line break of a one-statement-per-line script) are dropped; each piece is
// trimmed. What follows the last ";" is always appended, even when empty.
std::vector<std::string> SplitStatements(std::string_view text);

// Where SplitStatements finds each statement: the byte range of the trimmed
// piece in `text` (what the script checker uses to point at a statement).
struct StatementSpan {
    size_t begin = 0, end = 0;
};
std::vector<StatementSpan> SplitStatementSpans(std::string_view text);

// Rewrites every statement of `statements` in place into its remainder and
// fills `prepared` (resized to the same length) with codes and arguments.
void PrepareScript(std::vector<std::string>& statements, std::vector<scriptTp>& prepared);

// Prepares one statement: `statement` becomes its remainder.
scriptTp PrepareStatement(std::string& statement);

// Split and prepare in one go: the form an event keeps for a script.
StatementList BuildStatementList(std::string_view text);

}  // namespace rw
