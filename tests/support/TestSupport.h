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

}  // namespace rwtest
