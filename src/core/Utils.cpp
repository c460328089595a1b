/*
 * Gives the screens their shared helpers: the session copy in the settings store, timestamps and
 * serial numbers, random text, number and date text, and a few small interface actions. The
 * functions keep no state here; what must last goes into the settings of the engine that
 * core::GetEngine returns. Random text is drawn in Draw and number text is made in ShortestText,
 * so a change to either reaches the public functions built on it.
 */
#include "core/Utils.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

#include "core/Crypto.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "ui/Engine.h"

namespace Utils {

namespace {

constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kSeedAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A client seed is the player's share of a round's fairness and a serial number must not repeat
// within one clock tick, so both come from the secure generator rather than a clock-seeded one.
std::string Draw(std::string_view alphabet, int length) {
    std::string out;
    // Zero or a negative length gives empty text; cast to size_t, a negative one would ask reserve
    // for a huge size.
    if (length <= 0) return out;
    out.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        out.push_back(alphabet[core::crypto::RandomBelow(static_cast<unsigned>(alphabet.size()))]);
    return out;
}

template <class Number>
std::string ShortestText(Number value) {
    if (!std::isfinite(value)) return "0";
    char text[64];
    Number size = std::fabs(value);
    // Zero is named apart because it lies below the lower bound. The upper bound also keeps the
    // fixed form within the 64 characters of the buffer, where 1e300 written out would not fit.
    bool plain = size == 0 || (size >= Number(1e-9) && size < Number(1e15));
    auto format = plain ? std::chars_format::fixed : std::chars_format::general;
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, format);
    return ec == std::errc() ? std::string(text, end) : "0";
}

int64_t DeviceUnixMillis() {
    // Until an engine exists the system clock is read instead, so timestamps work without one.
    if (core::HasEngine()) return core::GetEngine().clock().UnixMillis();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void CacheUserInfo(const MessageDict& userEntity) {
    // The names pair with Keys::UserKeys by position, so both lists change together and this one
    // must not be the shorter.
    static constexpr const char* kFields[] = {"token",         "nick_name", "avatar_index", "balance",
                                              "is_simulation", "mobile",    "r_code",       "father_id",
                                              "saas_id",       "id"};
    auto& settings = core::GetEngine().settings();
    for (size_t i = 0; i < Keys::UserKeys.size(); ++i)
        settings.SetString(Keys::UserKeys[i], md::Text(userEntity, kFields[i]));
}

void CacheUserInfoMini(const MessageDict& userEntity) {
    auto& settings = core::GetEngine().settings();
    settings.SetString(Keys::UserNickName, md::Text(userEntity, "nick_name"));
    settings.SetString(Keys::UserImgUrl, md::Text(userEntity, "avatar_index"));
    settings.SetString(Keys::UserBalance, md::Text(userEntity, "balance"));
}

void ClearUserCache() {
    auto& settings = core::GetEngine().settings();
    for (const char* key : Keys::UserKeys) settings.DeleteKey(key);
}

int32_t CurrentTimestampSeconds() {
    int64_t millis = DeviceUnixMillis();
    // Rounds down before 1970 too: -1 ms gives -((1 + 999) / 1000) = -1, where plain division
    // would give 0.
    int64_t seconds = millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
    return static_cast<int32_t>(seconds);
}

std::string GenerateSn() {
    // The letters alone tell apart numbers made within one second, so no pause is asked for.
    return std::to_string(CurrentTimestampSeconds()) + RandomString(6, false);
}

std::string RandomString(int length, bool sleep) {
    if (sleep) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    return Draw(kCapitals, length);
}

std::string RandomClientSeed(int length) {
    return Draw(kSeedAlphabet, length);
}

std::string FormatDateFromMilliseconds(int64_t milliseconds) {
    // Local time of the instant itself, so the zone's rules (daylight saving, changed offsets) of
    // that date apply rather than those in force in 1970.
    int64_t seconds = milliseconds >= 0 ? milliseconds / 1000 : -((-milliseconds + 999) / 1000);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A year that does not fit std::tm makes the conversion fail, and the text is then empty.
    if (!localtime_r(&t, &local)) return "";
    char text[32];
    size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, n);
}

std::string NumberText(float value) {
    return ShortestText(value);
}

std::string NumberText(double value) {
    return ShortestText(value);
}

// Cuts toward zero: 1.999 becomes 199.9, then 199, then 1.99, and -1.999 gives -1.99.
double KeepTwoDecimal(double value) {
    double scaled = value * 100;
    if (!(scaled == scaled)) return 0;  // NaN
    // The cut goes through a 32-bit integer; clamp instead of overflowing.
    if (scaled >= 2147483647.0) scaled = 2147483647.0;
    // With both limits in place, results stay between -21474836.48 and 21474836.47.
    if (scaled <= -2147483648.0) scaled = -2147483648.0;
    return static_cast<int32_t>(scaled) / 100.0;
}

std::string GetAppBaseUrl() {
    std::string domain = core::GetEngine().settings().GetString(Keys::AppDomain);
    return domain.empty() ? Net::MBasePath : "https://" + domain;
}

void PlayEffectSound(const std::string& tapClip, ui::Vec3 position) {
    core::GetEngine().audio().PlayClipAtPoint(tapClip, position, 1.0f);
}

void ResetScrollContentToTop(ui::Element& content) {
    if (content.localPosition.y > 0) content.localPosition.y = 0;
}

// The result is a view into the caller's characters and lives no longer than they do. With two
// spaces, "ab" and one space, first is 2 and the last kept position 3, so 3 - 2 + 1 = 2 characters
// remain.
std::string_view Trim(std::string_view text, std::string_view spaces) {
    size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

}  // namespace Utils
