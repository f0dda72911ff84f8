// One queued toast: its payload and how long it stays fully visible.
#pragma once

#include <string>

namespace grove {

// Held by shared pointer: the pointer is the toast's identity for a forced hide.
struct ToastData {
    std::string obj; // the message
    float duration = 0.0f;
};

} // namespace grove
