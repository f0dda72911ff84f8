/*
 * Keeps one process-wide set of cipher parameters behind a mutex; readers get a copy, and an
 * invalid set throws before the stored one is touched.
 */
#include "storage/CipherParams.h"

#include <mutex>
#include <stdexcept>

namespace grove {
namespace {

std::mutex& paramsMutex() {
    static std::mutex m;
    return m;
}

CipherParams& stored() {
    static CipherParams params;
    return params;
}

} // namespace

void CipherParams::validate() const {
    if (initVector.size() != IV_LENGTH)
        throw std::invalid_argument("cipher initialisation vector must be 16 characters");
    for (const char c : initVector) {
        // Where char is signed, bytes above 0x7f are negative and fail the first test instead of
        // the second.
        if (c < 0x20 || c > 0x7e)
            throw std::invalid_argument("cipher initialisation vector must be printable ASCII");
    }
}

CipherParams CipherParams::current() {
    std::lock_guard lock(paramsMutex());
    return stored();
}

void CipherParams::setCurrent(const CipherParams& params) {
    params.validate();
    std::lock_guard lock(paramsMutex());
    stored() = params;
}

} // namespace grove
