#pragma once
// Passwords, tokens and one-time codes. Passwords are kept only as salted PBKDF2-HMAC-SHA256
// hashes; tokens and codes only as SHA-256 digests, so a copy of the database opens no account.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace devserver {

// 64 hexadecimal characters from 32 bytes of RAND_bytes.
std::string NewToken();
// n characters of the alphabet, drawn without bias from RAND_bytes.
std::string RandomText(std::size_t n, std::string_view alphabet);

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"; the iteration count travels with the hash so
// that it can be raised later without breaking stored ones.
std::string HashPassword(std::string_view password, int iterations);
bool VerifyPassword(std::string_view password, std::string_view stored);
// How many password hashes this process has derived, hashing and verifying alike.
std::uint64_t PasswordDerivations();

// Hex SHA-256, for looking tokens and codes up without storing them.
std::string Digest(std::string_view text);

// The threads that hash passwords: a few of their own, below the others' priority, so that a crowd
// of logins or withdrawals neither holds the threads that answer the other requests nor takes the
// processor from the game clocks that share them. What the queue cannot hold is turned away at
// once rather than kept waiting.
class HashPool {
  public:
    HashPool(int threads, std::size_t queueLimit);
    ~HashPool();
    HashPool(const HashPool&) = delete;
    HashPool& operator=(const HashPool&) = delete;

    // False when the queue is full or the pool has stopped; the work is then not run.
    bool Post(std::function<void()> work);
    // Lets the running work finish; what still waits is dropped unrun.
    void Stop();

  private:
    void Run();

    std::size_t _mQueueLimit;
    std::mutex _mMutex;
    std::condition_variable _mWake;
    std::deque<std::function<void()>> _mQueue;
    bool _mStopped = false;
    std::vector<std::thread> _mThreads;
};

}  // namespace devserver
