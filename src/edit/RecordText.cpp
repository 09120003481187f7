/*
 * Turns dialog box texts into record values and builds the dialogs' list lines. Numbers are read
 * after trimming blanks. A failed read leaves the record as it was, or gives 0 or the minimum.
 */
#include "edit/RecordText.h"

#include <algorithm>

#include "common/Numbers.h"
#include "common/Text.h"

namespace rw {

namespace {
bool ReadTrimmed(std::string_view text, int32_t& v) { return ReadInt(Trim(text), v); }
}  // namespace

bool SetHeroHpText(HeroRecord& h, std::string_view text) {
    int32_t v;
    if (!ReadTrimmed(text, v)) return false;
    // The value is cut to its low 16 bits and written to both the maximum and the current value.
    h.hpMax = h.hp = uint16_t(v);
    return true;
}

bool SetHeroMpText(HeroRecord& h, std::string_view text) {
    int32_t v;
    if (!ReadTrimmed(text, v)) return false;
    h.mpMax = h.mp = uint16_t(v);
    return true;
}

bool SetHeroLevelText(HeroRecord& h, std::string_view text) {
    int32_t v;
    if (!ReadTrimmed(text, v)) return false;
    h.level = uint8_t(v);
    return true;
}

std::string SetAnimationName(AnimationRecord& a, std::string_view text) {
    // The box gets the whole lowercase text, whatever part of it the record keeps.
    std::string lower = LowerCp1250(text);
    a.name.set(lower);
    return lower;
}

int ReadSwitchTo(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '\t') digits += c;
    int32_t v;
    // The upper limit is kAnimationCount itself, which is allowed as a value.
    if (!ReadInt(digits, v) || v < 0 || v > kAnimationCount) return 0;
    return v;
}

std::string DuplicateNameWarning(const GameDatabase& db, bool variables, int number, std::string_view name) {
    if (name.empty()) return {};
    const auto& names = variables ? db.variableNames : db.switchNames;
    // Scanning from the top returns the highest matching number other than `number` and stops
    // there.
    for (int i = int(names.size()) - 1; i >= 0; --i)
        if (i != number && names[size_t(i)].str() == name)
            return DuplicateNameText(variables, i);
    return {};
}

std::string DuplicateNameText(bool variables, int other) {
    return Hu(variables ? "Már van ilyen nevü változó: #" : "Már van ilyen nevü kapcsoló: #") + std::to_string(other);
}

int MapCountFromText(std::string_view text, int axis, bool repeating) {
    static const int minimum[3] = {1, 20, 15}, maximum[3] = {30, 500, 500};
    axis = std::clamp(axis, 0, 2);
    // A repeating map raises the x and y minimum to 32, so "10" in the x box gives 32 and the
    // level box keeps 1. An axis outside 0..2 is taken as the nearest one.
    const int lo = axis > 0 && repeating ? 32 : minimum[axis];
    int32_t v;
    if (!ReadTrimmed(text, v)) return lo;
    return std::clamp<int>(v, lo, maximum[axis]);
}

std::string NumberedLine(int number, std::string_view name) {
    return "<" + std::to_string(number) + "> " + std::string(name);
}

std::string NameLine(int number, std::string_view name) { return std::to_string(number) + ": " + std::string(name); }

std::string NamePageLine(int page) {
    // Each page holds 20 names, so page 3 gives "[60..79]".
    return "[" + std::to_string(20 * page) + ".." + std::to_string(20 * page + 19) + "]";
}

}  // namespace rw
