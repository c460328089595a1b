/*
 * Runs the lobby: it shows the player's profile, balance and games, opens the dialogs and leads on
 * to other scenes. On start it draws from the settings store at once and then asks the server; an
 * accepted reply goes into the store and from there to the screen, so the next start begins with
 * the latest known values. Button presses go through one wiring table to the handlers. The dialogs
 * share one dark background, and logging out and closing the app share one confirmation panel,
 * with a flag telling which was asked. Replies are handled in callbacks tied to this scene, and
 * failed requests go to one common handler.
 */
#include "account/HomeScene.h"

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "account/InputText.h"
#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "ui/Engine.h"
#include "wallet/WalletDialogs.h"
#include "widgets/Navigation.h"
#include "widgets/Reply.h"

namespace account {

namespace {

// Counted in characters, not bytes, so accented letters cost the player no more than plain ones.
constexpr size_t kNickNameMaxChars = 20;
const ui::Color kWaitingCaptionColor{188 / 255.0f, 188 / 255.0f, 188 / 255.0f, 1};
const ui::Color kJoinCaptionColor{1, 1, 1, 1};

// UTF-8 text cut after `count` code points, so that a cut never splits a character.
std::string FirstChars(const std::string& text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // In UTF-8 the second and later bytes of a character have the form 10xxxxxx, so only a
        // byte of another form starts a new one. The cut is made at the start of the first
        // character too many, after the last byte of the one before.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

// Counts as FirstChars does, by leading bytes: "ação" is six bytes but four characters. The two
// must agree, or a text cut to the limit could still be taken as too long.
size_t CharCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string Ordinal(size_t number) {
    switch (number) {
        case 1:
            return "1st";
        case 2:
            return "2nd";
        case 3:
            return "3rd";
        default:
            return std::to_string(number) + "th";
    }
}

// The stored avatar is text and may be empty, for instance before any profile was stored. Text
// that is no number, or one too large for an int, falls back to avatar 1.
int AvatarNumber(const std::string& stored) {
    try {
        return std::stoi(stored);
    } catch (const std::exception&) {
        return 1;
    }
}

}  // namespace

// Connects the names used in the scene's layout to the members. The rest of the class uses most of
// these members without a null test, so a control renamed on one side only breaks the scene when
// it is first touched.
void HomeScene::Bind(ui::Binder& b) {
    b.Field("canvas", canvas);
    b.Value("tapClip", tapClip);
    b.Field("bgmAudio", bgmAudio);
    b.Template("toastPrefab", toastPrefab);
    b.Template("loadingPrefab", loadingPrefab);
    b.Template("rechargeDialogPrefab", rechargeDialogPrefab);
    b.Template("withdrawDialogPrefab", withdrawDialogPrefab);
    b.Field("profileButton", profileButton);
    b.Field("nicknameText", nicknameText);
    b.Field("userIdText", userIdText);
    b.Field("balanceText", balanceText);
    b.Field("rechargeButton", rechargeButton);
    b.Field("rechargePigButton", rechargePigButton);
    b.Field("withdrawalButton", withdrawalButton);
    // The game buttons take their names from the game table, so a new row there is bound, wired
    // and shown or hidden by the loops in this class without a line of its own.
    for (const protocol::GameEntry& game : protocol::kGames)
        b.Field(std::string(game.lobbyButton), GameButton(game.id));
    b.Field("cricketGoButton", cricketGoButton);
    b.Field("luckyFruitButton", luckyFruitButton);
    b.Field("rummyButton", rummyButton);
    b.Field("abPairingButton", abPairingButton);
    b.Field("teenPattiButton", teenPattiButton);
    b.Field("bonusButton", bonusButton);
    b.Field("walletButton", walletButton);
    b.Field("contactUsButton", contactUsButton);
    b.Field("versionText", versionText);
    b.Field("myInviteCodeText", myInviteCodeText);
    b.Field("copyInviteCodeButton", copyInviteCodeButton);

    b.Field("dialogBg", dialogBg);
    b.Field("noticeButton", noticeButton);
    b.Field("noticeDialogPanel", noticeDialogPanel);
    b.Field("noticeDialogContentText", noticeDialogContentText);
    b.Field("noticeDialogSubmitButton", noticeDialogSubmitButton);
    b.Field("eventGiftButton", eventGiftButton);
    b.Field("eventGiftDialog", eventGiftDialog);
    b.Field("eventExplainText", eventExplainText);
    b.Field("activityTimeText", activityTimeText);
    b.Field("joinEventGiftButton", joinEventGiftButton);
    b.Field("closeEventGiftButton", closeEventGiftButton);
    b.Field("userInfoDialog", userInfoDialog);
    b.Field("avatarDropdown", avatarDropdown);
    b.Field("nickNameInput", nickNameInput);
    b.Field("userInfoDialogBackButton", userInfoDialogBackButton);
    b.Field("userInfoDialogSubmitButton", userInfoDialogSubmitButton);
    b.Field("settingButton", settingButton);
    b.Field("settingDialog", settingDialog);
    b.Field("bgmSlider", bgmSlider);
    b.Field("sfxSlider", sfxSlider);
    b.Field("settingCloseButton", settingCloseButton);
    b.Field("logoutButton", logoutButton);
    b.Field("closeAppButton", closeAppButton);
    b.Field("confirmDialogPanel", confirmDialogPanel);
    b.Field("confirmDialogTitleText", confirmDialogTitleText);
    b.Field("confirmDialogContentText", confirmDialogContentText);
    b.Field("confirmDialogSubmitButton", confirmDialogSubmitButton);
    b.Field("confirmDialogCloseButton", confirmDialogCloseButton);
}

// The order matters. The scene's texts are switched before the code writes its own captions, and
// the dialogs are hidden before the notice is requested, since its reply may open one of them.
// Stored values are shown first so that the lobby is filled in while the requests run.
void HomeScene::Start() {
    ApplyTexts();
    WireControls();

    ui::SettingsStore& settings = engine().settings();
    versionText->text = LangSupport::GetText("Version ") + engine().platform().AppVersion();
    // Built in code, so the scene's translation never reaches it: the caption goes through the text table.
    myInviteCodeText->text = LangSupport::GetText("My Invite Code") + ": <color=#FFA726>" +
                             settings.GetString(Keys::UserInviteCode) + "</color>";
    ShowGameEntriesFromStore();
    HideAllDialogs();
    ReloadUserInfo();
    LoadAppNotice();
    PlayMusic(static_cast<float>(settings.GetFloat(Keys::BgmVolume)));
    // Anything but YES in the store hides the button, including a first start with nothing stored.
    // The profile reply may change this later.
    eventGiftButton->element().SetActive(settings.GetString(Keys::AppEventGiftEnable) == "YES");
}

// Pairs each button with its handler in one table. Both recharge buttons lead to the same dialog,
// and the games are wired separately from the game table.
void HomeScene::WireControls() {
    struct Wiring {
        ui::Ref<ui::Button>& button;
        void (HomeScene::*handler)();
    };
    const std::vector<Wiring> wiring{
        {bonusButton, &HomeScene::BonusButtonClick},
        {walletButton, &HomeScene::WalletButtonClick},
        {cricketGoButton, &HomeScene::CricketGoButtonAction},
        {luckyFruitButton, &HomeScene::LuckyFruitAction},
        {rummyButton, &HomeScene::RummyAction},
        {abPairingButton, &HomeScene::AbPairingAction},
        {teenPattiButton, &HomeScene::TeenPattiButtonAction},
        {rechargeButton, &HomeScene::RechargeButtonClick},
        {rechargePigButton, &HomeScene::RechargeButtonClick},
        {withdrawalButton, &HomeScene::WithdrawalButtonClick},
        {contactUsButton, &HomeScene::ContactUsButtonClick},
        {copyInviteCodeButton, &HomeScene::CopyInviteCodeButtonClick},
        {noticeButton, &HomeScene::NoticeButtonClick},
        {noticeDialogSubmitButton, &HomeScene::NoticeDialogSubmitButtonClick},
        {eventGiftButton, &HomeScene::EventGiftButtonClick},
        {joinEventGiftButton, &HomeScene::JoinEventGiftButtonClick},
        {closeEventGiftButton, &HomeScene::CloseEventGiftButtonClick},
        {profileButton, &HomeScene::ProfileAction},
        {userInfoDialogSubmitButton, &HomeScene::UserInfoDialogSubmitClick},
        {userInfoDialogBackButton, &HomeScene::UserInfoDialogBackClick},
        {settingButton, &HomeScene::SettingButtonClick},
        {settingCloseButton, &HomeScene::SettingDialogCloseClick},
        {logoutButton, &HomeScene::SettingLogoutClick},
        {closeAppButton, &HomeScene::CloseAppButtonClick},
        {confirmDialogSubmitButton, &HomeScene::ConfirmDialogSubmitButtonClick},
        {confirmDialogCloseButton, &HomeScene::ConfirmDialogCloseButtonClick},
    };
    // The handler is copied into the listener because the table is gone when this method returns,
    // long before anyone presses a button. The game id below is copied for the same reason.
    for (const Wiring& w : wiring)
        w.button->onClick.AddListener([this, handler = w.handler] { (this->*handler)(); });
    for (const protocol::GameEntry& game : protocol::kGames)
        GameButton(game.id)->onClick.AddListener([this, id = game.id] { OpenGame(id); });
    nickNameInput->onValueChanged.AddListener(
        [this](const std::string& value) { NickNameInputValueChanged(value); });
    bgmSlider->onValueChanged.AddListener([this](float value) { BgmSliderValueChanged(value); });
    sfxSlider->onValueChanged.AddListener([this](float value) { SfxSliderValueChanged(value); });
}

// ---- profile and balance ----

void HomeScene::ShowUserInfoFromCache() {
    ui::SettingsStore& settings = engine().settings();
    nicknameText->text = settings.GetString(Keys::UserNickName);
    // The button may have no image, in which case only the picture is skipped. The sprite name is
    // the stored number with a prefix: 3 gives avatar3.
    if (ui::Image* avatar = profileButton->Graphic())
        avatar->sprite = "avatar" + settings.GetString(Keys::UserImgUrl);
    balanceText->text = LangSupport::formatDecimal(settings.GetString(Keys::UserBalance));
    userIdText->text = LangSupport::GetText("ID") + ": " + settings.GetString(Keys::UserId);
}

// Applies the stored flags, where 1 shows a game and any other value hides it. Games without a
// flag are passed over and stay as the layout has them.
void HomeScene::ShowGameEntriesFromStore() {
    ui::SettingsStore& settings = engine().settings();
    for (const protocol::GameEntry& game : protocol::kGames)
        if (game.HasFlag())
            GameButton(game.id)->element().SetActive(settings.GetInt(std::string(game.flagKey)) == 1);
}

// Shows the cached profile, then fetches the current one and passes it through the store, which
// keeps one way of drawing for both cases.
void HomeScene::ReloadUserInfo() {
    ShowUserInfoFromCache();
    Net::Get("/user/profile", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  std::optional<MessageDict> accepted = widgets::AcceptedReply(response);
                  if (!accepted) return;
                  const MessageDict& reply = *accepted;
                  // Everything is read before anything is stored: a reply missing a field is the
                  // request's failure and changes nothing.
                  MessageDict entry = Net::DictionaryFromJObject(md::Field(reply, "entry"));
                  // The values are dropped; the call is made for its failure when a field is
                  // missing, which must come before the first write below.
                  for (const char* field : {"nick_name", "avatar_index", "balance"}) md::Field(entry, field);
                  // Indexed by game id. The flags wait here until the rest of the reply has been
                  // read, so that the store never holds half of a reply.
                  std::array<bool, protocol::kGameCount> shown{};
                  for (const protocol::GameEntry& game : protocol::kGames)
                      if (game.HasFlag())
                          shown[static_cast<size_t>(game.id)] = md::Bool(reply, std::string(game.flagField));
                  // This is the one flag the reply may leave out, so its presence is remembered
                  // apart from its value.
                  bool hasGiftFlag = md::Has(reply, "event_gift_enable");
                  bool giftEnabled = hasGiftFlag && md::Bool(reply, "event_gift_enable");
                  bool alwaysHttps = md::Bool(reply, "always_use_https");
                  std::string contactUrl = md::Text(reply, "contact_url");
                  std::string liveChatUrl = md::Text(reply, "livechat_url");

                  ui::SettingsStore& settings = engine().settings();
                  // Stored first and drawn second, because ShowUserInfoFromCache reads only the
                  // store. The game flags follow the same order.
                  Utils::CacheUserInfoMini(entry);
                  ShowUserInfoFromCache();
                  for (const protocol::GameEntry& game : protocol::kGames)
                      if (game.HasFlag())
                          settings.SetInt(std::string(game.flagKey),
                                          shown[static_cast<size_t>(game.id)] ? 1 : 0);
                  ShowGameEntriesFromStore();
                  // Without the flag the button keeps whatever the start-up showed.
                  settings.SetString(Keys::AppEventGiftEnable, Keys::YesNo(giftEnabled));
                  if (hasGiftFlag) eventGiftButton->element().SetActive(giftEnabled);
                  settings.SetString(Keys::AppAlwaysUseHttps, Keys::YesNo(alwaysHttps));
                  // Set for the running program as well as in the store, so that it counts without
                  // a restart.
                  Net::_websocketProtocal = alwaysHttps ? "wss" : "ws";
                  settings.SetString(Keys::ContactWhatsappUrl, contactUrl);
                  settings.SetString(Keys::ContactLiveChatUrl, liveChatUrl);
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

// A smaller request than ReloadUserInfo, for when only the money can have changed. The balance
// goes into the store as received and is formatted for display alone, so ShowUserInfoFromCache can
// format it again later.
void HomeScene::ReloadUserBalance() {
    Net::Get("/user/get_balance", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  std::optional<MessageDict> reply = widgets::AcceptedReply(response);
                  if (!reply) return;
                  std::string balance = md::AsText(md::Field(*reply, "balance"));
                  engine().settings().SetString(Keys::UserBalance, balance);
                  balanceText->text = LangSupport::formatDecimal(balance);
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

// The stored balance dates from before the withdrawal, so the server is asked again instead of
// subtracting here.
void HomeScene::WithdrawSubmitted() {
    ShowToast(LangSupport::GetText("Your withdrawal application has been submitted successfully"));
    ReloadUserBalance();
}

// ---- navigation ----

void HomeScene::Navigate(const std::string& loaderName, const std::string& scene) {
    // The sound starts now and the scene changes after a short delay. The scene name is copied
    // into the callback because the argument no longer exists by then.
    Tap();
    Invoke(loaderName, widgets::kNavigationDelaySeconds, [this, scene] { engine().LoadScene(scene); });
}

// The game table supplies both the loader's name and the scene, so the buttons and the named
// actions below cannot lead to different places.
void HomeScene::OpenGame(protocol::GameId game) {
    const protocol::GameEntry& row = protocol::GameRow(game);
    Navigate(std::string(row.loader), std::string(row.scene));
}
void HomeScene::ZazIzAction() {
    OpenGame(protocol::GameId::ZazIz);
}
void HomeScene::ZoRozAction() {
    OpenGame(protocol::GameId::ZoRoz);
}
void HomeScene::RozadoVeAction() {
    OpenGame(protocol::GameId::RozadoVe);
}
void HomeScene::ViduVoButtonAction() {
    OpenGame(protocol::GameId::ViduVo);
}
void HomeScene::ZaruzUdoAction() {
    OpenGame(protocol::GameId::ZaruzUdo);
}
void HomeScene::DodivuZezButtonAction() {
    OpenGame(protocol::GameId::DodivuZez);
}
void HomeScene::AviatorButtonAction() {
    OpenGame(protocol::GameId::Aviator);
}
void HomeScene::BonusButtonClick() {
    // Bonus and wallet are not in the game table, so their scene paths are written out here and
    // again in LoadBonus and LoadWallet. A moved scene has to be changed in both.
    Navigate("LoadBonus", "Scenes/Bonus");
}
void HomeScene::WalletButtonClick() {
    Navigate("LoadWallet", "Scenes/Wallet");
}

// Changes the scene at once, without the sound and delay of Navigate.
void HomeScene::LoadGame(protocol::GameId game) {
    engine().LoadScene(std::string(protocol::GameRow(game).scene));
}
void HomeScene::LoadZazIz() {
    LoadGame(protocol::GameId::ZazIz);
}
void HomeScene::LoadZoRoz() {
    LoadGame(protocol::GameId::ZoRoz);
}
void HomeScene::LoadRozadoVe() {
    LoadGame(protocol::GameId::RozadoVe);
}
void HomeScene::LoadViduVo() {
    LoadGame(protocol::GameId::ViduVo);
}
void HomeScene::LoadZaruzUdo() {
    LoadGame(protocol::GameId::ZaruzUdo);
}
void HomeScene::LoadDodivuZez() {
    LoadGame(protocol::GameId::DodivuZez);
}
void HomeScene::LoadAviator() {
    LoadGame(protocol::GameId::Aviator);
}
void HomeScene::LoadBonus() {
    engine().LoadScene("Scenes/Bonus");
}
void HomeScene::LoadWallet() {
    engine().LoadScene("Scenes/Wallet");
}
// Leaves through the network layer's own way to the login scene and not by a scene path of this
// class.
void HomeScene::LoadLogin() {
    Net::LoadLogin();
}

// The answer of the five buttons below that lead to no scene yet.
void HomeScene::ShowComingSoon() {
    ShowToast(LangSupport::GetText("Coming soon"));
}
void HomeScene::CricketGoButtonAction() {
    ShowComingSoon();
}
void HomeScene::LuckyFruitAction() {
    ShowComingSoon();
}
void HomeScene::RummyAction() {
    ShowComingSoon();
}
void HomeScene::AbPairingAction() {
    ShowComingSoon();
}
void HomeScene::TeenPattiButtonAction() {
    ShowComingSoon();
}

void HomeScene::RechargeButtonClick() {
    wallet::OpenRechargeDialog(*canvas, _mRechargeDialog, rechargeDialogPrefab);
}

void HomeScene::WithdrawalButtonClick() {
    wallet::OpenWithdrawDialog(*canvas, _mWithdrawDialog, *this, withdrawDialogPrefab);
}

void HomeScene::ContactUsButtonClick() {
    ui::SettingsStore& settings = engine().settings();
    std::string url = settings.GetString(Keys::ContactLiveChatUrl);
    // Live chat comes first, and WhatsApp is used only when no chat address is stored. Both
    // addresses come from the last accepted profile reply.
    if (url.empty()) url = settings.GetString(Keys::ContactWhatsappUrl);
    engine().platform().OpenUrl(url);
}

void HomeScene::CopyInviteCodeButtonClick() {
    // Taken from the store and not from the label, whose text also holds a caption and colour
    // tags.
    engine().platform().SetClipboard(engine().settings().GetString(Keys::UserInviteCode));
    ShowToast(LangSupport::GetText("The invitation code has been copied"));
}

// ---- dialogs ----

void HomeScene::HideAllDialogs() {
    // Covers the panels that belong to the layout, with their shared background. The recharge and
    // withdrawal dialogs and the loading overlay are made from templates and are not touched here.
    for (ui::Element* dialog : {dialogBg.get(), userInfoDialog.get(), settingDialog.get(),
                                eventGiftDialog.get(), confirmDialogPanel.get(), noticeDialogPanel.get()})
        dialog->SetActive(false);
}

// Opens a notice by itself only once for each change: the stamp of the last one seen is stored and
// compared with the one in the reply.
void HomeScene::LoadAppNotice() {
    Net::Get("/user/notice", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  // A refusal is passed over without a message, since the player did not ask for
                  // anything.
                  if (md::Int(reply, "code") != 200) return;
                  std::string stamp = md::Text(reply, "notice_changed_ts");
                  ui::SettingsStore& settings = engine().settings();
                  if (stamp == settings.GetString(Keys::AppNoticeChangedTs)) return;
                  std::string content = md::Text(reply, "notice_content");
                  // Stored before the dialog opens because NoticeButtonClick reads the notice from
                  // the store. An empty notice is stored as well: it clears the old one and opens
                  // nothing.
                  settings.SetString(Keys::AppNotice, content);
                  settings.SetString(Keys::AppNoticeChangedTs, stamp);
                  if (!content.empty()) NoticeButtonClick();
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void HomeScene::NoticeButtonClick() {
    std::string notice = engine().settings().GetString(Keys::AppNotice);
    // The button works without a notice too, and then says that there is none.
    noticeDialogContentText->text =
        notice.empty() ? LangSupport::GetText("There are currently no announcements") : notice;
    noticeDialogPanel->SetActive(true);
}

void HomeScene::NoticeDialogSubmitButtonClick() {
    noticeDialogPanel->SetActive(false);
}

void HomeScene::EventGiftButtonClick() {
    dialogBg->SetActive(true);
    eventGiftDialog->SetActive(true);
    // Locked until the server names an event that can be joined. If the reply is refused, fails or
    // offers no event, the button stays like this.
    SetJoinEventGiftButton(false, LangSupport::GetText("PLEASE WAIT"), kWaitingCaptionColor);
    // The Portuguese scene keeps its own translated explanation: the server writes it in English.
    bool english = Net::_currentLanguage == "English";
    // The explanation from an earlier visit fills the gap until the reply brings the current one.
    if (english) {
        std::string explain = engine().settings().GetString(Keys::EventGiftExplain);
        if (!explain.empty()) eventExplainText->text = explain;
    }
    Net::Get("/user/gift_events", true)
        .Then(this,
              [this, english](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  if (md::Int(reply, "code") != 200) return;
                  int64_t eventId = md::Int(reply, "available_event_id");
                  // Read only if it will be shown, so with another language or no open event the
                  // reply need not be searched for it.
                  std::string explain = english && eventId > 0 ? md::Text(reply, "explain") : "";
                  // If the list is absent or is not an array, the text on screen stays as it is.
                  // An empty array still replaces it, with the heading alone.
                  bool hasWindows = md::Has(reply, "queryset") && md::Field(reply, "queryset").is_array();
                  std::string activityTime;
                  if (hasWindows) {
                      activityTime = LangSupport::GetText("Activity time:") + "\n";
                      size_t number = 0;
                      for (const MessageDict& window : md::Field(reply, "queryset")) {
                          // Five characters keep hours and minutes: 09:30:00 to 11:00:00 as the
                          // first window reads "1st: 09:30-11:00".
                          activityTime += Ordinal(++number) + ": " +
                                          FirstChars(md::Text(window, "start_time"), 5) + "-" +
                                          FirstChars(md::Text(window, "end_time"), 5) + "    ";
                      }
                  }

                  // The reply has been read in full by now, so one that fails part of the way
                  // leaves the event id and the button alone. The id is kept because
                  // JoinEventGiftButtonClick sends it.
                  _mAvailableEventId = eventId;
                  if (eventId > 0) {
                      SetJoinEventGiftButton(true, LangSupport::GetText("JOIN NOW"), kJoinCaptionColor);
                      if (english) {
                          eventExplainText->text = explain;
                          engine().settings().SetString(Keys::EventGiftExplain, explain);
                      }
                  }
                  if (hasWindows) activityTimeText->text = activityTime;
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void HomeScene::JoinEventGiftButtonClick() {
    // Clears an overlay left from an earlier press, so that there is never more than one and the
    // handle below always refers to the one on screen.
    DestroyLoadingDialog();
    _mLoadingDialog = engine().Instantiate(loadingPrefab, canvas.get());
    // The overlay arrives after the scene's texts were switched.
    engine().localization().Apply(*_mLoadingDialog, Net::_currentLanguage);
    MessageDict body = MessageDict::object();
    // The id comes from the last reply in EventGiftButtonClick, which unlocks the button only for
    // an id above zero.
    body["id"] = _mAvailableEventId;
    Net::Post("/user/join_gift_event", body, true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  // Removed before the reply is read: if reading fails, the player is not left
                  // behind the overlay. The failure path removes it as well, and a second removal
                  // does nothing.
                  DestroyLoadingDialog();
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  if (md::Int(reply, "code") == 200)
                      ShowToast(LangSupport::GetText("Congratulations! You got") + " " +
                                md::AsText(md::Field(reply, "price")));
                  else
                      ShowToast(md::Text(reply, "msg"));
              })
        .Catch(this, [this](const Net::RestError& error) {
            DestroyLoadingDialog();
            Net::commonCach(error);
        });
}

void HomeScene::CloseEventGiftButtonClick() {
    dialogBg->SetActive(false);
    eventGiftDialog->SetActive(false);
}

void HomeScene::ProfileAction() {
    Tap();
    ui::SettingsStore& settings = engine().settings();
    // Avatars count from 1 and the dropdown from 0, so a stored 3 selects entry 2. Submitting adds
    // the 1 back.
    avatarDropdown->SetValueWithoutNotify(AvatarNumber(settings.GetString(Keys::UserImgUrl)) - 1);
    nickNameInput->SetText(settings.GetString(Keys::UserNickName));
    dialogBg->SetActive(true);
    userInfoDialog->SetActive(true);
}

void HomeScene::NickNameInputValueChanged(const std::string& value) {
    // Setting the text may call this listener again. That ends after one more turn, because the
    // shortened text has exactly 20 characters and passes the test.
    if (CharCount(value) > kNickNameMaxChars) nickNameInput->SetText(FirstChars(value, kNickNameMaxChars));
}

void HomeScene::UserInfoDialogSubmitClick() {
    // Trimmed before the test, so a name made only of spaces counts as empty and is never sent.
    std::string nickName = TrimmedText(*nickNameInput);
    if (nickName.empty()) {
        ShowToast(LangSupport::GetText("Nick name can't be empty"));
        return;
    }
    int avatarNumber = avatarDropdown->value() + 1;
    MessageDict body = MessageDict::object();
    body["avatar_index"] = avatarNumber;
    body["nick_name"] = nickName;
    // The callback keeps copies of what was sent. The player may go on editing while the request
    // runs, and the screen and store must take the values the server accepted.
    Net::Post("/user/change_nick_name", body, true)
        .Then(this,
              [this, avatarNumber, nickName](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  // The dialog stays open after a refusal, so the name can be corrected without
                  // typing it again.
                  if (md::Int(reply, "code") != 200) {
                      ShowToast(md::Text(reply, "msg"));
                      return;
                  }
                  ShowToast(LangSupport::GetText("User info updated"));
                  // Screen and store are both updated here, so no new profile request is needed
                  // and the next drawing from the store agrees.
                  if (ui::Image* avatar = profileButton->Graphic())
                      avatar->sprite = "avatar" + std::to_string(avatarNumber);
                  nicknameText->text = nickName;
                  engine().settings().SetString(Keys::UserImgUrl, std::to_string(avatarNumber));
                  engine().settings().SetString(Keys::UserNickName, nickName);
                  HideAllDialogs();
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void HomeScene::UserInfoDialogBackClick() {
    HideAllDialogs();
}

void HomeScene::SettingButtonClick() {
    dialogBg->SetActive(true);
    settingDialog->SetActive(true);
    // Set without notifying: otherwise opening the dialog would reach BgmSliderValueChanged and
    // start the music over.
    bgmSlider->SetValueWithoutNotify(static_cast<float>(engine().settings().GetFloat(Keys::BgmVolume)));
    sfxSlider->SetValueWithoutNotify(static_cast<float>(engine().settings().GetFloat(Keys::SfxVolume)));
}

void HomeScene::BgmSliderValueChanged(float newValue) {
    // Lets the player hear the new volume while dragging. It is not stored until the dialog is
    // closed with its button.
    PlayMusic(newValue);
}

// Effect sounds play at full volume in the lobby; the value only counts once saved.
void HomeScene::SfxSliderValueChanged(float) {}

void HomeScene::SettingDialogCloseClick() {
    HideAllDialogs();
    // Closing is also saving: there is no way in this dialog to drop a change. The music then
    // starts once more at the volume just stored.
    engine().settings().SetFloat(Keys::BgmVolume, bgmSlider->value());
    engine().settings().SetFloat(Keys::SfxVolume, sfxSlider->value());
    PlayMusic(bgmSlider->value());
}

// Only asks. The session ends in ConfirmDialogSubmitButtonClick, which tells this question from
// the one about closing the app by the flag passed here.
void HomeScene::SettingLogoutClick() {
    ShowConfirmDialog(false, LangSupport::GetText("Confirm Logout"),
                      LangSupport::GetText("Are you sure you want to logout?"));
}

void HomeScene::CloseAppButtonClick() {
    ShowConfirmDialog(true, LangSupport::GetText("Confirm Close"),
                      LangSupport::GetText("Are you sure you want to close the app?"));
}

void HomeScene::ConfirmDialogSubmitButtonClick() {
    // Closing the app returns early and keeps the session, so the player is still logged in at the
    // next start.
    if (_mIsCloseAppDialog) {
        engine().platform().Quit();
        return;
    }
    // Sent while the token is still stored; the session ends here whatever the server answers.
    Net::Post("/user/logout", MessageDict::object(), true);
    // The stored user must be gone before the login scene loads, so that it does not find the old
    // session.
    Utils::ClearUserCache();
    LoadLogin();
}

void HomeScene::ConfirmDialogCloseButtonClick() {
    // Hides this panel alone, so the settings dialog it was opened from is still there.
    confirmDialogPanel->SetActive(false);
}

// ---- per frame ----

void HomeScene::Update() {
    // The back key asks first, with the same question as the close button, and does not quit
    // directly.
    if (engine().BackKeyDown()) CloseAppButtonClick();
}

// The audio service knows sources only by address: the music must stop before its source goes
// with the scene.
void HomeScene::OnDestroy() {
    // The source may be missing if the scene goes before it was bound.
    if (bgmAudio) bgmAudio->Stop();
}

// ---- helpers ----

void HomeScene::Tap() {
    Utils::PlayEffectSound(tapClip, {0, 0, 0});
}

void HomeScene::DestroyLoadingDialog() {
    // The handle is cleared along with the overlay, which makes repeated calls harmless: with
    // nothing on screen this does nothing.
    if (_mLoadingDialog) engine().Destroy(_mLoadingDialog.get());
    _mLoadingDialog.reset();
}

void HomeScene::ShowConfirmDialog(bool closeApp, const std::string& title, const std::string& content) {
    // The flag is set together with the texts, before the panel appears, so the confirm button
    // always acts on the question being shown.
    _mIsCloseAppDialog = closeApp;
    confirmDialogTitleText->text = title;
    confirmDialogContentText->text = content;
    confirmDialogPanel->SetActive(true);
}

void HomeScene::SetJoinEventGiftButton(bool usable, const std::string& caption, const ui::Color& color) {
    joinEventGiftButton->interactable = usable;
    // A button without a caption is still locked or unlocked; only the text and colour are
    // skipped.
    if (ui::Text* label = joinEventGiftButton->Label()) {
        label->text = caption;
        label->color = color;
    }
}

void HomeScene::PlayMusic(float volume) {
    bgmAudio->volume = volume;
    // The audio service takes the volume when a source starts, so a new volume restarts the music.
    bgmAudio->Play();
}

}  // namespace account
