/*
 * Writes a game package to a path: a web folder, a Linux folder, or that Linux folder packed as a
 * .tar.gz. WritePackage checks the target, collects the game's files and stops if any named file
 * is missing. It then builds everything in a hidden temporary folder beside the target and renames
 * the result into place, so a failed build leaves the target untouched. Once made, the temporary
 * folder is removed whether the build succeeds or not. The package size is measured only on
 * success.
 */
#include "pack/Package.h"

#include <filesystem>
#include <unistd.h>

#include "pack/LinuxPlayer.h"
#include "pack/Programs.h"
#include "pack/WebPackage.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

// The folder name inside the archive: the archive's name without ".tar.gz".
std::string FolderName(const fs::path& out, PackageKind kind) {
    std::string name = out.filename().string();
    // Only the archive kind strips an extension: "game.tar.gz" and "game.tgz" both give "game". A
    // folder keeps its whole name.
    if (kind != PackageKind::LinuxTar) return name;
    for (const char* ext : {".tar.gz", ".tgz"}) {
        const std::string e(ext);
        // The name must be longer than the extension, so ".tgz" alone is kept as it is.
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
            return name.substr(0, name.size() - e.size());
    }
    return name;
}

// Where `out` may not be: inside the project (the next packaging would take
// it in) or in place of something that is not an empty folder.
bool CheckTarget(const PackageRequest& r, const fs::path& out, std::string& error) {
    std::error_code ec;
    const fs::path project = fs::weakly_canonical(r.project, ec);
    const fs::path target = fs::weakly_canonical(out, ec);
    // Inside the project, the relative path begins with a folder name; outside it, with "..".
    // Project /p with target /p/out gives "out" and is refused, while /q gives "../q" and is
    // allowed. The project itself gives "." and is refused too.
    auto rel = target.lexically_relative(project);
    if (!rel.empty() && *rel.begin() != "..") {
        error = out.string() + ": the package cannot be made inside the project folder";
        return false;
    }
    if (!fs::exists(out, ec)) return true;
    // An existing archive file may be replaced. A folder target may exist only when it is empty,
    // which the final rename can then replace.
    if (r.kind == PackageKind::LinuxTar ? fs::is_regular_file(out, ec)
                                        : fs::is_directory(out, ec) && fs::is_empty(out, ec))
        return true;
    error = out.string() + (r.kind == PackageKind::LinuxTar ? ": exists and is not a file"
                                                             : ": exists and is not an empty folder");
    return false;
}

bool CopyGameFiles(const std::string& project, const std::vector<std::string>& files, const fs::path& to,
                   std::string& error) {
    for (const std::string& f : files) {
        std::error_code ec;
        const fs::path dst = to / f;
        fs::create_directories(dst.parent_path(), ec);
        // Copying stops at the first failure, and the error names that file.
        if (!ec) fs::copy_file(fs::path(project) / f, dst, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = f + ": " + ec.message();
            return false;
        }
    }
    return true;
}

uint64_t SizeOf(const fs::path& p) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return fs::file_size(p, ec);
    uint64_t total = 0;
    // Sums the regular files under a folder; a walk error ends the count early.
    for (fs::recursive_directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) total += it->file_size(ec);
    return total;
}

// Builds the package in `temp` (an empty folder beside the target); the
// result is `temp` / `name`, or the archive `temp` / "archive".
bool Build(const PackageRequest& r, const std::vector<std::string>& files, const fs::path& temp,
           const std::string& name, std::string& error) {
    const fs::path stage = temp / name;
    std::error_code ec;
    fs::create_directory(stage, ec);
    if (ec) {
        error = stage.string() + ": " + ec.message();
        return false;
    }
    if (r.kind == PackageKind::Web) return WriteWebPackage(r.project, files, r.webBuild, stage.string(), error);
    if (!CopyGameFiles(r.project, files, stage, error) || !WriteLinuxPlayer(r.player, stage.string(), error))
        return false;
    if (r.kind == PackageKind::Linux) return true;
    std::string output;
    // Sorted names and owner and group 0 give the same archive for the same files. -C with `name`
    // makes every entry start with the package folder.
    const int rc = RunProgram({"tar", "--sort=name", "--owner=0", "--group=0", "--numeric-owner", "-czf",
                               (temp / "archive").string(), "-C", temp.string(), name},
                              &output);
    if (rc != 0) error = "tar: " + (rc < 0 ? std::string("cannot run it") : output);
    return rc == 0;
}

}  // namespace

PackageResult WritePackage(const PackageRequest& r) {
    PackageResult result;
    fs::path out(r.out);
    if (!out.has_filename()) out = out.parent_path();  // "dir/" names the folder "dir"
    if (!CheckTarget(r, out, result.error)) return result;
    result.files = CollectGameFiles(r.project);
    if (!result.files.ok) {
        result.error = result.files.error;
        return result;
    }
    // With files missing, the result comes back without any building. The findings are in
    // result.files.missing.
    if (!result.files.missing.empty()) return result;

    std::error_code ec;
    const fs::path parent = out.has_parent_path() ? out.parent_path() : fs::path(".");
    // The pid keeps concurrent runs apart. Placing the folder beside the target lets the final
    // step be a rename.
    const fs::path temp = parent / ("." + out.filename().string() + ".part-" + std::to_string(getpid()));
    // Leftovers from an earlier run with the same name are cleared first.
    fs::remove_all(temp, ec);
    fs::create_directories(temp, ec);
    if (ec) {
        result.error = temp.string() + ": " + ec.message();
        return result;
    }
    const std::string name = FolderName(out, r.kind);
    if (Build(r, result.files.files, temp, name, result.error)) {
        // For the archive kind, the tar file is renamed into place; for the other kinds, the
        // staged folder is.
        const fs::path made = r.kind == PackageKind::LinuxTar ? temp / "archive" : temp / name;
        fs::rename(made, out, ec);
        if (ec) result.error = out.string() + ": " + ec.message();
        else result.ok = true;
    }
    fs::remove_all(temp, ec);
    if (result.ok) result.bytes = SizeOf(out);
    return result;
}

}  // namespace rw
