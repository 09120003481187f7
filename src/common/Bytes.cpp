#include "common/Bytes.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rw {

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { ::close(fd); return false; }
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

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error) {
    AtomicFileWriter f(path, 0);  // unbuffered: the data goes out in one write
    f.write(data.data(), data.size());
    return f.commit(error);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) { if (errno == EINTR) continue; return false; }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path, size_t bufferSize)
    : path_(std::move(path)), tmp_(path_ + ".tmp~"), buf_(bufferSize) {
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ok_ = fd_ >= 0;
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) { ::close(fd_); ::unlink(tmp_.c_str()); }
}

bool AtomicFileWriter::flush() {
    if (ok_ && used_ && !WriteAll(fd_, buf_.data(), used_)) ok_ = false;
    used_ = 0;
    return ok_;
}

RawOut AtomicFileWriter::reserve(size_t n) {
    if (used_ + n > buf_.size()) flush();
    if (n > buf_.size()) buf_.resize(n);
    RawOut out{buf_.data() + used_};
    used_ += n;
    return out;
}

void AtomicFileWriter::write(const void* data, size_t n) {
    if (n == 0) return;  // an empty vector's data() may be null
    if (used_ + n > buf_.size()) {
        flush();
        if (n > buf_.size()) {
            if (ok_ && !WriteAll(fd_, static_cast<const uint8_t*>(data), n)) ok_ = false;
            return;
        }
    }
    std::memcpy(buf_.data() + used_, data, n);
    used_ += n;
}

bool AtomicFileWriter::commit(std::string* error) {
    flush();
    if (fd_ >= 0 && ::close(fd_) != 0) ok_ = false;
    fd_ = -1;
    if (ok_ && ::rename(tmp_.c_str(), path_.c_str()) == 0) return true;
    ::unlink(tmp_.c_str());
    if (error) *error = ok_ ? "cannot replace " + path_ : "cannot write " + tmp_;
    ok_ = false;
    return false;
}

MappedFile::~MappedFile() { close(); }

void MappedFile::close() {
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
    if (size_ == 0) { ::close(fd); data_ = copy_.data(); return true; }
    void* m = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (m != MAP_FAILED) {
        ::madvise(m, size_, MADV_SEQUENTIAL);
        map_ = m;
        data_ = static_cast<const uint8_t*>(m);
        return true;
    }
    size_ = 0;
    if (!ReadFileBytes(path, copy_)) return false;
    data_ = copy_.data();
    size_ = copy_.size();
    return true;
}

}  // namespace rw
