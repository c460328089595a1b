/*
 * Shows one picked score option, takes an amount and posts the bet order. Show must come first: it
 * keeps the option and its match, from which SubmitButtonClick later builds the request. The
 * shortcut buttons only write the amount field, and submitting reads the amount from that field
 * alone. The server's reply is passed to the scene given to SetDelegate, which decides whether the
 * dialog closes.
 */
#include "games/rozadove/RozadoVeSelectDialog.h"

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "games/rozadove/RozadoVeOrderTexts.h"
#include "games/rozadove/RozadoVeScene.h"
#include "ui/Engine.h"
#include "widgets/DialogHelpers.h"

namespace rozadove {

void RozadoVeSelectDialog::Bind(ui::Binder& b) {
    b.Field("kickOffDateText", kickOffDateText);
    b.Field("matchText", matchText);
    b.Field("scoreText", scoreText);
    b.Field("amountInput", amountInput);
    b.Field("setAmount100Button", setAmount100Button);
    b.Field("setAmount1000Button", setAmount1000Button);
    b.Field("setAmount10000Button", setAmount10000Button);
    b.Field("setAmountAllInButton", setAmountAllInButton);
    b.Field("setAmountClearButton", setAmountClearButton);
    b.Field("submitButton", submitButton);
    b.Field("backButton", backButton);
    b.Field("canvas", canvas);
    b.Template("loadingPrefab", loadingPrefab);
}

// Shown before its first frame: the buttons are wired as soon as it wakes.
void RozadoVeSelectDialog::Awake() {
    setAmount100Button->onClick.AddListener([this] { SetAmount(100); });
    setAmount1000Button->onClick.AddListener([this] { SetAmount(1000); });
    setAmount10000Button->onClick.AddListener([this] { SetAmount(10000); });
    setAmountAllInButton->onClick.AddListener([this] { SetAmountAllIn(); });
    setAmountClearButton->onClick.AddListener([this] { SetAmountClear(); });
    submitButton->onClick.AddListener([this] { SubmitButtonClick(); });
    backButton->onClick.AddListener([this] { BackButtonClick(); });
}

void RozadoVeSelectDialog::SetDelegate(RozadoVeScene* target) {
    rozadoVeScene = target;
}

void RozadoVeSelectDialog::Show(const MessageDict& data) {
    _mData = data;
    // An option without a match gets an empty object, so the text functions find missing fields
    // and show empty text.
    _mMatchInfo = data.contains("matchInfo") ? data["matchInfo"] : MessageDict::object();
    kickOffDateText->text = KickOffText(_mMatchInfo);
    matchText->text = MatchTitleText(_mMatchInfo);
    scoreText->text = ScoreLineText(_mData);
    // The dialog is reused for each option, so an amount typed for the last one must not carry
    // over.
    amountInput->SetText("");
}

void RozadoVeSelectDialog::SetAmount(int64_t amount) {
    amountInput->SetText(AmountFieldText(amount));
}

void RozadoVeSelectDialog::SetAmountAllIn() {
    auto amount = AllInAmount(engine().settings().GetString(Keys::UserBalance));
    // With no readable balance the field keeps what it held.
    if (amount) SetAmount(*amount);
}

void RozadoVeSelectDialog::SetAmountClear() {
    // Zero is written as empty text, so this clears the field.
    SetAmount(0);
}

void RozadoVeSelectDialog::SubmitButtonClick() {
    // Empty text and text such as "12.5" both give no amount; the toast tells the two cases apart.
    auto amount = SubmitAmount(amountInput->text());
    if (!amount) {
        if (rozadoVeScene)
            rozadoVeScene->ShowToast(LangSupport::GetText(
                amountInput->text().empty() ? "Please enter amount" : "Please enter a whole number"));
        return;
    }
    // Stays up until the reply or the failure handler takes it down.
    widgets::ReplaceLoadingDialog(engine(), _mLoadingDialog, loadingPrefab, *canvas);
    engine().localization().Apply(*_mLoadingDialog, Net::_currentLanguage);
    // The profit and score go out as the option's own texts, and a timeType other than "FT" is
    // sent as "HT".
    MessageDict body{{"amount", *amount},
                     {"match_id", OrderField(_mMatchInfo, "matchId")},
                     {"profit", OrderField(_mData, "profit")},
                     {"select_score", OrderField(_mData, "option")},
                     {"select_type", OrderField(_mData, "timeType") == "FT" ? "FT" : "HT"}};
    Net::Post("/rozadove/add_user_bet_order", body, true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  // Dropped before the scene is told, so its toast does not appear under the
                  // overlay.
                  widgets::DropLoadingDialog(engine(), _mLoadingDialog);
                  if (rozadoVeScene) rozadoVeScene->SelectSubmitCompleted(widgets::ReplyText(reply, "200"));
              })
        .Catch(this, widgets::DropLoadingThenReport(*this, _mLoadingDialog));
}

void RozadoVeSelectDialog::BackButtonClick() {
    if (rozadoVeScene) rozadoVeScene->DeactiveAllDialog();
}

}  // namespace rozadove
