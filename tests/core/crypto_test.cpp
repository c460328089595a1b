/*
 * Checks the crypto helpers by known answers and by refusals: Base64 both ways, a SHA-512 digest,
 * AES-CBC size checks and the range of the random source. BytesOf feeds text in as bytes and Hex
 * turns a digest into text that can be compared. Malformed data must end in std::runtime_error, an
 * empty random range in std::invalid_argument.
 */
#include "core/Crypto.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using core::crypto::Bytes;

std::string Hex(const Bytes& b) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : b) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

Bytes BytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(CryptoTest, Base64IsStandardAndStrict) {
    struct Case {
        std::string bytes, text;
    };
    // Lengths 1 to 4 pass through both padding forms. The bytes ff fe fd encode with '/', which
    // the URL-safe alphabet lacks, and the explicit length 2 keeps a NUL that would otherwise end
    // the string.
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"\xff\xfe\xfd", "//79"},
                          {std::string("\0\x01", 2), "AAE="}};
    for (const Case& c : cases) {
        EXPECT_EQ(core::crypto::Base64Encode(BytesOf(c.bytes)), c.text);
        EXPECT_EQ(core::crypto::Base64Decode(c.text), BytesOf(c.bytes)) << c.text;
    }
    EXPECT_EQ(core::crypto::Base64Decode("Zm9v\r\nYg=="), BytesOf("foob"));  // line breaks are skipped
    // "Zg==Zg==" has data after padding, and "Zm-_" uses the URL-safe alphabet.
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!", "Zm-_", "=Zm9"})
        EXPECT_THROW(core::crypto::Base64Decode(bad), std::runtime_error) << bad;
}

TEST(CryptoTest, Sha512OfAReferenceText) {
    EXPECT_EQ(Hex(core::crypto::Sha512("abc")),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

TEST(CryptoTest, AesRefusesKeysAndIvsOfTheWrongSize) {
    EXPECT_THROW(core::crypto::AesCbcEncrypt("x", Bytes(31, 'k'), Bytes(16, '1')), std::runtime_error);
    EXPECT_THROW(core::crypto::AesCbcEncrypt("x", Bytes(32, 'k'), Bytes(15, '1')), std::runtime_error);
    EXPECT_EQ(core::crypto::AesCbcEncrypt("x", Bytes(16, 'k'), Bytes(16, '1')).size(), 16u);  // AES-128
    // CBC ciphertext is whole 16-byte blocks, so 17 bytes cannot be valid.
    EXPECT_THROW(core::crypto::AesCbcDecrypt(Bytes(17), Bytes(32, 'k'), Bytes(16, '1')), std::runtime_error);
}

TEST(CryptoTest, RandomBelowCoversItsRangeOnly) {
    std::set<unsigned> seen;
    // With 62 equally likely values, 2000 draws miss one with a chance far below one in a billion.
    for (int i = 0; i < 2000; ++i) {
        unsigned v = core::crypto::RandomBelow(62);
        ASSERT_LT(v, 62u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 62u);
    EXPECT_EQ(core::crypto::RandomBelow(1), 0u);
    EXPECT_THROW(core::crypto::RandomBelow(0), std::invalid_argument);
}

}  // namespace
