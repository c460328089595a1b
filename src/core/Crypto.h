#pragma once
// What core needs of a cryptography library. src/platform/crypto implements it (OpenSSL); core
// includes no library header. Every operation throws std::runtime_error on failure.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core::crypto {

using Bytes = std::vector<unsigned char>;

// AES-CBC with PKCS#7 padding; the key size (16, 24 or 32 bytes) picks AES-128/192/256, the IV
// is 16 bytes.
Bytes AesCbcEncrypt(std::string_view plain, const Bytes& key, const Bytes& iv);
Bytes AesCbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv);

// Standard Base64 (RFC 4648 alphabet, "=" padding). Decoding skips ASCII white space and refuses
// any other character outside the alphabet, misplaced padding and a length not a multiple of 4.
std::string Base64Encode(const Bytes& bytes);
Bytes Base64Decode(std::string_view text);

// Bytes from the cryptographically secure generator.
void RandomBytes(unsigned char* out, std::size_t count);
// A uniform integer in [0, bound) from RandomBytes, without modulo bias.
unsigned RandomBelow(unsigned bound);

Bytes Sha512(std::string_view data);

}  // namespace core::crypto
