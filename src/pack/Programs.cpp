/*
 * Starts system tools without a shell and reports whether a tool is on PATH. RunProgram gives the
 * child /dev/null as input and one pipe for its output and errors. It reads that pipe to its end,
 * then waits for the child's exit status.
 */
#include "pack/Programs.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rw {

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFd[2];
    // Close-on-exec keeps the pipe's own ends out of the child, while the copies made onto 1 and 2
    // stay open.
    if (pipe2(pipeFd, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 2);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that the read loop sees end-of-file once the child has
    // exited.
    close(pipeFd[1]);
    if (spawned != 0) {
        close(pipeFd[0]);
        return -1;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = read(pipeFd[0], buf, sizeof buf);
        if (n > 0 && output) output->append(buf, size_t(n));
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    close(pipeFd[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HasProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // An empty entry counts as the current folder: "/usr/bin::/bin" tries /usr/bin, then ., then
    // /bin. The <= also visits an empty entry after a trailing colon.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace rw
