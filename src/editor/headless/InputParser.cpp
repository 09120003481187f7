/*
 * Parses the editor script text into EditorLine records and checks their frames against the length
 * of the run. Every line that is not blank and not a comment starts with a frame number that must
 * not go down. The next word is either a key name followed by exactly one of down, up or tap, or a
 * verb looked up in kVerbs. The verb's shape says how many words follow it and whether the last
 * argument takes the rest of the line, with backslash escapes for newline and tab. Parsing stops
 * at the first bad line, and the error names that line's number.
 */
#include "editor/headless/InputParser.h"

#include <sstream>

#include "common/Numbers.h"
#include "platform/Keys.h"

namespace rw {

namespace {

// Verbs and how many words follow them.
struct VerbShape {
    const char* verb;
    int minWords, maxWords;   // words after the verb
    bool rest;                // the last argument runs to the end of the line
};
// For example, select takes two arguments, one word and then the rest of the line, so "select List
// some item" gives the args List and "some item".
const VerbShape kVerbs[] = {
    {"click", 1, 5, false},  {"press", 4, 4, false},   {"release", 4, 4, false}, {"move", 3, 3, false},
    {"dblclick", 2, 2, true}, {"type", 1, 2, true},    {"select", 2, 2, true},   {"check", 2, 2, false},
    {"slide", 2, 2, false},  {"focus", 1, 1, false},   {"menu", 2, 2, true},     {"answer", 1, 1, true},
    {"drop", 3, 3, false},   {"close", 1, 1, false},   {"undo", 0, 0, false},    {"redo", 0, 0, false},
    {"save", 0, 0, false},   {"shortcut", 2, 2, false}, {"keyin", 3, 3, false},
    {"addselect", 2, 2, true},
};

// Turns backslash-n and backslash-t into a newline and a tab. Any other backslash, including one
// at the very end, is kept as written.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == 't')) {
            out += s[i + 1] == 'n' ? '\n' : '\t';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The words of one line, from position p on.
struct Words {
    const std::string& line;
    size_t p = 0;
    // Returns the next word and moves p past it. At the end of the line it returns an empty string
    // with p at the line's end, so an empty result means there are no more words.
    std::string next() {
        p = line.find_first_not_of(" \t", p);
        if (p == std::string::npos) {
            p = line.size();
            return {};
        }
        const size_t e = line.find_first_of(" \t", p);
        std::string w = line.substr(p, e == std::string::npos ? std::string::npos : e - p);
        p = e == std::string::npos ? line.size() : e;
        return w;
    }
    // Returns everything after the blanks at p, unescaped and with its inner spaces kept. p is not
    // moved.
    std::string rest() {
        const size_t q = line.find_first_not_of(" \t", p);
        return q == std::string::npos ? std::string() : Unescape(line.substr(q));
    }
};

// The arguments of a verb line; empty `why` when they fit its shape.
std::string ReadArgs(const VerbShape& shape, Words& w, std::vector<std::string>& args) {
    // With a rest argument, the last of maxWords comes from the rest of the line, so only maxWords
    // - 1 single words are read. For type (1..2 words, rest), that is one word followed by the
    // rest.
    const int fixed = shape.rest ? shape.maxWords - 1 : shape.maxWords;
    for (int i = 0; i < fixed; ++i) {
        std::string word = w.next();
        // Stopping at the first missing word lets optional words be absent; the minimum is checked
        // at the end.
        if (word.empty()) break;
        args.push_back(word);
    }
    if (shape.rest) {
        if (std::string r = w.rest(); !r.empty()) args.push_back(r);
    } else if (!w.next().empty()) {
        return "too many words";
    }
    // For example, "click" with no words yields zero args, below its minimum of 1, so the result
    // is "missing arguments".
    return int(args.size()) < shape.minWords ? "missing arguments" : "";
}

}  // namespace

// A text of up to 160 bytes comes back whole. A 200-byte text becomes its first 160 bytes followed
// by "... (200 bytes)".
std::string Shown(const std::string& text) {
    constexpr size_t kMax = 160;
    if (text.size() <= kMax) return text;
    return text.substr(0, kMax) + "... (" + std::to_string(text.size()) + " bytes)";
}

bool ParseEditorInput(const std::string& text, std::vector<EditorLine>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    long lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Dropping a trailing carriage return makes files with CRLF line ends parse the same as LF
        // files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Lines that are blank, or whose first non-blank character is #, are skipped but still
        // counted in lineNo.
        if (first == std::string::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "input line " + std::to_string(lineNo) + ": " + why + ": " + Shown(line);
            return false;
        };
        Words w{line};
        EditorLine l;
        l.lineNo = lineNo;
        l.text = line;
        auto frame = ReadInt(w.next());
        if (!frame || *frame < 0) return fail("expected a frame number");
        // Equal frames are allowed, so several lines can run on one frame. lastFrame starts at 0,
        // which a first line at frame 0 satisfies.
        if (*frame < lastFrame)
            return fail("frame " + std::to_string(*frame) + " comes before the frame of the line above (" +
                        std::to_string(lastFrame) + ")");
        l.frame = lastFrame = *frame;
        l.verb = w.next();
        // Key names are tried before verbs, so a word that is both a key name and a verb is read
        // as a key.
        if (KeyFromName(l.verb)) {
            std::string what = w.next();
            if (what != "down" && what != "up" && what != "tap") return fail("expected 'FRAME KEY down|up|tap'");
            if (!w.next().empty()) return fail("too many words");
            l.args.push_back(what);
            out.push_back(l);
            continue;
        }
        const VerbShape* shape = nullptr;
        for (const auto& v : kVerbs)
            if (l.verb == v.verb) shape = &v;
        if (!shape) return fail("unknown key or command '" + Shown(l.verb) + "'");
        if (std::string why = ReadArgs(*shape, w, l.args); !why.empty()) return fail(why);
        // On a failure, the lines already parsed stay in out.
        out.push_back(std::move(l));
    }
    return true;
}

// Frames run from 0 to frames - 1, so with frames = 10 a line at frame 10 fails. The first line
// out of range is the one reported.
bool CheckLineFrames(const std::vector<EditorLine>& lines, long frames, std::string& error) {
    for (const EditorLine& l : lines) {
        if (l.frame < frames) continue;
        error = "input line " + std::to_string(l.lineNo) + ": frame " + std::to_string(l.frame) +
                " is never run (the run has frames 0.." + std::to_string(frames - 1) + ")";
        return false;
    }
    return true;
}

}  // namespace rw
