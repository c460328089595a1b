/*
 * Draws the player's nickname, avatar and balance from the settings store and refreshes the stored
 * values from the server. The stored balance stays the server's own figure; the open stakes,
 * counted in hundredths, are subtracted only when the text is drawn, so drawing twice does not
 * take a stake twice. StakeAccepted raises that count, SetOpenStakes replaces it and RoundSettled
 * clears it.
 */
#include "widgets/PlayerHeader.h"

#include <algorithm>
#include <limits>

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Utils.h"
#include "ui/Engine.h"

namespace widgets {

// Parses digit by digit in integers, so no binary rounding enters the amount: "878.43" gives 87843
// and "-5" gives -500. ".5", "5." and "1.000" give none, the last because a third decimal is
// refused even when it is zero.
std::optional<int64_t> HundredthsOf(const std::string& amount) {
    size_t i = 0;
    bool negative = i < amount.size() && amount[i] == '-';
    if (negative) ++i;
    int64_t whole = 0;
    size_t digits = 0;
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 1000;
    for (; i < amount.size() && amount[i] >= '0' && amount[i] <= '9'; ++i, ++digits) {
        if (whole > kLimit) return std::nullopt;
        whole = whole * 10 + (amount[i] - '0');
    }
    int64_t fraction = 0;
    int fractionDigits = 0;
    if (i < amount.size() && amount[i] == '.') {
        for (++i; i < amount.size() && amount[i] >= '0' && amount[i] <= '9'; ++i) {
            if (++fractionDigits > 2) return std::nullopt;
            fraction = fraction * 10 + (amount[i] - '0');
        }
        if (fractionDigits == 0) return std::nullopt;
    }
    if (digits == 0 || i != amount.size()) return std::nullopt;
    // A single decimal means tenths: "1000.5" has fraction 5, which becomes 50, for 100050 in all.
    if (fractionDigits == 1) fraction *= 10;
    int64_t value = whole * 100 + fraction;
    return negative ? -value : value;
}

std::string BalanceLessStakes(const std::string& balance, int64_t stakes) {
    // With no stakes the text is not parsed at all, so "10.50" comes back as it is, trailing zero
    // included.
    std::optional<int64_t> held = stakes == 0 ? std::nullopt : HundredthsOf(balance);
    if (!held) return balance;
    int64_t left = *held - stakes;
    // The sign is split off because -50 / 100 is 0 in integers and would lose it; this way -50 is
    // written "-0.5". Negating as unsigned is defined even for the lowest int64_t.
    uint64_t magnitude = left < 0 ? 0 - static_cast<uint64_t>(left) : static_cast<uint64_t>(left);
    std::string text = (left < 0 ? "-" : "") + std::to_string(magnitude / 100);
    // Stakes of 250 on "10" leave 750, written "7.5"; 705 keeps its inner zero as "7.05", and 700
    // is just "7".
    if (uint64_t cents = magnitude % 100; cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

void PlayerHeader::Bind(ui::Binder& b) {
    b.Field("avatarImage", avatarImage);
    b.Field("nicknameText", nicknameText);
    b.Field("balanceText", balanceText);
}

std::string PlayerHeader::ShowUserInfoFromCache(ui::Engine& engine) {
    ui::SettingsStore& settings = engine.settings();
    nicknameText->text = settings.GetString(Keys::UserNickName);
    avatarImage->sprite = "avatar" + settings.GetString(Keys::UserImgUrl);
    ShowBalance(settings.GetString(Keys::UserBalance));
    return settings.GetString(Keys::UserId);
}

void PlayerHeader::ShowBalance(const std::string& balance) {
    // A stored "878.43" with 1000 hundredths staked is shown as 868.43, in the format of the
    // language support.
    balanceText->text = LangSupport::formatDecimal(BalanceLessStakes(balance, _mOpenStakes));
}

void PlayerHeader::StakeAccepted(ui::Engine& engine, int64_t hundredths) {
    // A stake beyond any balance is not the player's: it would only overflow the tally.
    constexpr int64_t kMaxStake = 1'000'000'000'000'000;
    if (hundredths <= 0 || hundredths > kMaxStake) return;
    _mOpenStakes += hundredths;
    ShowBalance(engine.settings().GetString(Keys::UserBalance));
}

void PlayerHeader::SetOpenStakes(ui::Engine& engine, int64_t hundredths) {
    // A negative sum counts as no stakes, since it would raise the shown balance.
    _mOpenStakes = std::max<int64_t>(0, hundredths);
    ShowBalance(engine.settings().GetString(Keys::UserBalance));
}

void PlayerHeader::RoundSettled(ui::Engine& engine, const std::optional<std::string>& balance) {
    // Nothing is redrawn here, so the text on screen stays until the next call that shows the
    // balance.
    _mOpenStakes = 0;
    if (balance) engine.settings().SetString(Keys::UserBalance, *balance);
}

void PlayerHeader::ReloadUserInfo(ui::Behaviour& owner, std::function<void()> shown) {
    Net::Get("/user/profile", true)
        .Then(&owner,
              [shown = std::move(shown)](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  if (md::Int(reply, "code") != 200) return;
                  MessageDict entry = Net::DictionaryFromJObject(md::Field(reply, "entry"));
                  // Checked before anything is stored, so that a short entry changes nothing.
                  for (const char* field : {"nick_name", "avatar_index", "balance"}) md::Field(entry, field);
                  Utils::CacheUserInfoMini(entry);
                  // The header is not redrawn here; that is left to `shown`, which may be empty.
                  if (shown) shown();
              })
        .Catch(&owner, [](const Net::RestError& error) { Net::commonCach(error); });
}

void PlayerHeader::ReloadUserBalance(ui::Behaviour& owner) {
    Net::Get("/user/get_balance", true)
        .Then(&owner,
              [this, &owner](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  if (md::Int(reply, "code") != 200) return;
                  std::string balance = md::ScalarText(reply, "balance");
                  owner.engine().settings().SetString(Keys::UserBalance, balance);
                  // The server's figure is stored whole, while the text shown still has the open
                  // stakes taken off.
                  ShowBalance(balance);
              })
        .Catch(&owner, [](const Net::RestError& error) { Net::commonCach(error); });
}

}  // namespace widgets
