// core/Crypto.h on OpenSSL's EVP interface.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "core/Crypto.h"

namespace core::crypto {

namespace {

// Takes the oldest entry of the thread's OpenSSL error queue and empties the rest, so a later
// failure cannot report a stale cause. With an empty queue the result is just the given text.
std::string OpenSslError(const char* what) {
    unsigned long code = ERR_get_error();
    std::array<char, 256> text{};
    if (code != 0) ERR_error_string_n(code, text.data(), text.size());
    ERR_clear_error();
    return std::string(what) + (code != 0 ? std::string(": ") + text.data() : std::string());
}

// The key length selects the AES variant. Both sizes are checked here because EVP_CipherInit_ex
// takes bare pointers without lengths and would read past the end of a short vector.
const EVP_CIPHER* CipherFor(const Bytes& key, const Bytes& iv) {
    if (iv.size() != 16)
        throw std::runtime_error("AES: the IV must be 16 bytes, not " + std::to_string(iv.size()));
    switch (key.size()) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        case 32:
            return EVP_aes_256_cbc();
        default:
            throw std::runtime_error("AES: the key must be 16, 24 or 32 bytes, not " +
                                     std::to_string(key.size()));
    }
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Bytes Run(bool encrypt, const unsigned char* data, size_t size, const Bytes& key, const Bytes& iv) {
    const EVP_CIPHER* cipher = CipherFor(key, iv);
    // EVP counts in int. The margin of 32 keeps size + 16 and the sum written + last within that
    // range.
    if (size > static_cast<size_t>(INT32_MAX) - 32) throw std::runtime_error("AES: input too large");
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw std::runtime_error(OpenSslError("AES: no cipher context"));
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw std::runtime_error(OpenSslError("AES: init failed"));
    // One spare block is enough in both directions. Encryption pads with 1 to 16 bytes, so 5 bytes
    // become 16 and 16 become 32; decryption never yields more than it was given.
    Bytes out(size + 16);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data, static_cast<int>(size)) != 1)
        throw std::runtime_error(OpenSslError("AES: update failed"));
    int last = 0;
    // The final step writes the padded last block when encrypting, and checks and strips the
    // padding when decrypting. A wrong key usually shows up here, but not surely, since garbage
    // can end in valid padding by chance.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        ERR_clear_error();
        throw std::runtime_error(encrypt
                                     ? "AES: encryption failed"
                                     : "AES: bad ciphertext (length not a multiple of 16 or wrong padding)");
    }
    out.resize(static_cast<size_t>(written + last));
    return out;
}

// Returns -1 for '=' as well, so the caller has to deal with padding before it asks.
int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

Bytes AesCbcEncrypt(std::string_view plain, const Bytes& key, const Bytes& iv) {
    return Run(true, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), key, iv);
}

Bytes AesCbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv) {
    // An empty ciphertext passes this test, as 0 is a multiple of 16, but Run then throws: even an
    // empty plaintext encrypts to one full block.
    if (cipher.size() % 16 != 0)
        throw std::runtime_error("AES: ciphertext length " + std::to_string(cipher.size()) +
                                 " is not a multiple of 16");
    return Run(false, cipher.data(), cipher.size(), key, iv);
}

std::string Base64Encode(const Bytes& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock takes an int length; split long inputs on a 3-byte boundary.
    size_t in = 0, at = 0;
    // A whole number of 3-byte groups encodes without '=', so padding can appear only at the end
    // of the last chunk.
    constexpr size_t kChunk = 3 * (1 << 20);
    while (in < bytes.size()) {
        size_t n = std::min(kChunk, bytes.size() - in);
        // EVP_EncodeBlock also writes a terminating NUL that it does not count. The next chunk
        // overwrites it, and after the last chunk it falls on the string's own terminator.
        int w = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at), bytes.data() + in,
                                static_cast<int>(n));
        in += n;
        at += static_cast<size_t>(w);
    }
    out.resize(at);
    return out;
}

Bytes Base64Decode(std::string_view text) {
    // Validated here, decoded by OpenSSL: EVP_DecodeBlock accepts more than RFC 4648 allows and
    // does not report the padding it decoded.
    std::string clean;
    clean.reserve(text.size());
    for (unsigned char c : text)
        if (!IsSpace(c)) clean.push_back(static_cast<char>(c));
    if (clean.size() % 4 != 0) throw std::runtime_error("Base64: length is not a multiple of 4");
    size_t padding = 0;
    for (size_t i = 0; i < clean.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(clean[i]);
        if (c == '=') {
            // Only the last two places may hold '='. In "TQ==" the first one is at i = 2 and 2 + 2
            // < 4 is false, so it passes; in "T===" it is at i = 1 and is refused.
            if (i + 2 < clean.size()) throw std::runtime_error("Base64: padding in the middle");
            ++padding;
        } else if (padding > 0 || Base64Value(c) < 0) {
            throw std::runtime_error("Base64: invalid character");
        }
    }
    if (clean.empty()) return {};
    if (clean.size() > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("Base64: input too large");
    Bytes out(clean.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                            static_cast<int>(clean.size()));
    if (n < 0) throw std::runtime_error("Base64: invalid text");
    // The decoder counts '=' as zero bits and returns whole groups of three. "TQ==" gives n = 3,
    // and taking off the padding of 2 leaves the single byte "M".
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

void RandomBytes(unsigned char* out, std::size_t count) {
    while (count > 0) {
        // RAND_bytes takes an int count, so long requests go in pieces of at most 1 MiB. A count
        // of 0 leaves the buffer alone.
        int n = static_cast<int>(std::min<std::size_t>(count, 1 << 20));
        if (RAND_bytes(out, n) != 1) throw std::runtime_error(OpenSslError("RAND_bytes failed"));
        out += n;
        count -= static_cast<std::size_t>(n);
    }
}

unsigned RandomBelow(unsigned bound) {
    if (bound == 0) throw std::invalid_argument("RandomBelow: bound is 0");
    // Rejection sampling: drop draws from the incomplete top range.
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % bound + 1) % bound;
    for (;;) {
        uint32_t draw = 0;
        RandomBytes(reinterpret_cast<unsigned char*>(&draw), sizeof draw);
        // For bound 10 the limit is 4294967289, which keeps 4294967290 draws, a multiple of 10, so
        // each remainder is equally likely. A bound that is a power of two rejects nothing.
        if (draw <= limit) return draw % bound;
    }
}

// The result is the 64 raw digest bytes, not hex text.
Bytes Sha512(std::string_view data) {
    Bytes out(64);
    unsigned int n = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &n, EVP_sha512(), nullptr) != 1)
        throw std::runtime_error(OpenSslError("SHA-512 failed"));
    out.resize(n);
    return out;
}

}  // namespace core::crypto
