/*
 * TempDir makes a unique folder with mkdtemp and removes it, with everything in it, on
 * destruction, ignoring removal errors.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace rwtest {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "rw3d-test-XXXXXX").string();
    // mkdtemp replaces the six X in the buffer in place with the folder's unique name.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace rwtest
