/*
 * Encrypts text to Base64 and back. Both directions derive a key from the pass phrase and the
 * salt, then run one cipher pass; Base64 conversion comes last when encrypting and first when
 * decrypting. The overloads without parameters take the current set, and text decrypts only with
 * the salt and initial vector that encrypted it. Bad input and OpenSSL failures both surface as
 * CipherError.
 */
#include "storage/StringCipher.h"

#include <openssl/evp.h>

#include <memory>

namespace grove {
namespace {

// Lets the smart pointer free the context on each way out of runCipher, including the throws.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// The AES block size in bytes, which is the same for every key length.
constexpr std::size_t BLOCK = 16;

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::string keyFor(std::string_view passPhrase, const CipherParams& params) {
    const std::string_view salt(reinterpret_cast<const char*>(params.salt.data()), params.salt.size());
    // keysize is in bits and deriveKey wants bytes: 256 / 8 = 32.
    return StringCipher::deriveKey(passPhrase, salt, StringCipher::ITERATIONS, StringCipher::keysize / 8);
}

// Runs one whole AES-256-CBC pass; false when the final block's padding does not check.
bool runCipher(bool encrypt, std::string_view input, const std::string& key, const CipherParams& params,
               std::string& output) {
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw CipherError("cannot create a cipher context");
    const auto* iv = bytes(params.initVector);
    // OpenSSL takes no lengths here: it reads 32 key bytes and 16 vector bytes, so both buffers
    // must hold at least that many.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), iv, encrypt ? 1 : 0) != 1)
        throw CipherError("cannot start the cipher");
    // Padding adds 1 to 16 bytes when encrypting: 20 bytes become 32, and 16 also become 32. One
    // spare block therefore always suffices.
    output.resize(input.size() + BLOCK);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out, &written, bytes(input), static_cast<int>(input.size())) != 1)
        throw CipherError("cipher update failed");
    int last = 0;
    // Encrypting writes the padded last block here; decrypting checks and strips the padding. On
    // false, output is still oversized and must not be used.
    if (EVP_CipherFinal_ex(ctx.get(), out + written, &last) != 1)
        return false;
    output.resize(static_cast<std::size_t>(written + last));
    return true;
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::string StringCipher::deriveKey(std::string_view password, std::string_view salt, int iterations,
                                    std::size_t length) {
    std::string key(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), bytes(salt),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(), static_cast<int>(length),
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw CipherError("key derivation failed");
    return key;
}

std::string StringCipher::toBase64(std::string_view input) {
    // Every started group of three bytes takes four characters, plus one for the terminating zero
    // that OpenSSL writes. For 32 bytes that is 4 * 11 + 1 = 45, cut to 44 below.
    std::string out(4 * ((input.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(input), static_cast<int>(input.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string StringCipher::fromBase64(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text) {
        // Dropped first so that the length and position checks below count only Base64 characters.
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        clean.push_back(c);
    }
    if (clean.size() % 4 != 0)
        throw CipherError(ERR_NOT_BASE64);
    std::size_t padding = 0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const char c = clean[i];
        // "QQ==" passes, while "Q===" fails at index 1 and "QQ=A" at index 2.
        if (c == '=') {
            // Padding only at the very end, at most two characters.
            if (i + 2 < clean.size() || (i + 1 < clean.size() && clean[i + 1] != '='))
                throw CipherError(ERR_NOT_BASE64);
            ++padding;
        } else if (!isBase64Char(c)) {
            throw CipherError(ERR_NOT_BASE64);
        }
    }
    if (clean.empty())
        return {};
    std::string out(clean.size() / 4 * 3, '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(clean), static_cast<int>(clean.size()));
    if (n < 0)
        throw CipherError(ERR_NOT_BASE64);
    // OpenSSL counts padding as decoded zero bytes: "QQ==" gives n = 3, and taking off 2 leaves
    // the one real byte.
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

std::string StringCipher::Encrypt(std::string_view plainText, std::string_view passPhrase) {
    return Encrypt(plainText, passPhrase, CipherParams::current());
}

std::string StringCipher::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
    return Decrypt(cipherText, passPhrase, CipherParams::current());
}

std::string StringCipher::Encrypt(std::string_view plainText, std::string_view passPhrase, const CipherParams& params) {
    params.validate();
    std::string cipher;
    if (!runCipher(true, plainText, keyFor(passPhrase, params), params, cipher))
        throw CipherError("encryption failed");
    // Even an empty plain text yields one padded block, so the result is at least 24 characters.
    return toBase64(cipher);
}

std::string StringCipher::Decrypt(std::string_view cipherText, std::string_view passPhrase,
                                  const CipherParams& params) {
    params.validate();
    const std::string cipher = fromBase64(cipherText);
    // Encrypt never produces an empty cipher text, so an empty or all-blank input is rejected here
    // too.
    if (cipher.empty() || cipher.size() % BLOCK != 0)
        throw CipherError(ERR_NOT_BLOCKS);
    std::string plain;
    if (!runCipher(false, cipher, keyFor(passPhrase, params), params, plain))
        throw CipherError(ERR_BAD_PADDING);
    return plain;
}

} // namespace grove
