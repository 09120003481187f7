// realmwright3d: "run_wright3d" opens the editor, anything else plays.
#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/HeadlessRunner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    for (auto& a : args) if (a == "--headless") headless = true;
    rw::HeadlessOptions o;
    std::string error;
    if (!rw::ParseHeadlessOptions(args, o, error)) {
        std::fprintf(stderr, "realmwright3d: %s\n", error.c_str());
        return 2;
    }
    if (o.project.empty()) {
        // The project folder is the executable's folder.
        std::string exe = argv[0];
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) { buf[n] = 0; exe = buf; }
        size_t slash = exe.rfind('/');
        o.project = slash == std::string::npos ? "./" : exe.substr(0, slash + 1);
    }
    if (!headless) {
        std::fprintf(stderr, "realmwright3d: the game window is not available in this build; use --headless\n");
        return 2;
    }
    return rw::RunHeadless(o, nullptr);
}
