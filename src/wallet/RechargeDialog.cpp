/*
 * Takes a player from the payer form to a payment page in the browser. Start wires the controls,
 * restores the saved payer fields and requests the channels; the reply fills _mChannels, which
 * later code indexes by the dropdown's value, so the two must keep the same order. Choosing a
 * channel rebuilds the amount buttons. Those buttons and the custom amount both end in
 * AmountOptionSelected, which checks and saves the form, then posts the order. The channel request
 * and the order share one _mLoadingDialog.
 */
#include "wallet/RechargeDialog.h"

#include <algorithm>
#include <charconv>

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "ui/Engine.h"
#include "widgets/DialogHelpers.h"
#include "widgets/WebLink.h"

namespace wallet {

namespace {

constexpr const char* kPaymentFormPath = "/shop/form_recharge";
// Amount buttons in rows of this many.
constexpr size_t kAmountsPerRow = 4;
constexpr float kAmountGapX = 10;
constexpr float kAmountGapY = 10;

// Empty pieces are kept: "100,,500" gives three pieces and an empty text gives one empty piece, so
// the result always has at least one element.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> pieces;
    size_t from = 0;
    while (true) {
        size_t comma = text.find(',', from);
        pieces.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) return pieces;
        from = comma + 1;
    }
}

}  // namespace

void RechargeDialog::Bind(ui::Binder& b) {
    b.Field("panelBg", panelBg);
    b.Field("channelDropdown", channelDropdown);
    b.Field("amountContent", amountContent);
    b.Template("amountOptionPrefab", amountOptionPrefab);
    b.Values("goldSpriteAtlas", goldSpriteAtlas);
    b.Field("nameInput", nameInput);
    b.Field("phoneInput", phoneInput);
    b.Field("emailInput", emailInput);
    b.Field("upiAccountInput", upiAccountInput);
    b.Field("customAmountInput", customAmountInput);
    b.Field("customRechargeButton", customRechargeButton);
    b.Field("contactButton", contactButton);
    b.Field("closeButton", closeButton);
    b.Field("noticePanel", noticePanel);
    b.Field("confirmText", confirmText);
    b.Field("closeNoticePanelButton", closeNoticePanelButton);
    b.Field("completedPaymentButton", completedPaymentButton);
    b.Template("loadingDialogPrefab", loadingDialogPrefab);
    b.Template("toastPrefab", toastPrefab);
}

void RechargeDialog::Start() {
    engine().localization().Apply(element(), Net::_currentLanguage);
    channelDropdown->onValueChanged.AddListener([this](int value) { ChannelDropdownValueChanged(value); });
    closeButton->onClick.AddListener([this] { CloseButtonClick(); });
    closeNoticePanelButton->onClick.AddListener([this] { CloseNoticePanelButtonClick(); });
    completedPaymentButton->onClick.AddListener([this] { CompletedPaymentButtonClick(); });
    customRechargeButton->onClick.AddListener([this] { CustomRechargeButtonClick(); });
    contactButton->onClick.AddListener([this] { ContactButtonClick(); });
    // The notice stays hidden until an order has been accepted and its payment address is about to
    // open.
    noticePanel->SetActive(false);
    LoadRechargeInfo();
    LoadChannel();
}

void RechargeDialog::LoadRechargeInfo() {
    ui::SettingsStore& settings = engine().settings();
    // Setting the text without notifying keeps this prefill from looking like typing to listeners.
    // Absent keys read as "", which leaves a first-time player with empty fields.
    nameInput->SetTextWithoutNotify(settings.GetString(Keys::RechargeName));
    phoneInput->SetTextWithoutNotify(settings.GetString(Keys::RechargePhone));
    emailInput->SetTextWithoutNotify(settings.GetString(Keys::RechargeEmail));
    upiAccountInput->SetTextWithoutNotify(settings.GetString(Keys::RechargeUpiAccount));
}

void RechargeDialog::LoadChannel() {
    ShowLoadingDialog();
    Net::Get("/user/channels?type=pay", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  // The overlay goes before the reply is examined, so none of the early returns
                  // below can leave it covering the dialog.
                  DestroyLoadingDialog();
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  if (md::Int(reply, "code") != 200) {
                      return ShowToast(md::TextOr(reply, "msg", ""));
                  }
                  ui::SettingsStore& settings = engine().settings();
                  // The contact addresses are stored before the channels are looked at, so
                  // ContactButtonClick has them even when no channel is on offer. A field absent
                  // from the reply overwrites the earlier address with "".
                  settings.SetString(Keys::ContactWhatsappUrl, md::TextOr(reply, "contact_url", ""));
                  settings.SetString(Keys::ContactLiveChatUrl, md::TextOr(reply, "livechat_url", ""));
                  confirmText->text = md::TextOr(reply, "recharge_notice", "");
                  if (md::Has(reply, "queryset") && reply["queryset"].is_array() &&
                      !reply["queryset"].empty()) {
                      // The list is replaced before the options are shown and the handler is
                      // called, because ChannelDropdownValueChanged reads its amounts from
                      // _mChannels.
                      _mChannels.assign(reply["queryset"].begin(), reply["queryset"].end());
                      widgets::ShowNamedOptions(*channelDropdown, _mChannels);
                      // Builds the first channel's buttons at once, without waiting for the player
                      // to change the dropdown.
                      ChannelDropdownValueChanged(0);
                  } else {
                      ShowToast(
                          LangSupport::GetText("Temporarily no available channel, please try again later"));
                  }
              })
        .Catch(this, widgets::DropLoadingThenReport(*this, _mLoadingDialog));
}

// ---- handlers ----

void RechargeDialog::ChannelDropdownValueChanged(int newValue) {
    // An index with no channel behind it leaves the present buttons untouched.
    if (newValue < 0 || static_cast<size_t>(newValue) >= _mChannels.size()) return;
    std::vector<std::string> pieces =
        SplitAtCommas(md::TextOr(_mChannels[static_cast<size_t>(newValue)], "fixed_amounts", ""));
    // A child can still be listed here while its destruction is pending, for instance after two
    // quick channel changes; the test keeps it from being destroyed a second time.
    for (auto& child : amountContent->children())
        if (!child->IsDestroying()) engine().Destroy(child.get());
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::optional<int> amount = ParseAmount(pieces[i]);
        // A channel whose list is broken part-way still offers the amounts before the break.
        if (!amount) return;
        // The count passed is that of the pieces, not of the buttons made. For "100,200,x,500" two
        // buttons appear with pictures 0 and 1, and the fullest picture, meant for index 3, is not
        // used.
        AddAmountOption(*amount, i, pieces.size());
    }
}

void RechargeDialog::AmountOptionSelected(int amount) {
    std::string name = nameInput->text();
    std::string phone = phoneInput->text();
    std::string email = emailInput->text();
    std::string upiAccount = upiAccountInput->text();
    // The order of this table is the order of complaint: the first empty field is the one the
    // player is told about. The entries point at the local strings above, which must outlive the
    // loop.
    const std::pair<const std::string*, const char*> checks[] = {
        {&name, "Please enter your real name"},
        {&phone, "Please enter your phone"},
        {&email, "Please enter your Email"},
        {&upiAccount, "Please enter your UPI account"},
    };
    for (auto& [value, refusal] : checks)
        if (value->empty()) return ShowToast(LangSupport::GetText(refusal));
    // The channel is read at the moment of the click. The check is needed because the custom
    // amount button can be pressed before any channels have arrived, and with _mChannels empty
    // every index fails it.
    int channelIndex = channelDropdown->value();
    if (channelIndex < 0 || static_cast<size_t>(channelIndex) >= _mChannels.size())
        return ShowToast(LangSupport::GetText("Temporarily no available channel, please try again later"));

    ui::SettingsStore& settings = engine().settings();
    // Saved before the request goes out, so the form is remembered even if the server refuses the
    // order; LoadRechargeInfo reads the same four keys.
    settings.SetString(Keys::RechargeName, name);
    settings.SetString(Keys::RechargePhone, phone);
    settings.SetString(Keys::RechargeEmail, email);
    settings.SetString(Keys::RechargeUpiAccount, upiAccount);

    MessageDict body = MessageDict::object();
    body["pay_key"] = md::TextOr(_mChannels[static_cast<size_t>(channelIndex)], "key", "");
    body["price"] = amount;
    body["pay_name"] = name;
    body["pay_mobile"] = phone;
    body["pay_email"] = email;
    body["pay_upi_account"] = upiAccount;
    ShowLoadingDialog();
    Net::Post("/user/add_recharge", body, true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  DestroyLoadingDialog();
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  if (md::Int(reply, "code") != 200) return ShowToast(md::TextOr(reply, "msg", ""));
                  std::string address = PaymentAddress(md::Text(reply, "pay_url"));
                  // The notice is raised only for an address that IsWebAddress accepts. Any other
                  // goes to the shared helper, and the player stays on the form.
                  if (!widgets::IsWebAddress(address)) {
                      widgets::OpenWebAddress(engine(), address, *panelBg, toastPrefab);
                      return;
                  }
                  noticePanel->SetActive(true);
                  engine().platform().OpenUrl(address);
              })
        .Catch(this, widgets::DropLoadingThenReport(*this, _mLoadingDialog));
}

void RechargeDialog::CustomRechargeButtonClick() {
    const std::string& typed = customAmountInput->text();
    // A field holding only blanks passes this test and gets the whole-number message below, since
    // ParseAmount trims it to nothing.
    if (typed.empty()) return ShowToast(LangSupport::GetText("Recharge amount can't be empty"));
    // Limits are the server's; a text that is no whole number (or none the request can carry) is not
    // sent, and the player is told why nothing happened.
    std::optional<int> amount = ParseAmount(typed);
    if (!amount) return ShowToast(LangSupport::GetText("Please enter a whole number"));
    AmountOptionSelected(*amount);
}

void RechargeDialog::ContactButtonClick() {
    ui::SettingsStore& settings = engine().settings();
    // Live chat is preferred and WhatsApp is the fallback. Both come from the settings, so
    // addresses stored by an earlier channel reply serve until a new one arrives.
    std::string url = settings.GetString(Keys::ContactLiveChatUrl);
    if (url.empty()) url = settings.GetString(Keys::ContactWhatsappUrl);
    widgets::OpenWebAddress(engine(), url, *panelBg, toastPrefab);
}

void RechargeDialog::CloseNoticePanelButtonClick() {
    noticePanel->SetActive(false);
}

void RechargeDialog::CompletedPaymentButtonClick() {
    // Both panels are only hidden and no request is sent; CloseButtonClick, by contrast, destroys
    // the panel.
    noticePanel->SetActive(false);
    panelBg->SetActive(false);
}

void RechargeDialog::CloseButtonClick() {
    engine().Destroy(panelBg.get());
}

void RechargeDialog::DestroyLoadingDialog() {
    widgets::DropLoadingDialog(engine(), _mLoadingDialog);
}

// ---- helpers ----

int RechargeDialog::GoldPictureIndex(size_t index, size_t count) {
    // The last place is tested first, so a lone amount gets picture 5. Three amounts get 0, 1, 5;
    // eight get 0, 1, 2, 3, 4, 4, 4, 5.
    if (index + 1 == count) return 5;
    return static_cast<int>(std::min<size_t>(index, 4));
}

std::optional<int> RechargeDialog::ParseAmount(const std::string& text) {
    std::string_view digits = Utils::Trim(text, " \t");
    if (digits.empty()) return std::nullopt;
    const char* begin = digits.data();
    const char* end = digits.data() + digits.size();
    // std::from_chars accepts a minus sign but no leading plus, so the plus is skipped by hand:
    // "+50" gives 50.
    if (*begin == '+') ++begin;
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be consumed and fit an int. "12.5" stops at the point and "3000000000"
    // is out of range, so both give none, as does a lone "+".
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string RechargeDialog::PaymentAddress(const std::string& payUrl) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. Anything else, a full address or an empty text, is returned unchanged.
    if (payUrl.rfind(kPaymentFormPath, 0) == 0) return Utils::GetAppBaseUrl() + payUrl;
    return payUrl;
}

void RechargeDialog::AddAmountOption(int amount, size_t index, size_t count) {
    ui::Element* option = engine().Instantiate(amountOptionPrefab, amountContent.get());
    float width = option->size.x;
    float height = option->size.y;
    float rowWidth = kAmountsPerRow * width + (kAmountsPerRow - 1) * kAmountGapX;
    size_t column = index % kAmountsPerRow;
    size_t line = index / kAmountsPerRow;
    option->anchorMin = option->anchorMax = {0.5f, 1};
    // The position is measured from the parent's top centre, with y negative downwards. For a 100
    // by 40 button at index 5, column and line are both 1 and rowWidth is 430: x is -215 + 50 +
    // 110 = -55, y is -20 - 50 = -70. A short last row keeps its columns and so starts at the
    // left.
    option->localPosition = {-rowWidth / 2 + width / 2 + static_cast<float>(column) * (width + kAmountGapX),
                             -height / 2 - static_cast<float>(line) * (height + kAmountGapY), 0};
    if (auto* button = option->Get<ui::Button>()) {
        if (ui::Text* label = button->Label()) label->text = std::to_string(amount);
        // The amount is captured by value because the click comes long after this call has
        // returned.
        button->onClick.AddListener([this, amount] { AmountOptionSelected(amount); });
    }
    if (ui::Element* picture = option->Find("goldImage"))
        if (auto* image = picture->Get<ui::Image>())
            image->sprite = GoldPicture(GoldPictureIndex(index, count));
}

std::string RechargeDialog::GoldPicture(int index) const {
    if (index >= 0 && static_cast<size_t>(index) < goldSpriteAtlas.size())
        return goldSpriteAtlas[static_cast<size_t>(index)];
    // A picture list that is missing or too short falls back to the default name, such as "gold_3"
    // for index 3.
    return "gold_" + std::to_string(index);
}

// A refusal without a message has nothing to tell the player.
void RechargeDialog::ShowToast(const std::string& message) {
    if (!message.empty()) core::Toast::ShowIn(*panelBg, toastPrefab, message);
}

void RechargeDialog::ShowLoadingDialog() {
    widgets::ReplaceLoadingDialog(engine(), _mLoadingDialog, loadingDialogPrefab, *panelBg);
}

}  // namespace wallet
