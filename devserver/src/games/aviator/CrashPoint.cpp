/*
 * Turns a round's seeds into its crash point and formats coefficients. DeriveCrash joins the seeds
 * with CrashInput, hashes them, cuts the first 52 bits off the hexadecimal text and passes them to
 * CrashHundredths, keeping the intermediate values for display. The functions hold no state, so
 * equal seeds give equal results.
 */
#include "games/aviator/CrashPoint.h"

#include <openssl/sha.h>

#include <algorithm>

#include "wallet/Money.h"

namespace devserver::aviator {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t n) {
    // The digits are lowercase, and whoever compares a hash as text depends on that.
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

std::string CrashInput(std::string_view serverSeed, const std::array<std::string, 3>& clientSeeds) {
    std::string input(serverSeed);
    for (const std::string& seed : clientSeeds) input += ":" + seed;
    return input;
}

std::int64_t CrashHundredths(std::uint64_t bits52) {
    constexpr std::uint64_t kRange = std::uint64_t{1} << kHashBits;
    // The mask keeps the value below 2^52, so the divisor below is at least 1.
    bits52 &= kRange - 1;
    // 97 * 2^52 < 2^59: no overflow.
    std::uint64_t hundredths = (100 - kHouseEdgePercent) * kRange / (kRange - bits52);
    // With bits52 = 2^51 the quotient is 97 * 2 = 194, a crash at 1.94. With bits52 = 0 it is 97,
    // which is raised to 100, so no round ends below 1.00.
    return std::max<std::int64_t>(100, static_cast<std::int64_t>(hundredths));
}

CrashDerivation DeriveCrash(std::string_view serverSeed, const std::array<std::string, 3>& clientSeeds) {
    std::string input = CrashInput(serverSeed, clientSeeds);
    unsigned char hash[SHA512_DIGEST_LENGTH];
    SHA512(reinterpret_cast<const unsigned char*>(input.data()), input.size(), hash);
    CrashDerivation d;
    d.sha512hash = Hex(hash, sizeof hash);
    // Four bits make one hexadecimal digit, so 52 / 4 = 13 digits are kept; kHashBits has to stay
    // a multiple of 4 for this cut to match the mask in CrashHundredths.
    d.hex = d.sha512hash.substr(0, kHashBits / 4);
    std::uint64_t bits = std::stoull(d.hex, nullptr, 16);
    d.decimal = std::to_string(bits);
    d.hundredths = CrashHundredths(bits);
    return d;
}

std::string SeedCommitment(std::string_view serverSeed) {
    unsigned char hash[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(serverSeed.data()), serverSeed.size(), hash);
    return Hex(hash, sizeof hash);
}

std::string CoefficientText(std::int64_t hundredths) {
    std::string text = std::to_string(hundredths / 100);
    // The cents are written digit by digit to keep a leading zero and drop a trailing one: 105
    // gives "1.05", 150 gives "1.5" and 200 gives "2".
    std::int64_t cents = hundredths % 100;
    if (cents == 0) return text;
    text += '.';
    text += static_cast<char>('0' + cents / 10);
    if (cents % 10) text += static_cast<char>('0' + cents % 10);
    return text;
}

nlohmann::ordered_json CoefficientJson(std::int64_t hundredths) {
    return MoneyJson(hundredths);  // hundredths print as money does: whole, or with one or two decimals
}

}  // namespace devserver::aviator
