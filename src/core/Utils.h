#pragma once
// The session copy in the settings store and the small shared operations of every screen.
// Stateless; UI thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/MessageDict.h"
#include "ui/Vec.h"

namespace ui {
class Element;
}

namespace Utils {

// Writes the ten session keys from a login or registration "user_info" object, in order; a
// missing field throws md::FieldError (keys written before it keep their new values).
void CacheUserInfo(const MessageDict& userEntity);
// Nickname, avatar and balance from the profile's "entry" object.
void CacheUserInfoMini(const MessageDict& userEntity);
void ClearUserCache();

// Whole seconds of the device clock since 1970-01-01 00:00:00 UTC.
int32_t CurrentTimestampSeconds();
// Unix seconds in decimal, then six capital letters from the secure generator.
std::string GenerateSn();
// `length` capitals from the secure generator; `sleep` pauses 3 ms first.
std::string RandomString(int length, bool sleep);
// `length` characters of A-Z, a-z, 0-9 from the secure generator.
std::string RandomClientSeed(int length);
// "yyyy-MM-dd HH:mm:ss" in the device's zone, with the offset in force at that date.
std::string FormatDateFromMilliseconds(int64_t milliseconds);
// The shortest decimal text that reads back as `value` at its own precision: a float is not
// padded with the noise digits of its double (1.99f is "1.99", not "1.99000000953674"). Plain
// digits from 1e-9 to 1e15 (2000000, 0.00001), an exponent beyond; "0" for a value that is not
// finite.
// Amounts and rates are shown through this before LangSupport picks the decimal separator.
std::string NumberText(float value);
std::string NumberText(double value);
// Cut, not rounded, to two decimals.
double KeepTwoDecimal(double value);
// "https://" + the stored "app.domain", or the REST origin when none is stored.
std::string GetAppBaseUrl();
void PlayEffectSound(const std::string& tapClip, ui::Vec3 position);
void ResetScrollContentToTop(ui::Element& content);
// `text` without the leading and trailing characters of `spaces`.
std::string_view Trim(std::string_view text, std::string_view spaces = " \t\r\n\v\f");

}  // namespace Utils
