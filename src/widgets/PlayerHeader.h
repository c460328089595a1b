#pragma once
// The player's own header on a game screen: nickname, avatar and balance from the session cache, and
// the profile and balance requests that refresh it.
#include <string>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace widgets {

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

    ui::Ref<ui::Image> avatarImage;
    ui::Ref<ui::Text> nicknameText;
    ui::Ref<ui::Text> balanceText;
};

}  // namespace widgets
