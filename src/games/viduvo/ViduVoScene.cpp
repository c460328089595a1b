/*
 * Asks the server for the levels of one player count and lays out a button for each entry it can
 * read. Start wires the controls, selects the two-player tab, which sends the first level request,
 * and asks for the balance separately. A tapped level comes back through LevelButtonClick, which
 * puts the choice into the settings store and starts a short timer that loads the match scene.
 * Both timed scene changes are named, so that repeated taps do not start the same one twice.
 */
#include "games/viduvo/ViduVoScene.h"

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Utils.h"
#include "games/viduvo/ViduVoLevelButton.h"
#include "ui/Engine.h"
#include "wallet/WalletDialogs.h"
#include "widgets/Navigation.h"
#include "widgets/Reply.h"

namespace viduvo {

void ViduVoScene::Bind(ui::Binder& b) {
    b.Field("canvas", canvas);
    b.Field("backButton", backButton);
    b.Field("balanceText", balanceText);
    b.Field("rechargeButton", rechargeButton);
    b.Template("rechargeDialogPrefab", rechargeDialogPrefab);
    b.Field("gameRuleButton", gameRuleButton);
    b.Field("gameRulePanel", gameRulePanel);
    b.Field("gameRuleCloseButton", gameRuleCloseButton);
    b.Field("twoPlayerButton", twoPlayerButton);
    b.Field("fourPlayerButton", fourPlayerButton);
    b.Value("tabNormalImage", tabNormalImage);
    b.Value("tabSelectedImage", tabSelectedImage);
    b.Field("levelContent", levelContent);
    b.Template("levelButtonPrefab", levelButtonPrefab);
    b.Field("bgmAudio", bgmAudio);
    b.Value("tapClip", tapClip);
}

// ---- start-up ----

void ViduVoScene::Start() {
    ApplyTexts();
    backButton->onClick.AddListener([this] { BackButtonClick(); });
    rechargeButton->onClick.AddListener([this] { RechargeButtonClick(); });
    gameRuleButton->onClick.AddListener([this] { ShowRules(true); });
    gameRuleCloseButton->onClick.AddListener([this] { ShowRules(false); });
    twoPlayerButton->onClick.AddListener([this] { SelectTab(2); });
    fourPlayerButton->onClick.AddListener([this] { SelectTab(4); });
    gameRulePanel->SetActive(false);
    SelectTab(2);
    ReloadUserBalance();
    PlayMusic(*bgmAudio);
}

// ---- the levels ----

void ViduVoScene::SelectTab(int players) {
    twoPlayerButton->Graphic()->sprite = players == 2 ? tabSelectedImage : tabNormalImage;
    fourPlayerButton->Graphic()->sprite = players == 4 ? tabSelectedImage : tabNormalImage;
    // The old buttons go before the request is sent, so the row stays empty until a reply arrives,
    // and also when the request fails.
    RemoveLevelButtons();
    _mCurrentTabLevelPlayers = players;
    ReloadLevels(players);
}

void ViduVoScene::ReloadLevels(int players) {
    Net::Get("/viduvo/level_configs?players_type_int=" + std::to_string(players), true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  auto reply = widgets::AcceptedReply(response);
                  if (!reply) return;
                  // This is checked before the levels: for a player still at a table the match
                  // scene loads without the navigation delay, and no buttons are built.
                  if (md::Has(*reply, "is_in_table") && md::AsBool((*reply)["is_in_table"], "is_in_table")) {
                      engine().LoadScene("Scenes/ViduVoGame");
                      return;
                  }
                  if (md::Has(*reply, "queryset") && (*reply)["queryset"].is_array())
                      ShowLevels((*reply)["queryset"]);
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void ViduVoScene::ShowLevels(const MessageDict& queryset) {
    // SelectTab has cleared the row already, but two requests can be under way at once, for
    // instance after two quick taps on a tab. Without this second clearing, the buttons of both
    // replies would stand in the row together.
    RemoveLevelButtons();
    size_t shown = 0;
    for (const MessageDict& config : queryset) {
        ui::Element* instance = engine().Instantiate(levelButtonPrefab, levelContent.get());
        auto* button = instance ? instance->Get<ViduVoLevelButton>() : nullptr;
        if (!button) continue;
        try {
            button->LoadData(config);
        } catch (const md::FieldError& error) {
            // One unreadable level does not cost the player the others. Its button is removed and
            // shown is not raised, so the next level takes the same slot and no gap is left.
            engine().Log(std::string("ViduVo level skipped: ") + error.what());
            engine().Destroy(instance);
            continue;
        }
        button->SetDelegate(this);
        // Both anchors sit at the left edge, halfway up, so the x computed next counts from the
        // left end of the content.
        instance->anchorMin = instance->anchorMax = {0, 0.5f};
        // Half the margin comes first, then half a level width to the middle of the slot: 68 + 142
        // = 210 for the first button and 68 + 426 = 494 for the second.
        instance->localPosition = {kContentMargin / 2 + kLevelWidth * (static_cast<float>(shown) + 0.5f), 0,
                                   0};
        ++shown;
    }
    // The width follows the buttons really shown, not the entries received: three give 3 × 284 +
    // 136 = 988, and none leaves just the margin of 136.
    levelContent->size = {kLevelWidth * static_cast<float>(shown) + kContentMargin, kContentHeight};
}

void ViduVoScene::RemoveLevelButtons() {
    for (const auto& child : levelContent->children())
        if (child->Get<ViduVoLevelButton>()) engine().Destroy(child.get());
}

// The choice is stored before the timer starts, so it is in place when the match scene loads. A
// tap on another level during the delay overwrites the stored values but keeps the running timer,
// so the last level tapped counts.
void ViduVoScene::LevelButtonClick(const MessageDict& data) {
    ui::SettingsStore& settings = engine().settings();
    settings.SetString(Keys::ViduVoJoinLevelConfigId, md::AsText(md::Field(data, "id")));
    settings.SetString(Keys::ViduVoJoinLevelJoinAmount, md::AsText(md::Field(data, "join_amount")));
    settings.SetString(Keys::ViduVoJoinLevelPlayersType, md::AsText(md::Field(data, "players_type")));
    TapSound();
    if (!IsInvoking("LoadViduVoGame"))
        Invoke("LoadViduVoGame", widgets::kNavigationDelaySeconds, [this] { LoadViduVoGame(); });
}

// ---- balance, recharge, rules, back ----

void ViduVoScene::ReloadUserBalance() {
    Net::Get("/user/get_balance", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  auto reply = widgets::AcceptedReply(response);
                  if (!reply) return;
                  std::string balance = md::AsText(md::Field(*reply, "balance"));
                  // The setting keeps the balance as the server wrote it; formatting is applied
                  // just to the text on screen.
                  engine().settings().SetString(Keys::UserBalance, balance);
                  balanceText->text = LangSupport::formatDecimal(balance);
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void ViduVoScene::RechargeButtonClick() {
    wallet::OpenRechargeDialog(*canvas, _mRechargeDialog, rechargeDialogPrefab);
}

// Opening and closing both play the tap sound. Start hides the panel directly instead, so that
// entering the screen does not sound like a tap.
void ViduVoScene::ShowRules(bool show) {
    TapSound();
    gameRulePanel->SetActive(show);
}

void ViduVoScene::BackButtonClick() {
    TapSound();
    if (!IsInvoking("LoadHome")) Invoke("LoadHome", widgets::kNavigationDelaySeconds, [this] { LoadHome(); });
}

void ViduVoScene::LoadViduVoGame() {
    engine().LoadScene("Scenes/ViduVoGame");
}

void ViduVoScene::TapSound() {
    Utils::PlayEffectSound(tapClip, {0, 0, 0});
}

}  // namespace viduvo
