#pragma once
// Passwords, tokens and one-time codes. Passwords are kept only as salted PBKDF2-HMAC-SHA256
// hashes; tokens and codes only as SHA-256 digests, so a copy of the database opens no account.
#include <string>
#include <string_view>

namespace devserver {

// 64 hexadecimal characters from 32 bytes of RAND_bytes.
std::string NewToken();
// n characters of the alphabet, drawn without bias from RAND_bytes.
std::string RandomText(std::size_t n, std::string_view alphabet);

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"; the iteration count travels with the hash so
// that it can be raised later without breaking stored ones.
std::string HashPassword(std::string_view password, int iterations);
bool VerifyPassword(std::string_view password, std::string_view stored);

// Hex SHA-256, for looking tokens and codes up without storing them.
std::string Digest(std::string_view text);

}  // namespace devserver
