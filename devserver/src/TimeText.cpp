#include "TimeText.h"

#include <ctime>

namespace devserver {

namespace {

std::string Formatted(const std::tm& time, const char* format) {
    char text[64];
    std::size_t length = std::strftime(text, sizeof text, format, &time);
    return std::string(text, length);
}

}  // namespace

std::string LocalTimeText(std::int64_t unixSeconds, const char* format) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return Formatted(local, format);
}

std::string UtcTimeText(std::int64_t unixSeconds, const char* format) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return Formatted(utc, format);
}

}  // namespace devserver
