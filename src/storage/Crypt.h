// The stores' entry point to the storage cipher.
#pragma once

#include <string>
#include <string_view>

namespace grove {

class Crypt {
public:
    // Both throw CipherError on failure; see StringCipher.
    static std::string encrypt(std::string_view s, std::string_view pass);
    static std::string decrypt(std::string_view s, std::string_view pass);
};

} // namespace grove
