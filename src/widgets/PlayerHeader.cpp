#include "widgets/PlayerHeader.h"

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Utils.h"
#include "ui/Engine.h"

namespace widgets {

void PlayerHeader::Bind(ui::Binder& b) {
    b.Field("avatarImage", avatarImage);
    b.Field("nicknameText", nicknameText);
    b.Field("balanceText", balanceText);
}

std::string PlayerHeader::ShowUserInfoFromCache(ui::Engine& engine) {
    ui::SettingsStore& settings = engine.settings();
    nicknameText->text = settings.GetString(Keys::UserNickName);
    avatarImage->sprite = "avatar" + settings.GetString(Keys::UserImgUrl);
    balanceText->text = LangSupport::formatDecimal(settings.GetString(Keys::UserBalance));
    return settings.GetString(Keys::UserId);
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
                  balanceText->text = LangSupport::formatDecimal(balance);
              })
        .Catch(&owner, [](const Net::RestError& error) { Net::commonCach(error); });
}

}  // namespace widgets
