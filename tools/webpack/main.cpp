// rw3d_webpack PROJECT OUT [WEBBUILD]: every file of a project folder (but
// its saved games) packaged for the browser with WriteWebPackage, without
// the named-file checks of w3dtool's packager: the web tests' way to a web
// package of the demo.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pack/WebPackage.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: rw3d_webpack PROJECT OUT [WEBBUILD (default build-web)]\n", stderr);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path project = argv[1];
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(project, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), project).generic_string();
        if (it->is_directory() && rel == "save") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.push_back(rel);
    }
    if (ec) {
        std::fprintf(stderr, "rw3d_webpack: %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    fs::create_directories(argv[2], ec);
    std::string error;
    if (!rw::WriteWebPackage(project.string(), files, argc > 3 ? argv[3] : "build-web", argv[2], error)) {
        std::fprintf(stderr, "rw3d_webpack: %s\n", error.c_str());
        return 1;
    }
    std::printf("rw3d_webpack: %zu files of %s packaged in %s\n", files.size(), argv[1], argv[2]);
    return 0;
}
