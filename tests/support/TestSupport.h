// Helpers shared by the tests: temporary project folders.
#pragma once
#include <string>

namespace rwtest {

// A fresh empty folder under the system's temp folder, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }
private:
    std::string path_;
};

// Owns a temporary folder; a fixture lists it as its first base when its
// other bases need the folder when they are made.
struct WithTempDir {
    TempDir dir;
};

}  // namespace rwtest
