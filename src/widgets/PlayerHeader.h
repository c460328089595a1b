#pragma once
// The player's own header on a game screen: nickname, avatar and balance from the session cache, and
// the profile and balance requests that refresh it. The server holds a stake it accepts and takes it
// from the balance it reports only when the round settles, so until then the header shows the balance
// less the stakes accepted in the open round.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace widgets {

// An amount text ("878.43", "-5", "1000.5") in hundredths; none when it has more than two decimals
// or is not a plain decimal number.
std::optional<int64_t> HundredthsOf(const std::string& amount);
// `balance` less `stakes` hundredths, written as the server writes amounts (no trailing zeros);
// the balance unchanged when there is nothing to take or it cannot be read.
std::string BalanceLessStakes(const std::string& balance, int64_t stakes);

class PlayerHeader {
  public:
    void Bind(ui::Binder& b);
    // Shows the cached nickname, avatar and balance; the player's id, for skipping the player's
    // own entries among other players' bets.
    std::string ShowUserInfoFromCache(ui::Engine& engine);
    // The header from the cache, then GET "/user/profile"; `shown` runs after the reply is cached.
    void ReloadUserInfo(ui::Behaviour& owner, std::function<void()> shown);
    // GET "/user/get_balance": the balance is stored and shown.
    void ReloadUserBalance(ui::Behaviour& owner);

    // A stake of the open round the server accepted, in hundredths: shown at once.
    void StakeAccepted(ui::Engine& engine, int64_t hundredths);
    // The round is over: the server's next figure includes its stakes. A settlement's balance,
    // when it carries one, is stored (and shown by the next ShowUserInfoFromCache).
    void RoundSettled(ui::Engine& engine, const std::optional<std::string>& balance = std::nullopt);
    // The stakes of the open round as the server lists them after a reconnection, in place of
    // the ones counted here.
    void SetOpenStakes(ui::Engine& engine, int64_t hundredths);
    int64_t OpenStakes() const { return _mOpenStakes; }

    ui::Ref<ui::Image> avatarImage;
    ui::Ref<ui::Text> nicknameText;
    ui::Ref<ui::Text> balanceText;

  private:
    void ShowBalance(const std::string& balance);

    int64_t _mOpenStakes = 0;
};

}  // namespace widgets
