// The switch (or variable) names by name: which numbers carry each name, so
// that the naming dialog finds another entry of the same name at every
// keystroke without comparing all 20000 names. The dialog builds it when it
// shows and keeps it up to date from the database's notices.
#pragma once
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Text.h"

namespace rw {

class NameIndex {
public:
    // Indexes `names`, numbered from 0 (the database's switch or variable
    // names). Empty names are not indexed.
    void Build(std::span<const ShortStr<25>> names);
    // Entry `number` is now called `name` (a rename, or its undo). Numbers
    // outside the indexed table are ignored.
    void Set(int number, std::string_view name);
    // The highest number other than `except` whose name equals `name`
    // exactly (letter case counts); -1 when there is none or `name` is empty.
    int Duplicate(std::string_view name, int except) const;

    int size() const { return int(names_.size()); }
    // The name entry `number` has in the index (empty outside the table).
    std::string_view name(int number) const;

private:
    std::vector<std::string> names_;   // by number, as indexed
    std::map<std::string, std::set<int>, std::less<>> numbers_;
};

}  // namespace rw
