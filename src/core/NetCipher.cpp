/*
 * Wraps AES-CBC and Base64 into text-to-text calls and turns a reply body into a JSON object.
 * Encrypt and Decrypt share one key and IV pair kept in function-local statics, while
 * mIsAesEncrypt decides whether a reply is deciphered before parsing. The form of the pair is
 * tested only by CheckCipherSettings, since the cipher calls here refuse just empty arguments, so
 * that check has to run before the first message.
 */
#include "core/NetCipher.h"

#include <algorithm>
#include <stdexcept>

#include "core/Crypto.h"
#include "core/NetConfig.h"
#include "core/protocol/JsonReader.h"

// The build's key and IV (CMake cache NET_AES_KEY / NET_AES_IV), empty by default.
#ifndef NET_AES_KEY
#define NET_AES_KEY ""
#endif
#ifndef NET_AES_IV
#define NET_AES_IV ""
#endif

namespace Net {

namespace {
// Replies nest a few levels; the bound keeps a hostile body from exhausting the stack.
constexpr int kMaxBodyDepth = 64;
}  // namespace

ArgumentNullError::ArgumentNullError(const std::string& paramName)
    : std::invalid_argument("Value cannot be null or empty. (Parameter '" + paramName + "')"),
      _mParamName(paramName) {}

namespace {
Bytes FromText(const char* text) {
    std::string s(text);
    return Bytes(s.begin(), s.end());
}

// Being local to the function, the static is filled on the first call, so it is ready even for
// code that runs during static initialisation.
Bytes& KeyStore() {
    static Bytes key = FromText(NET_AES_KEY);
    return key;
}

Bytes& IvStore() {
    static Bytes iv = FromText(NET_AES_IV);
    return iv;
}
}  // namespace

const Bytes& MKey() {
    return KeyStore();
}
const Bytes& MIv() {
    return IvStore();
}

// Assigns into the stores, so references obtained earlier from MKey and MIv show the new pair. Its
// form is not tested here.
void OverrideCipherSettingsForTests(const Bytes& key, const Bytes& iv) {
    KeyStore() = key;
    IvStore() = iv;
}

// The key is tested first, so when both are wrong only the key is reported. The text gives lengths
// and never the characters; 32 characters with a digit among them still fail, with a count of 32.
std::string CipherSettingsProblem(const Bytes& key, const Bytes& iv) {
    auto isLetter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    if (key.size() != 32 || !std::all_of(key.begin(), key.end(), isLetter))
        return "the cipher is switched on but the key (NET_AES_KEY) is not 32 ASCII letters (it has " +
               std::to_string(key.size()) + " characters)";
    if (iv.size() != 16 || !std::all_of(iv.begin(), iv.end(), isDigit))
        return "the cipher is switched on but the IV (NET_AES_IV) is not 16 decimal digits (it has " +
               std::to_string(iv.size()) + " characters)";
    return {};
}

void CheckCipherSettings() {
    if (!mIsAesEncrypt) return;
    std::string problem = CipherSettingsProblem(MKey(), MIv());
    if (!problem.empty()) throw std::runtime_error("Net::CheckCipherSettings: " + problem);
}

Bytes EncryptStringToBytes_Aes(const std::string& plainText, const Bytes& Key, const Bytes& IV) {
    if (plainText.empty()) throw ArgumentNullError("plainText");
    if (Key.empty()) throw ArgumentNullError("Key");
    if (IV.empty()) throw ArgumentNullError("IV");
    return core::crypto::AesCbcEncrypt(plainText, Key, IV);
}

std::string DecryptStringFromBytes_Aes(const Bytes& cipherText, const Bytes& Key, const Bytes& IV) {
    if (cipherText.empty()) throw ArgumentNullError("cipherText");
    if (Key.empty()) throw ArgumentNullError("Key");
    if (IV.empty()) throw ArgumentNullError("IV");
    Bytes plain = core::crypto::AesCbcDecrypt(cipherText, Key, IV);
    return std::string(plain.begin(), plain.end());
}

std::string Encrypt(const std::string& postBody) {
    return core::crypto::Base64Encode(EncryptStringToBytes_Aes(postBody, MKey(), MIv()));
}

std::string Decrypt(const std::string& encryptedBase64) {
    // Undoes Encrypt in reverse order: Base64 first, then the cipher with the same pair.
    return DecryptStringFromBytes_Aes(core::crypto::Base64Decode(encryptedBase64), MKey(), MIv());
}

MessageDict DecryptRespBodyIfNeeded(const std::string& body) {
    // Stands outside the try, so a cipher error keeps its own message instead of being reported as
    // bad JSON.
    std::string text = mIsAesEncrypt ? Decrypt(body) : body;
    MessageDict dict;
    try {
        dict = protocol::ReadJson(text, kMaxBodyDepth);
    } catch (const std::runtime_error& e) {
        // The parser's message gives a position, never bytes of the body (it may hold a token).
        throw std::runtime_error(std::string("reply body is not JSON (") + e.what() + ")");
    }
    // An array or a bare value is valid JSON too; refusing it here lets callers look up keys
    // straight away.
    if (!dict.is_object()) throw std::runtime_error("reply body is not a JSON object");
    return dict;
}

}  // namespace Net
