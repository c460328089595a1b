#pragma once
// Texts built by code, in the display language; decimal separators for display and input.
// Texts placed in the layouts are switched by the engine's localization instead.
#include <map>
#include <string>

namespace LangSupport {

// English to Portuguese, built once: every text the code builds for a player.
extern const std::map<std::string, std::string> _mPrTextMap;
// Language name to its table; English has none (its texts are the keys).
extern const std::map<std::string, const std::map<std::string, std::string>*> _mLangMap;

// The row for `content` in the current language's table, else `content` unchanged.
std::string GetText(const std::string& content);
// In Portuguese every "." becomes ","; otherwise unchanged.
std::string formatDecimal(const std::string& number);
// Every "," becomes ".", whatever the language (amounts typed by the player).
std::string formatToStandardDecimal(const std::string& number);

}  // namespace LangSupport
