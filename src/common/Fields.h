// Binary records whose fields are listed once. A record lists its fields in
// file order in one function template,
//
//     template <class IO, class R> void FooFields(IO& io, R& rec) {
//         io.i32(rec.count); io.pad(2); io.str(rec.name);
//     }
//
// and reads itself by running the list with FieldIn (R is the record) and
// writes itself with FieldOut (R is const), so reader and writer can never
// disagree on order, size or padding. FieldIn works over a checked ByteReader
// (every `what` names the field when the file is short) or over an unchecked
// RawIn whose size was validated first; FieldOut over a ByteWriter or RawOut.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/Bytes.h"
#include "common/Text.h"

namespace rw {

template <class Src>
struct FieldIn {
    Src& r;
    const char* label = "";    // names a short read where the field names none
    static constexpr bool reading = true;
    void u8(uint8_t& v, const char* what = "") { v = Get<uint8_t>(what); }
    void i8(int8_t& v, const char* what = "") { v = static_cast<int8_t>(Get<uint8_t>(what)); }
    void u16(uint16_t& v, const char* what = "") { v = Get<uint16_t>(what); }
    void i16(int16_t& v, const char* what = "") { v = static_cast<int16_t>(Get<uint16_t>(what)); }
    void u32(uint32_t& v, const char* what = "") { v = Get<uint32_t>(what); }
    void i32(int32_t& v, const char* what = "") { v = static_cast<int32_t>(Get<uint32_t>(what)); }
    void f32(float& v, const char* what = "") {
        const uint32_t u = Get<uint32_t>(what);
        std::memcpy(&v, &u, 4);
    }
    void f64(double& v, const char* what = "") {
        const uint64_t lo = Get<uint32_t>(what), hi = Get<uint32_t>(what);
        const uint64_t u = (hi << 32) | lo;
        std::memcpy(&v, &u, 8);
    }
    void raw(uint8_t* p, size_t n, const char* what = "") {
        if constexpr (kChecked) r.bytes(p, n, Name(what)); else r.bytes(p, n);
    }
    // Padding: skipped when reading, zeros when writing.
    void pad(size_t n, const char* what = "") {
        if constexpr (kChecked) r.skip(n, Name(what)); else r.skip(n);
    }
    template <size_t N>
    void str(ShortStr<N>& s, const char* what = "") { raw(s.raw.data(), N + 1, what); }
    // A nested record that reads itself.
    template <class Rec>
    void record(Rec& rec) { rec.read(r); }

private:
    static constexpr bool kChecked = requires(Src& s) { s.ok(); };
    const char* Name(const char* what) const { return what && *what ? what : label; }
    template <class T>
    T Get(const char* what) {
        if constexpr (kChecked) {
            what = Name(what);
            if constexpr (sizeof(T) == 1) return r.u8(what);
            else if constexpr (sizeof(T) == 2) return r.u16(what);
            else return r.u32(what);
        } else {
            if constexpr (sizeof(T) == 1) return r.u8();
            else if constexpr (sizeof(T) == 2) return r.u16();
            else return r.u32();
        }
    }
};

template <class Dst>
struct FieldOut {
    Dst& w;
    static constexpr bool reading = false;
    void u8(const uint8_t& v, const char* = "") { w.u8(v); }
    void i8(const int8_t& v, const char* = "") { w.u8(static_cast<uint8_t>(v)); }
    void u16(const uint16_t& v, const char* = "") { w.u16(v); }
    void i16(const int16_t& v, const char* = "") { w.u16(static_cast<uint16_t>(v)); }
    void u32(const uint32_t& v, const char* = "") { w.u32(v); }
    void i32(const int32_t& v, const char* = "") { w.u32(static_cast<uint32_t>(v)); }
    void f32(const float& v, const char* = "") {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        w.u32(u);
    }
    void f64(const double& v, const char* = "") {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        w.u32(uint32_t(u));
        w.u32(uint32_t(u >> 32));
    }
    void raw(const uint8_t* p, size_t n, const char* = "") { w.bytes(p, n); }
    void pad(size_t n, const char* = "") { w.zeros(n); }
    template <size_t N>
    void str(const ShortStr<N>& s, const char* = "") { w.bytes(s.raw.data(), N + 1); }
    template <class Rec>
    void record(const Rec& rec) { rec.write(w); }
};

}  // namespace rw
