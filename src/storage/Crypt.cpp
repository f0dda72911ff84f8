/*
 * Passes text and password unchanged to StringCipher in both directions, letting whatever it
 * throws reach the caller.
 */
#include "storage/Crypt.h"

#include "storage/StringCipher.h"

namespace grove {

std::string Crypt::encrypt(std::string_view s, std::string_view pass) {
    return StringCipher::Encrypt(s, pass);
}

std::string Crypt::decrypt(std::string_view s, std::string_view pass) {
    return StringCipher::Decrypt(s, pass);
}

} // namespace grove
