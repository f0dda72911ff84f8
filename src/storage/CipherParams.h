// The initialisation vector and key-derivation salt of the storage cipher: a setting of the build that
// every writer and reader of stored text must share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace grove {

struct CipherParams {
    static constexpr std::size_t IV_LENGTH = 16;
    static constexpr std::size_t SALT_LENGTH = 8;

    // 16 ASCII characters; their bytes are the initialisation vector of every encryption.
    std::string initVector = "Gr0veCleave@2017";
    // Salt of the PBKDF2 key derivation.
    std::array<std::uint8_t, SALT_LENGTH> salt{0x3a, 0x91, 0x5c, 0x07, 0xe4, 0x2b, 0xd8, 0x66};

    // Throws std::invalid_argument unless the vector is 16 printable ASCII characters.
    void validate() const;

    // The values in use by the process; safe from any thread. Stored texts stay readable only while
    // the same values are used, so replace them at start-up, before any store loads.
    static CipherParams current();
    static void setCurrent(const CipherParams& params);
};

} // namespace grove
