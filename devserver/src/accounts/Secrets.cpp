#include "accounts/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace devserver {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

// Reads only the lower-case digits that Hex writes: "0a" gives the byte 10, while "0A" or an odd
// length gives an empty vector. Callers must therefore take empty as failure.
std::vector<unsigned char> FromHex(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::vector<unsigned char> out;
    if (hex.size() % 2) return {};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return out;
}

// Throws rather than leave the caller with bytes that were never filled.
void Random(unsigned char* out, std::size_t n) {
    if (RAND_bytes(out, static_cast<int>(n)) != 1) throw std::runtime_error("RAND_bytes failed");
}

constexpr std::size_t kHashBytes = 32;

std::atomic<std::uint64_t> derivationCount{0};

std::vector<unsigned char> Derive(std::string_view password, const std::vector<unsigned char>& salt,
                                  int iterations) {
    derivationCount.fetch_add(1, std::memory_order_relaxed);
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

}  // namespace

std::string NewToken() {
    unsigned char bytes[32];
    Random(bytes, sizeof bytes);
    return Hex(bytes, sizeof bytes);
}

// The alphabet must hold 1 to 256 characters. With 10 of them the limit is 256 - 6 = 250, so bytes
// 250 to 255 are drawn again; with more than 256 the limit would be 0 and the loop would never
// end.
std::string RandomText(std::size_t n, std::string_view alphabet) {
    std::string out;
    // Rejecting bytes above the largest multiple of the alphabet size keeps every character equally likely.
    const unsigned limit = 256 - 256 % alphabet.size();
    while (out.size() < n) {
        unsigned char byte;
        Random(&byte, 1);
        if (byte < limit) out.push_back(alphabet[byte % alphabet.size()]);
    }
    return out;
}

std::string HashPassword(std::string_view password, int iterations) {
    std::vector<unsigned char> salt(16);
    Random(salt.data(), salt.size());
    auto hash = Derive(password, salt, iterations);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + Hex(salt.data(), salt.size()) + "$" +
           Hex(hash.data(), hash.size());
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
    constexpr std::string_view prefix = "pbkdf2-sha256$";
    if (stored.substr(0, prefix.size()) != prefix) return false;
    stored.remove_prefix(prefix.size());
    auto first = stored.find('$');
    // Searching from npos finds nothing, whereas npos + 1 would wrap to 0 and start again at the
    // front.
    auto second = stored.find('$', first == std::string_view::npos ? first : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) return false;
    int iterations = 0;
    for (char c : stored.substr(0, first)) {
        // Tested before the digit is added, so the count peaks at 10,000,000 * 10 + 9 =
        // 100,000,009, which still fits an int.
        if (c < '0' || c > '9' || iterations > 10'000'000) return false;
        iterations = iterations * 10 + (c - '0');
    }
    auto salt = FromHex(stored.substr(first + 1, second - first - 1));
    auto expected = FromHex(stored.substr(second + 1));
    // Catches an empty count and whatever FromHex rejected; the exact length also keeps the
    // comparison below inside the buffer.
    if (iterations < 1 || salt.empty() || expected.size() != kHashBytes) return false;
    auto actual = Derive(password, salt, iterations);
    // Takes the same time wherever the bytes differ, unlike memcmp.
    return CRYPTO_memcmp(actual.data(), expected.data(), kHashBytes) == 0;
}

std::uint64_t PasswordDerivations() {
    return derivationCount.load(std::memory_order_relaxed);
}

HashPool::HashPool(int threads, std::size_t queueLimit) : _mQueueLimit(queueLimit) {
    for (int i = 0; i < threads; ++i) _mThreads.emplace_back([this] { Run(); });
}

HashPool::~HashPool() {
    Stop();
}

bool HashPool::Post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> guard(_mMutex);
        // The limit counts waiting work only, not what the threads are already running.
        if (_mStopped || _mQueue.size() >= _mQueueLimit) return false;
        _mQueue.push_back(std::move(work));
    }
    _mWake.notify_one();
    return true;
}

// Joins the threads, so it must not be called from work running on the pool. The dropped items are
// destroyed on return, outside the lock. A second call, such as the destructor's, finds no threads
// left to join.
void HashPool::Stop() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> guard(_mMutex);
        _mStopped = true;
        dropped.swap(_mQueue);
    }
    _mWake.notify_all();
    for (auto& thread : _mThreads)
        if (thread.joinable()) thread.join();
    _mThreads.clear();
}

void HashPool::Run() {
#ifdef __linux__
    // Linux keeps a niceness per thread: this one yields to the request threads and the clocks.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> lock(_mMutex);
            _mWake.wait(lock, [this] { return _mStopped || !_mQueue.empty(); });
            // Checked before the queue is touched, so a stopped pool starts nothing more.
            if (_mStopped) return;
            work = std::move(_mQueue.front());
            _mQueue.pop_front();
        }
        // Runs unlocked, so other threads can post and take meanwhile. An exception escaping the
        // work would end the process.
        work();
    }
}

std::string Digest(std::string_view text) {
    unsigned char hash[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), hash);
    return Hex(hash, sizeof hash);
}

}  // namespace devserver
