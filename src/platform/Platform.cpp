/*
 * Stores each message unchanged and, when echo is on, prints it to stderr as UTF-8.
 */
#include "platform/Platform.h"

#include <cstdio>

#include "common/Text.h"

namespace rw {

void RecordingMessages::ShowMessage(const std::string& text) {
    shown.push_back(text);
    if (echo_) std::fprintf(stderr, "%s\n", Cp1250ToUtf8(text).c_str());
}

}  // namespace rw
