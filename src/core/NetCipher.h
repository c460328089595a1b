#pragma once
// The optional payload cipher: AES-256-CBC with PKCS#7, standard Base64 on the wire.
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MessageDict.h"

namespace Net {

using Bytes = std::vector<unsigned char>;

// The missing-argument error of the cipher routines; paramName() is "plainText", "cipherText",
// "Key" or "IV". Other cipher failures (bad Base64, bad length, bad padding) are
// std::runtime_error.
class ArgumentNullError : public std::invalid_argument {
  public:
    explicit ArgumentNullError(const std::string& paramName);
    const std::string& paramName() const { return _mParamName; }

  private:
    std::string _mParamName;
};

// Empty when the pair is a 32-letter key and a 16-digit IV; otherwise what is wrong.
std::string CipherSettingsProblem(const Bytes& key, const Bytes& iv);

// Key (32 ASCII letters) and IV (16 ASCII digits) from the build's settings; empty when unset.
const Bytes& MKey();
const Bytes& MIv();
// Tests and tools replace the build's pair; the client never calls it.
void OverrideCipherSettingsForTests(const Bytes& key, const Bytes& iv);
// Throws std::runtime_error with a clear message when the switch is on and the key or IV is not
// of the required form. The app calls it at start-up.
void CheckCipherSettings();

std::string Encrypt(const std::string& postBody);
std::string Decrypt(const std::string& encryptedBase64);
Bytes EncryptStringToBytes_Aes(const std::string& plainText, const Bytes& Key, const Bytes& IV);
std::string DecryptStringFromBytes_Aes(const Bytes& cipherText, const Bytes& Key, const Bytes& IV);

// Parses a body as a JSON object, deciphering it first when the switch is on. Throws when the
// body is not (the cipher text of) a JSON object.
MessageDict DecryptRespBodyIfNeeded(const std::string& body);

}  // namespace Net
