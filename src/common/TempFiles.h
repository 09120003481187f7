// The temporary files the writers leave behind when they are killed, found
// by folder (RemoveStaleTemporaries in Bytes.h finds those of one target).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// Removes the temporary files of every target in `folder` whose name ends
// with `targetEnding` (e.g. ".save"); a temporary file still being written
// (locked by its writer) stays. Returns the names removed, sorted.
std::vector<std::string> RemoveStaleTemporariesIn(const std::string& folder, std::string_view targetEnding);

}  // namespace rw
