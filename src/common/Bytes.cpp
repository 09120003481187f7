/*
 * Provides the program's POSIX file input and output: whole-file reads, content stamps (size,
 * modification time and a running hash of the bytes), a read-only mapped view, and an atomic
 * writer. AtomicFileWriter buffers bytes into a uniquely named, exclusively created temporary file
 * beside the target, which it holds under flock, and hashes and counts them as they are flushed.
 * commit() syncs that file, locks the folder, compares the target with an optional expected stamp,
 * renames over it and syncs the folder. The temporary's lock lets RemoveStaleTemporaries tell a
 * live writer's file from one left behind by a killed process.
 */
#include "common/Bytes.h"

#include "common/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace rw {

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { ::close(fd); return false; }
    // The buffer is sized from fstat; if the file shrinks meanwhile, the read stops at end of file
    // and resize trims to what arrived. Bytes added after the fstat are not read. On any failure
    // `out` is left untouched.
    std::vector<uint8_t> buf(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < buf.size()) {
        ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
        if (n < 0) { if (errno == EINTR) continue; ::close(fd); return false; }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    buf.resize(got);
    out.swap(buf);
    return true;
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error,
                     WriteCheck* check) {
    // A buffer size of zero sends every non-empty write() down the direct path. Empty data writes
    // nothing, and commit then installs an empty file.
    AtomicFileWriter f(path, 0);  // unbuffered: the data goes out in one write
    f.write(data.data(), data.size());
    return f.commit(error, check);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string SystemErrorText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Each byte is XORed in and then multiplied. Passing the previous result as `hash` continues the
// same hash across chunks, which is how StampFile and the writer hash a file piece by piece.
uint64_t HashBytes(const void* data, size_t n, uint64_t hash) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        hash ^= p[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

namespace {

// Example: 2 s and 5 ns give 2000000005.
int64_t MtimeNs(const struct stat& st) { return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

// Examples: "a/b.dat" gives "a", "b.dat" gives ".", and "/b.dat" gives "/".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Loops over partial writes and retries on EINTR. On failure errno still holds the cause, which
// callers read right after.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) { if (errno == EINTR) continue; return false; }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Holds an advisory lock on a folder (flock on the folder itself, so that
// nothing is left beside the files); released when it goes.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) { err_ = errno; return; }
        // On failure err_ keeps errno. After a failed open, fd() is -1 and error() holds the open
        // error. The lock is released when the destructor closes the descriptor.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            err_ = errno;
            break;
        }
    }
    ~FolderLock() { if (fd_ >= 0) ::close(fd_); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int fd() const { return fd_; }
    int error() const { return err_; }
private:
    int fd_ = -1;
    int err_ = 0;
};

// A fresh "TARGET.xxxxxx.tmp~" beside the target, created exclusively and
// locked (so that RemoveStaleTemporaries leaves it alone) before it is used.
int CreateTemporary(const std::string& path, std::string& tmp) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint8_t r[6] = {};
        // Six bytes, each taken modulo 36, pick the six letters. If getrandom returns short, bytes
        // derived from the pid and the attempt number stand in.
        if (::getrandom(r, sizeof r, 0) != ssize_t(sizeof r)) {
            for (size_t i = 0; i < sizeof r; ++i) r[i] = uint8_t(::getpid() + attempt * 7 + int(i) * 13);
        }
        std::string name = path + ".";
        for (uint8_t b : r) name += kLetters[b % 36];
        name += kTempSuffix;
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Only a name clash is retried, up to 100 times. Any other open error returns -1 with
            // open's errno.
            if (errno == EEXIST) continue;
            return -1;
        }
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
        // A cleaner may have taken the name away between the open and the lock.
        struct stat st {};
        // A link count of zero means the file was unlinked before this lock was taken. The
        // descriptor no longer has a name, so a new one is made.
        if (::fstat(fd, &st) == 0 && st.st_nlink == 0) { ::close(fd); continue; }
        tmp = std::move(name);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

FileStamp StampFile(const std::string& path) {
    FileStamp s;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return s;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { ::close(fd); return s; }
    // Called with no bytes, HashBytes returns its default seed, the start of the chain. The size
    // is counted from the bytes actually read in 1 MiB chunks, while the mtime comes from the
    // fstat taken before reading. Any failure returns the default stamp, with `exists` false.
    uint64_t hash = HashBytes(nullptr, 0);
    uint64_t size = 0;
    std::vector<uint8_t> buf(1 << 20);
    for (;;) {
        ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0) { if (errno == EINTR) continue; ::close(fd); return s; }
        if (n == 0) break;
        hash = HashBytes(buf.data(), size_t(n), hash);
        size += uint64_t(n);
    }
    ::close(fd);
    s.exists = true;
    s.size = size;
    s.mtimeNs = MtimeNs(st);
    s.hash = hash;
    return s;
}

namespace {

// Whether `name` is a temporary file of ours beside `target` (a file name):
// "TARGET.tmp~" (the older fixed name) or "TARGET." six letters or digits
// ".tmp~".
bool TemporaryOf(std::string_view name, std::string_view target) {
    if (name.size() < target.size() + kTempSuffix.size() || name.substr(0, target.size()) != target) return false;
    if (name.substr(name.size() - kTempSuffix.size()) != kTempSuffix) return false;
    // Examples with target "a.dat": "a.dat.tmp~" leaves an empty middle and matches.
    // "a.dat.x1y2z3.tmp~" leaves ".x1y2z3", seven characters, which matches. Uppercase letters in
    // the middle do not match.
    const std::string_view middle = name.substr(target.size(), name.size() - target.size() - kTempSuffix.size());
    if (middle.empty()) return true;
    if (middle.size() != 7 || middle[0] != '.') return false;
    for (char c : middle.substr(1))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The target a temporary file of ours stands for ("" when it is none).
std::string_view TargetOfTemporary(std::string_view name) {
    if (name.size() <= kTempSuffix.size() || name.substr(name.size() - kTempSuffix.size()) != kTempSuffix) return {};
    std::string_view target = name.substr(0, name.size() - kTempSuffix.size());
    // "m.rwx.ab12cd.tmp~" gives "m.rwx", and "m.rwx.tmp~" gives "m.rwx" too. "m.AB12CD.tmp~" fails
    // TemporaryOf, so its target stays "m.AB12CD".
    if (target.size() > 7 && target[target.size() - 7] == '.' && TemporaryOf(name, target.substr(0, target.size() - 7)))
        return target.substr(0, target.size() - 7);
    return target;
}

// Removes the files `names` of `folder` that no writer holds locked.
std::vector<std::string> RemoveUnlocked(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<std::string> removed;
    for (const std::string& n : names) {
        const std::string p = folder + "/" + n;
        // O_NOFOLLOW makes symbolic links fail to open, so they are skipped.
        int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A writer holds the lock on its temporary file until it is renamed.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(p.c_str()) == 0)
            removed.push_back(n);
        ::close(fd);
    }
    return removed;
}

// The names in `folder` that `keep` accepts, sorted.
template <class Keep>
std::vector<std::string> NamesIn(const std::string& folder, Keep keep) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (dirent* ent = ::readdir(d))
        if (keep(std::string_view(ent->d_name))) names.emplace_back(ent->d_name);
    ::closedir(d);
    // Sorting makes the order of the removed names independent of readdir order. A folder that
    // cannot be opened yields no names.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> RemoveStaleTemporaries(const std::string& target) {
    const std::string folder = FolderOf(target);
    // Example: "/x/y.dat" searches "/x" for temporaries of "y.dat".
    const std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    return RemoveUnlocked(folder, NamesIn(folder, [&](std::string_view n) { return TemporaryOf(n, base); }));
}

std::vector<std::string> RemoveStaleTemporariesIn(const std::string& folder, std::string_view targetEnding) {
    return RemoveUnlocked(folder, NamesIn(folder, [&](std::string_view n) {
        const std::string_view t = TargetOfTemporary(n);
        // The target must be strictly longer than the ending, so a temporary whose target is
        // exactly `targetEnding` is kept.
        return t.size() > targetEnding.size() && t.substr(t.size() - targetEnding.size()) == targetEnding;
    }));
}

AtomicFileWriter::AtomicFileWriter(std::string path, size_t bufferSize)
    : path_(std::move(path)), buf_(bufferSize), hash_(HashBytes(nullptr, 0)) {
    fd_ = CreateTemporary(path_, tmp_);
    ok_ = fd_ >= 0;
    if (!ok_) {
        // errno is saved before the message strings are built, because that work may change it.
        // tmp_ gets a pattern only for the message; fd_ stays -1, so the destructor does nothing.
        const int err = errno;
        tmp_ = path_ + ".*" + std::string(kTempSuffix);
        fail("cannot create " + tmp_, err);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    // Runs only for a writer that was never committed, because commit sets fd_ to -1. Unlinking
    // before closing keeps the lock held until the name is gone.
    if (fd_ >= 0) { ::unlink(tmp_.c_str()); ::close(fd_); }
}

void AtomicFileWriter::fail(const std::string& what, int err) {
    // An err of 0 adds no system text.
    if (!error_.empty()) return;   // the first cause is the one to tell
    ok_ = false;
    error_ = what;
    if (err) error_ += ": " + SystemErrorText(err);
}

bool AtomicFileWriter::flush() {
    if (ok_ && used_) {
        // The bytes are hashed and counted before the write. used_ is cleared even when the writer
        // has failed, so buffered data is then dropped.
        hash_ = HashBytes(buf_.data(), used_, hash_);
        size_ += used_;
        if (!WriteAll(fd_, buf_.data(), used_)) fail("cannot write " + tmp_, errno);
    }
    used_ = 0;
    return ok_;
}

RawOut AtomicFileWriter::reserve(size_t n) {
    // Bytes from earlier reserve() calls are written out here, so a caller must fill its cursor
    // before the next reserve or write. The resize also moves the buffer.
    if (used_ + n > buf_.size()) flush();
    if (n > buf_.size()) buf_.resize(n);
    RawOut out{buf_.data() + used_};
    used_ += n;
    return out;
}

void AtomicFileWriter::write(const void* data, size_t n) {
    if (n == 0) return;  // an empty vector's data() may be null
    // Example: with a 1 MiB buffer holding 0.5 MiB, a 2 MiB write first flushes the 0.5 MiB and
    // then goes straight to the file, which keeps the order. After a failure, small writes are
    // still copied but are dropped at the next flush.
    if (used_ + n > buf_.size()) {
        flush();
        if (n > buf_.size()) {
            if (!ok_) return;
            hash_ = HashBytes(data, n, hash_);
            size_ += n;
            if (!WriteAll(fd_, static_cast<const uint8_t*>(data), n)) fail("cannot write " + tmp_, errno);
            return;
        }
    }
    std::memcpy(buf_.data() + used_, data, n);
    used_ += n;
}

bool AtomicFileWriter::commit(std::string* error, WriteCheck* check) {
    flush();
    struct stat st {};
    // The bytes reach the disk before the new name points at them.
    if (ok_ && ::fsync(fd_) != 0) fail("cannot write " + tmp_, errno);
    // The mtime read here belongs to the inode that the rename installs, so it becomes the written
    // stamp.
    if (ok_ && ::fstat(fd_, &st) != 0) fail("cannot write " + tmp_, errno);
    if (ok_) {
        FolderLock lock(FolderOf(path_));
        // A missing target reads as the default stamp, so it matches only an `expect` whose fields
        // are all defaults.
        if (lock.fd() < 0 || lock.error()) fail("cannot lock the folder of " + path_, lock.error());
        if (ok_ && check && check->expect && !(StampFile(path_) == *check->expect)) {
            check->changedOnDisk = true;
            fail(path_ + " was changed on disk by someone else", 0);
        }
        if (ok_ && ::rename(tmp_.c_str(), path_.c_str()) != 0) fail("cannot replace " + path_, errno);
        // The rename itself reaches the disk with the folder.
        if (ok_ && ::fsync(lock.fd()) != 0) fail("cannot flush the folder of " + path_, errno);
    }
    // After a successful rename the temporary name no longer exists, so only failed commits unlink
    // it.
    if (!ok_) ::unlink(tmp_.c_str());
    // Closing releases the temporary file's lock, after the rename.
    if (fd_ >= 0 && ::close(fd_) != 0 && ok_) fail("cannot write " + tmp_, errno);
    fd_ = -1;
    if (!ok_) {
        if (error) *error = error_;
        return false;
    }
    // size_ and hash_ cover every byte passed to the file, both buffered and direct.
    if (check) check->written = FileStamp{true, size_, MtimeNs(st), hash_};
    return true;
}

MappedFile::~MappedFile() { close(); }

void MappedFile::close() {
    // Only a real mapping is unmapped. For an empty or copied file, map_ stays null.
    if (map_) ::munmap(map_, size_);
    map_ = nullptr;
    data_ = nullptr;
    size_ = 0;
    copy_.clear();
}

bool MappedFile::open(const std::string& path) {
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { ::close(fd); return false; }
    size_ = static_cast<size_t>(st.st_size);
    // A zero-length mapping is not possible, so an empty file gets the empty copy_, whose data()
    // may be null.
    if (size_ == 0) { ::close(fd); data_ = copy_.data(); return true; }
    // The descriptor is closed right after, since a mapping stays valid without it.
    void* m = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (m != MAP_FAILED) {
        ::madvise(m, size_, MADV_SEQUENTIAL);
        map_ = m;
        data_ = static_cast<const uint8_t*>(m);
        return true;
    }
    // size_ is reset first, so a failed fallback leaves the object empty.
    size_ = 0;
    if (!ReadFileBytes(path, copy_)) return false;
    data_ = copy_.data();
    size_ = copy_.size();
    return true;
}

}  // namespace rw
