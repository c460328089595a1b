/*
 * Supplies the random numbers that decide outcomes, from a replayable generator when a seed is set
 * and from OpenSSL otherwise. Secure numbers are read a block at a time and handed out one by one,
 * with Refill fetching the next block once the last is spent. SideRandom makes separate generators
 * for other purposes, so their draws do not shift the outcomes' sequence.
 */
#include "games/OutcomeRandom.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <utility>

namespace devserver {

namespace {

void ReadSecure(void* out, std::size_t n) {
    if (RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(n)) != 1)
        throw std::runtime_error("the secure random generator failed");
}

// Each step can be undone, so two different inputs never mix to the same result.
std::uint64_t MixBits(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// FNV-1a of the purpose, mixed with the seed: a different stream for every purpose, and none of
// them the outcomes' (which is std::mt19937_64 of the seed itself).
std::uint64_t SideSeedOf(std::uint64_t seed, std::string_view purpose) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (char c : purpose) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    // The seed is mixed before the purpose's hash joins it, so that neighbouring seeds do not lead
    // to closely related values.
    return MixBits(MixBits(seed ^ 0xD1B54A32D192ED03ull) ^ h);
}

}  // namespace

OutcomeRandom::OutcomeRandom(const Options& options)
    : OutcomeRandom(options.seed ? Seeded(options.seed) : Secure()) {}

OutcomeRandom::OutcomeRandom(OutcomeRandom&& other) noexcept {
    *this = std::move(other);
}

OutcomeRandom& OutcomeRandom::operator=(OutcomeRandom&& other) noexcept {
    if (this == &other) return *this;
    _mSeed = other._mSeed;
    _mReplay = other._mReplay;
    _mBlock = other._mBlock;
    _mNext = other._mNext;
    // The numbers moved must not be dealt twice: the source's block is wiped and marked as spent,
    // so its next secure draw refills.
    other._mBlock.fill(0);
    other._mNext = other._mBlock.size();
    return *this;
}

OutcomeRandom::~OutcomeRandom() {
    // OPENSSL_cleanse is used because a plain fill just before destruction could be optimised
    // away.
    OPENSSL_cleanse(_mBlock.data(), sizeof _mBlock);
}

OutcomeRandom OutcomeRandom::Seeded(std::uint64_t seed) {
    OutcomeRandom random;
    random._mSeed = seed;
    random._mReplay.seed(seed);
    return random;
}

OutcomeRandom OutcomeRandom::Secure() {
    return OutcomeRandom();
}

OutcomeRandom::result_type OutcomeRandom::operator()() {
    // A seed of 0 counts as none and leads to the secure block.
    if (_mSeed) return _mReplay();
    if (_mNext == _mBlock.size()) Refill();
    result_type value = _mBlock[_mNext];
    _mBlock[_mNext++] = 0;  // handed out once: what is left in memory is only what is still to come
    return value;
}

void OutcomeRandom::Refill() {
    ReadSecure(_mBlock.data(), sizeof _mBlock);
    _mNext = 0;
}

std::mt19937_64 SideRandom(const Options& options, std::string_view purpose) {
    if (options.seed) return std::mt19937_64(SideSeedOf(options.seed, purpose));
    // Eight 32-bit words give 256 random bits, which seed_seq spreads over the generator's much
    // larger state.
    std::array<std::uint32_t, 8> words{};
    ReadSecure(words.data(), sizeof words);
    std::seed_seq seeds(words.begin(), words.end());
    return std::mt19937_64(seeds);
}

}  // namespace devserver
