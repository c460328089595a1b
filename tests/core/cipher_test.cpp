/*
 * Checks the encryption of message texts with AES-256 in CBC mode and Base64, and the start-up
 * check of its key and IV. The key, the IV and the on/off switch are global to the process, so the
 * fixture installs a fixed pair before each test and afterwards restores the old pair and turns
 * the switch off. Tests may therefore change all three freely. Encrypt and Decrypt use the
 * installed pair, while the byte-level functions take theirs as arguments.
 */
#include <gtest/gtest.h>

#include "core/NetCipher.h"
#include "core/NetConfig.h"

namespace {

using Net::Bytes;

Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// 32 letters and 16 digits: the sizes AES-256 needs for its key and IV, and the form that
// CheckCipherSettings accepts.
const Bytes kKey = B("abcdefghijklmnopqrstuvwxyzABCDEF");
const Bytes kIv = B("1234567890123456");

class CipherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before the override, or TearDown would restore the test's own pair.
        _mKey = Net::MKey();
        _mIv = Net::MIv();
        Net::OverrideCipherSettingsForTests(kKey, kIv);
    }
    void TearDown() override {
        Net::OverrideCipherSettingsForTests(_mKey, _mIv);
        Net::mIsAesEncrypt = false;
    }
    Bytes _mKey, _mIv;
};

// Reference values computed independently (openssl enc -aes-256-cbc with the same key and IV).
TEST_F(CipherTest, MatchesReferenceCiphertextsAndLengths) {
    struct Case {
        std::string plain;
        std::string base64;
    };
    const Case cases[] = {
        {"abcdefghijklmno", "D2ZDdAOKsu5FSnx2tCFJSQ=="},  // 15 bytes: one block
        {"abcdefghijklmnop",
         "s3xNWQ6Jn5FbHgPdqlXBgB/ZLPJzOJLHN5urHhjrBFI="},  // 16 bytes: a full padding block
        {"{\"code\":200}123", "8NUbwDVJaGrfO4xj0WTKzg=="},
        {"Olá, não há avisos", "8DKu5SjBfUdgcUWbH9AYPtNv8uVNntLOuCEtrk9Z9mo="},
    };
    for (const Case& c : cases) {
        // The IV is fixed, so the same text gives the same ciphertext each time and can be
        // compared with a stored value.
        std::string wire = Net::Encrypt(c.plain);
        EXPECT_EQ(wire, c.base64) << c.plain;
        EXPECT_EQ(Net::Decrypt(wire), c.plain);
    }
    // Padding always adds at least one byte, so 15 bytes fill one block of 16 and 16 bytes need
    // two. Base64 writes 4 characters for each group of up to 3 bytes: 16 bytes become 24
    // characters and 32 become 44.
    EXPECT_EQ(Net::Encrypt("abcdefghijklmno").size(), 24u);
    EXPECT_EQ(Net::Encrypt("abcdefghijklmnop").size(), 44u);
}

TEST_F(CipherTest, RoundTripsAnyNonEmptyText) {
    for (std::string text : {std::string("x"), std::string("Parabéns! Você tem R$ 1.234,50 — ação çãõ"),
                             std::string(1000, 'z'), std::string("{\"a\":[1,2,3],\"b\":\"ü\"}")})
        EXPECT_EQ(Net::Decrypt(Net::Encrypt(text)), text);
}

TEST_F(CipherTest, ArgumentErrorsNameTheArgumentInOrder) {
    // Gives back the name in the error, or "no error", so a missing exception shows up as a plain
    // mismatch. Other exceptions pass through and fail the test.
    auto nameOf = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const Net::ArgumentNullError& e) {
            return e.paramName();
        }
        return "no error";
    };
    // With several arguments empty, the first in order is named: text, then key, then IV.
    EXPECT_EQ(nameOf([] { Net::EncryptStringToBytes_Aes("", {}, {}); }), "plainText");
    EXPECT_EQ(nameOf([] { Net::EncryptStringToBytes_Aes("a", {}, {}); }), "Key");
    EXPECT_EQ(nameOf([] { Net::EncryptStringToBytes_Aes("a", kKey, {}); }), "IV");
    EXPECT_EQ(nameOf([] { Net::DecryptStringFromBytes_Aes({}, {}, {}); }), "cipherText");
    EXPECT_EQ(nameOf([] { Net::DecryptStringFromBytes_Aes(Bytes(16), {}, kIv); }), "Key");
    EXPECT_EQ(nameOf([] { Net::DecryptStringFromBytes_Aes(Bytes(16), kKey, {}); }), "IV");
    EXPECT_EQ(nameOf([] { Net::Decrypt(""); }), "cipherText");
}

TEST_F(CipherTest, MalformedCipherTextIsAnError) {
    const std::string good = Net::Encrypt("hello");
    // The inputs fail at different stages: some are not Base64, one is a whole block without valid
    // padding, others have a wrong length. "hello" encrypts to 16 bytes; replacing its last group
    // with "AAA=" leaves 15 + 2 = 17.
    for (std::string bad :
         {std::string("not base64!"), std::string("abc"), std::string("AAAAAAAAAAAAAAAAAAAAAA=="),
          good.substr(0, good.size() - 4) + "AAA=", std::string("{\"code\":200}"),
          std::string("QUJD")})  // 3 bytes: not a multiple of 16
        EXPECT_THROW(Net::Decrypt(bad), std::exception) << bad;
}

TEST_F(CipherTest, DecryptRespBodyIfNeededFollowsTheSwitch) {
    const std::string json = "{\"code\":200,\"msg\":\"ok\"}";
    EXPECT_EQ(Net::DecryptRespBodyIfNeeded(json)["msg"], "ok");
    // With the switch off the body must be a JSON object; valid JSON of another kind is refused as
    // well.
    EXPECT_THROW(Net::DecryptRespBodyIfNeeded("[1,2]"), std::runtime_error);
    EXPECT_THROW(Net::DecryptRespBodyIfNeeded("<html>"), std::runtime_error);

    Net::mIsAesEncrypt = true;
    EXPECT_EQ(Net::DecryptRespBodyIfNeeded(Net::Encrypt(json))["code"], 200);
    EXPECT_THROW(Net::DecryptRespBodyIfNeeded(json), std::exception);  // plain JSON is not a ciphertext
}

TEST_F(CipherTest, StartUpCheckRefusesABadPairOnlyWithTheSwitchOn) {
    Net::OverrideCipherSettingsForTests({}, {});
    EXPECT_NO_THROW(Net::CheckCipherSettings());  // switch off: no key needed
    Net::mIsAesEncrypt = true;
    struct Case {
        Bytes key, iv;
        const char* mentions;
    };
    // Apart from the first, each row breaks one rule: a digit in the key, a short key, 15 digits,
    // a letter in the IV. In the first both are empty and the key is the one reported.
    const Case bad[] = {{{}, {}, "32 ASCII letters"},
                        {B("abcdefghijklmnopqrstuvwxyzABCDE1"), kIv, "32 ASCII letters"},
                        {B("short"), kIv, "32 ASCII letters"},
                        {kKey, B("123456789012345"), "16 decimal digits"},
                        {kKey, B("12345678901234a6"), "16 decimal digits"}};
    for (const Case& c : bad) {
        Net::OverrideCipherSettingsForTests(c.key, c.iv);
        try {
            Net::CheckCipherSettings();
            ADD_FAILURE() << "accepted a bad pair";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    Net::OverrideCipherSettingsForTests(kKey, kIv);
    EXPECT_NO_THROW(Net::CheckCipherSettings());
}

}  // namespace
