/*
 * Out-of-line JsonWriter members: a double as a JSON number and a string quoted and escaped, both
 * appended to the buffer.
 */
#include "common/Json.h"

#include <cmath>
#include <cstdio>

namespace rw {

JsonWriter& JsonWriter::value(double v) {
    sep();
    // NaN and infinities have no JSON form, so they become null.
    if (!std::isfinite(v)) { out_ += "null"; return *this; }
    char buf[64];
    // Seventeen significant digits let the double read back unchanged.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    out_ += buf;
    return *this;
}

void JsonWriter::string(std::string_view s) {
    out_ += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20) { char b[8]; std::snprintf(b, sizeof b, "\\u%04x", c); out_ += b; }
                else out_ += char(c);
        }
    }
    out_ += '"';
}

}  // namespace rw
