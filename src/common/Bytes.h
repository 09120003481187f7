// Little-endian byte readers and writers with bounds checks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// Unchecked cursors for hot loops whose total size was validated first
// (a ByteReader's need() or an exactly sized output buffer).
struct RawIn {
    const uint8_t* p;
    uint8_t u8() { return *p++; }
    uint16_t u16() { uint16_t v = uint16_t(p[0] | (p[1] << 8)); p += 2; return v; }
    uint32_t u32() {
        uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        p += 4;
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    void bytes(void* dst, size_t n) { if (n) std::memcpy(dst, p, n); p += n; }
    void skip(size_t n) { p += n; }
};
struct RawOut {
    uint8_t* p;
    void u8(uint8_t v) { *p++ = v; }
    void u16(uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p += 2; }
    void u32(uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24); p += 4; }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void bytes(const void* src, size_t n) { if (n) std::memcpy(p, src, n); p += n; }
    void zeros(size_t n) { if (n) std::memset(p, 0, n); p += n; }
};

// Reads fields from a byte buffer. A read past the end sets the failure
// state (with the offset where it happened) and yields zeros; callers check
// ok() once after a group of reads.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<uint8_t>& v) : data_(v.data()), size_(v.size()) {}

    size_t pos() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return pos_ <= size_ ? size_ - pos_ : 0; }
    bool ok() const { return !failed_; }
    size_t failOffset() const { return failOffset_; }
    const std::string& failWhat() const { return failWhat_; }

    // Marks the reader failed at the current offset with a reason.
    void fail(const std::string& what) { failAt(pos_, what); }
    // Marks the reader failed at an earlier offset (a value read but refused).
    void failAt(size_t offset, const std::string& what) {
        if (!failed_) { failed_ = true; failOffset_ = offset; failWhat_ = what; }
    }
    bool need(size_t n, const char* what = "") {
        if (failed_) return false;
        if (n > remaining()) { fail(what); return false; }
        return true;
    }
    void bytes(void* dst, size_t n, const char* what = "") {
        if (n == 0) return;
        if (!need(n, what)) { std::memset(dst, 0, n); return; }
        std::memcpy(dst, data_ + pos_, n);
        pos_ += n;
    }
    void skip(size_t n, const char* what = "") { if (need(n, what)) pos_ += n; }
    // Takes n bytes for an unchecked cursor; nullptr (and failed) when short.
    const uint8_t* take(size_t n, const char* what = "") {
        if (!need(n, what)) return nullptr;
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    uint8_t u8(const char* what = "") { uint8_t v = 0; bytes(&v, 1, what); return v; }
    int8_t i8(const char* what = "") { return static_cast<int8_t>(u8(what)); }
    uint16_t u16(const char* what = "") {
        uint8_t b[2]; bytes(b, 2, what);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    int16_t i16(const char* what = "") { return static_cast<int16_t>(u16(what)); }
    uint32_t u32(const char* what = "") {
        uint8_t b[4]; bytes(b, 4, what);
        return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
    int32_t i32(const char* what = "") { return static_cast<int32_t>(u32(what)); }
    float f32(const char* what = "") {
        uint32_t u = u32(what); float f; std::memcpy(&f, &u, 4); return f;
    }
    double f64(const char* what = "") {
        uint32_t lo = u32(what), hi = u32(what);
        uint64_t u = (uint64_t(hi) << 32) | lo; double d; std::memcpy(&d, &u, 8); return d;
    }
    // A run of exactly n bytes as a string (no terminator).
    std::string str(size_t n, const char* what = "") {
        if (!need(n, what)) return {};
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
    size_t failOffset_ = 0;
    std::string failWhat_;
};

class ByteWriter {
public:
    std::vector<uint8_t>& buffer() { return buf_; }
    const std::vector<uint8_t>& buffer() const { return buf_; }
    void reserve(size_t n) { buf_.reserve(n); }
    size_t size() const { return buf_.size(); }
    void bytes(const void* src, size_t n) {
        if (n == 0) return;
        const uint8_t* p = static_cast<const uint8_t*>(src);
        buf_.insert(buf_.end(), p, p + n);
    }
    void zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
    // Appends n bytes and returns an unchecked cursor over them.
    RawOut extend(size_t n) { size_t at = buf_.size(); buf_.resize(at + n); return RawOut{buf_.data() + at}; }
    void u8(uint8_t v) { buf_.push_back(v); }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void u16(uint16_t v) { uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)}; bytes(b, 2); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        bytes(b, 4);
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float f) { uint32_t u; std::memcpy(&u, &f, 4); u32(u); }
    void f64(double d) { uint64_t u; std::memcpy(&u, &d, 8); u32(uint32_t(u)); u32(uint32_t(u >> 32)); }
    void str(std::string_view s) { bytes(s.data(), s.size()); }

private:
    std::vector<uint8_t> buf_;
};

// What a file on disk was when it was read or last written: its size, its
// modification time and a hash of its bytes. A save compares the file with
// the stamp it was opened with, so that a change made by someone else is
// never overwritten unseen.
struct FileStamp {
    bool exists = false;
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t hash = 0;   // FNV-1a, 64 bits
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file at `path` now; `exists` is false when there is no
// regular file there or it cannot be read.
FileStamp StampFile(const std::string& path);
uint64_t HashBytes(const void* data, size_t n, uint64_t hash = 0xcbf29ce484222325ull);

// The text of a system error number (errno), for messages.
std::string SystemErrorText(int err);

// What a writer checks before it replaces the target and what it reports.
struct WriteCheck {
    // When set, the file must still be what this stamp says (a missing file
    // matches a stamp whose `exists` is false); otherwise nothing is written.
    const FileStamp* expect = nullptr;
    bool changedOnDisk = false;   // out: the file differed from `expect`
    FileStamp written;            // out: the stamp of the new file
};

// Whole-file helpers. ReadFileBytes returns false when the file cannot be
// opened or read. WriteFileAtomic writes through an AtomicFileWriter; on
// failure `error` says why (with the system's reason).
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out);
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error = nullptr,
                     WriteCheck* check = nullptr);
bool FileExists(const std::string& path);

// The ending of the temporary files the writers make beside their targets.
inline constexpr std::string_view kTempSuffix = ".tmp~";
// Removes the temporary files a writer of `target` left behind when it was
// killed ("TARGET.xxxxxx.tmp~" and the older "TARGET.tmp~"); a temporary
// file still being written (locked by its writer) stays. Returns the names
// removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& target);

// Writes a file so that the target is never lost: the bytes go to a
// temporary file of its own (a unique name, created exclusively, in the same
// folder, locked while it is written), which is flushed to the disk and
// renamed over the target only when everything was written (commit()); the
// folder is flushed after the rename. The check of the target (WriteCheck)
// and the rename happen under an advisory lock on the folder, so two saves
// of one file are ordered and the second sees the first's change. Output is
// buffered; reserve(n) hands out a cursor over n bytes of the buffer.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path, size_t bufferSize = 1 << 20);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    bool ok() const { return ok_; }
    // Why the writer failed so far (empty while ok()).
    const std::string& error() const { return error_; }
    RawOut reserve(size_t n);           // n <= buffer size
    void write(const void* data, size_t n);
    bool commit(std::string* error = nullptr, WriteCheck* check = nullptr);
private:
    bool flush();
    void fail(const std::string& what, int err);
    std::string path_, tmp_, error_;
    int fd_ = -1;
    bool ok_ = false;
    std::vector<uint8_t> buf_;
    size_t used_ = 0;
    uint64_t size_ = 0;
    uint64_t hash_ = 0;
};

// A whole file mapped read-only (or read into memory where mapping fails).
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    // Returns false when the file cannot be opened or read.
    bool open(const std::string& path);
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
private:
    void close();
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    void* map_ = nullptr;
    std::vector<uint8_t> copy_;
};

}  // namespace rw
