/*
 * Checks password-based text encryption through two entry points: StringCipher, which is handed
 * its parameters, and Crypt, which follows the process-wide CipherParams::current(). Results are
 * compared with published vectors, with their own round trip, and with the openssl command line
 * run as a child process. The parameter setting outlives a single test, so the test that replaces
 * it puts the defaults back before it goes on.
 */
#include "storage/StringCipher.h"
#include "storage/Crypt.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace grove {
namespace {

using test::toHex;

// Copies by iterator range, so a zero byte inside the salt does not cut it short.
std::string saltBytes(const CipherParams& p) {
    return std::string(p.salt.begin(), p.salt.end());
}

// RFC 6070, PBKDF2-HMAC-SHA1 (the 16777216-iteration case is left out for its run time).
TEST(StringCipherTest, KeyDerivationMatchesRfc6070) {
    struct Case {
        std::string password;
        std::string salt;
        int iterations;
        std::size_t length;
        const char* expected;
    };
    // The 25-byte case needs two SHA-1 blocks of 20 bytes, the second cut to 5, so it covers
    // joining and trimming. The last row gives the lengths 9 and 5 explicitly, because a string
    // built from the bare literal would stop at the embedded zero.
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toHex(StringCipher::deriveKey(c.password, c.salt, c.iterations, c.length)), c.expected)
            << c.password << " / " << c.iterations;
}

TEST(StringCipherTest, RoundTripsAndIsDeterministic) {
    // The 16-byte text must grow to 2 blocks, 32 bytes; the 1000-character one takes 1000 / 16 + 1
    // = 63 blocks, 1008 bytes.
    const std::string texts[] = {"", "a", "{\"snd\":true}", "exactly 16 bytes", "Größe ✓ 木 😀", std::string(1000, 'x')};
    for (const auto& text : texts) {
        const std::string once = Crypt::encrypt(text, "pw");
        EXPECT_EQ(Crypt::encrypt(text, "pw"), once);
        EXPECT_EQ(Crypt::decrypt(once, "pw"), text);
        // Whole blocks, one more when the text fills its last block exactly.
        EXPECT_EQ(StringCipher::fromBase64(once).size(), (text.size() / 16 + 1) * 16);
        EXPECT_EQ(once.find('\n'), std::string::npos);
    }
}

TEST(StringCipherTest, EmptyTextIsOnePaddingBlock) {
    // One block of 16 bytes makes six base64 groups of 4 characters, the last one padded: 24.
    EXPECT_EQ(Crypt::encrypt("", "pw").size(), 24u);
}

TEST(StringCipherTest, WrongPasswordRaisesAnError) {
    const std::string cipher = Crypt::encrypt("{\"a\":1,\"b\":\"some text\"}", "right");
    // These differ from the right password by case, by emptiness or by one trailing space, so
    // trimming or case folding before key derivation would show up here.
    for (const char* wrong : {"wrong", "Right", "", "right "}) {
        EXPECT_THROW(Crypt::decrypt(cipher, wrong), CipherError) << wrong;
    }
}

TEST(StringCipherTest, MalformedCipherTextRaisesTheMatchingError) {
    struct Case {
        std::string text;
        const char* message;
    };
    // The first four rows break base64 itself: foreign characters, a length that is no multiple of
    // four, misplaced padding. The others decode well, but to 0, 3 and 17 bytes, none a positive
    // multiple of 16.
    const Case cases[] = {
        {"not base64!", StringCipher::ERR_NOT_BASE64},
        {"abc", StringCipher::ERR_NOT_BASE64},
        {"ab=c", StringCipher::ERR_NOT_BASE64},
        {"=abc", StringCipher::ERR_NOT_BASE64},
        {"", StringCipher::ERR_NOT_BLOCKS},
        {"AAAA", StringCipher::ERR_NOT_BLOCKS},
        {StringCipher::toBase64(std::string(17, 'x')), StringCipher::ERR_NOT_BLOCKS},
    };
    for (const auto& c : cases) {
        try {
            Crypt::decrypt(c.text, "pw");
            // Without this, a call that returns normally would let the row pass unnoticed.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const CipherError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(StringCipherTest, Base64IsStandardAndSkipsWhiteSpaceOnDecode) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The last row reaches both symbols outside letters and digits: the bits of fb ff split into
    // 62, 63 and 60, which are '+', '/' and '8'.
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xfb\xff", "+/8="}};
    for (const auto& c : cases) {
        EXPECT_EQ(StringCipher::toBase64(c.bytes), c.text);
        EXPECT_EQ(StringCipher::fromBase64(c.text), c.bytes);
    }
    EXPECT_EQ(StringCipher::fromBase64("Zm9v\r\nYmFy\n"), "foobar");
}

TEST(StringCipherTest, ParametersAreASettingThatChangesTheOutput) {
    const CipherParams defaults = CipherParams::current();
    CipherParams other = defaults;
    other.initVector = "0123456789abcdef";
    const std::string a = StringCipher::Encrypt("same text", "pw", defaults);
    const std::string b = StringCipher::Encrypt("same text", "pw", other);
    EXPECT_NE(a, b);
    // The vector is mixed into the first block only. "same text" has 9 bytes, so that block also
    // holds the 7 padding bytes, and another vector spoils them; a text of 16 bytes or more would
    // keep its padding intact and raise no error.
    EXPECT_THROW(StringCipher::Decrypt(b, "pw", defaults), CipherError);

    CipherParams::setCurrent(other);
    EXPECT_EQ(Crypt::encrypt("same text", "pw"), b);
    // The checks before this are EXPECT, not ASSERT, since an early return would leave the changed
    // vector to later tests.
    CipherParams::setCurrent(defaults);
    EXPECT_EQ(Crypt::encrypt("same text", "pw"), a);

    CipherParams bad = defaults;
    // Too short with 5 characters, too long with 17, and the right 16 but ending in a control
    // character.
    for (const char* iv : {"short", "0123456789abcdefg", "0123456789abcde\x01"}) {
        bad.initVector = iv;
        EXPECT_THROW(CipherParams::setCurrent(bad), std::invalid_argument) << iv;
    }
    EXPECT_EQ(CipherParams::current().initVector, defaults.initVector);
}

// The openssl command line is an independent reader and writer of the same format.
TEST(StringCipherTest, InteroperatesWithTheOpensslCommandLine) {
    const auto dir = test::makeTempDir("cipher");
    const CipherParams params = CipherParams::current();
    const std::string password = "s3cret pass";
    // The 1000 rounds and 32 key bytes must equal what Crypt uses itself, as openssl gets this key
    // below.
    const std::string key = toHex(StringCipher::deriveKey(password, saltBytes(params), 1000, 32));

    const auto kdf = test::runCommand("openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt 'pass:" + password +
                                      "' -kdfopt hexsalt:" + toHex(saltBytes(params)) + " -kdfopt iter:1000 PBKDF2");
    ASSERT_EQ(kdf.status, 0) << kdf.out;
    std::string kdfHex;
    // Keeps the hex digits alone and lowers their case, which drops separators and line ends and
    // matches the form toHex writes.
    for (const char c : kdf.out)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            kdfHex.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    EXPECT_EQ(kdfHex, key);

    const std::string plain = "{\"snd\":true,\"name\":\"Größe\"}";
    // With -K and -iv openssl takes key and vector as raw hex and derives nothing itself; -a -A
    // selects base64 on a single line, the form Crypt writes.
    const std::string enc = "openssl enc -aes-256-cbc -a -A -K " + key + " -iv " + toHex(params.initVector);
    test::writeFile(dir / "cipher.txt", Crypt::encrypt(plain, password));
    const auto decrypted = test::runCommand(enc + " -d", test::RunOptions::stdinFrom((dir / "cipher.txt").string()));
    ASSERT_EQ(decrypted.status, 0) << decrypted.out;
    EXPECT_EQ(decrypted.out, plain);

    test::writeFile(dir / "plain.txt", plain);
    const auto encrypted = test::runCommand(enc, test::RunOptions::stdinFrom((dir / "plain.txt").string()));
    ASSERT_EQ(encrypted.status, 0) << encrypted.out;
    EXPECT_EQ(Crypt::decrypt(encrypted.out, password), plain);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace grove
