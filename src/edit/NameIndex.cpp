/*
 * Keeps each name's numbers in a map of sets beside a copy of the names by number. Set moves a
 * number between sets, and Duplicate answers with one lookup in that map.
 */
#include "edit/NameIndex.h"

namespace rw {

void NameIndex::Build(std::span<const ShortStr<25>> names) {
    // The table is sized from `names`, and that size is the range Set and name accept.
    names_.assign(names.size(), std::string());
    numbers_.clear();
    for (size_t i = 0; i < names.size(); ++i) {
        names_[i] = names[i].str();
        if (!names_[i].empty()) numbers_[names_[i]].insert(int(i));
    }
}

void NameIndex::Set(int number, std::string_view name) {
    if (number < 0 || number >= size()) return;
    std::string& old = names_[size_t(number)];
    if (old == name) return;
    if (!old.empty()) {
        const auto it = numbers_.find(old);
        if (it != numbers_.end()) {
            it->second.erase(number);
            // An empty set is dropped, so Duplicate's find fails for a name no one carries any
            // more.
            if (it->second.empty()) numbers_.erase(it);
        }
    }
    old.assign(name);
    if (!old.empty()) numbers_[old].insert(number);
}

int NameIndex::Duplicate(std::string_view name, int except) const {
    if (name.empty()) return -1;
    // The std::less<> comparator lets a string_view be looked up without building a string.
    const auto it = numbers_.find(name);
    if (it == numbers_.end()) return -1;
    // The set is sorted, so walking it backwards yields the highest number first, skipping
    // `except`.
    for (auto n = it->second.rbegin(); n != it->second.rend(); ++n)
        if (*n != except) return *n;
    return -1;
}

std::string_view NameIndex::name(int number) const {
    return number >= 0 && number < size() ? std::string_view(names_[size_t(number)]) : std::string_view();
}

}  // namespace rw
