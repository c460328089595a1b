#pragma once
// The withdrawal dialog opened from the wallet, with its channel and card replies at hand.
#include "WalletTest.h"

namespace wallettest {

inline MessageDict Card(int id, const std::string& name, const std::string& number,
                        const std::string& upi = "r@upi") {
    return {{"id", id},
            {"actual_name", name},
            {"account_number", number},
            {"bank_name", "State Bank"},
            {"ifsc_code", "SBIN0001"},
            {"province", "Kerala"},
            {"city", "Kochi"},
            {"address", "1 Marine Drive"},
            {"mobile_number", "9812345678"},
            {"email", "r@example.org"},
            {"upi_account", upi}};
}

inline MessageDict Cards(MessageDict queryset) {
    return {{"code", 200}, {"queryset", std::move(queryset)}};
}

inline MessageDict WithdrawChannels(MessageDict queryset) {
    return {{"code", 200}, {"queryset", std::move(queryset)}, {"payment_pwd_needs_reset", false}};
}

class WithdrawFixture : public WalletTest {
  protected:
    WithdrawFixture() {
        screen.settings.SetString(Keys::UserPhone, "+919812345678");
        screen.Load("Scenes/Wallet");
        screen.Frame();
        Reply("/user/recharges",
              {{"code", 200}, {"queryset", MessageDict::array()}, {"page", {{"num_pages", 1}}}});
        Reply("/user/get_balance", {{"code", 200}, {"balance", "5000"}});
    }
    void OpenDialog() {
        // Its backdrop covers the screen's button: an open dialog is closed first, as a player would.
        if (screen.IsActive("panelBg")) screen.Tap("dialogPanel/closeButton");
        screen.Tap("withdrawButton");
        screen.Frame();
    }
    // Opens the dialog and answers with one plain channel and the given cards.
    void OpenWith(MessageDict cards) {
        OpenDialog();
        Reply("/user/channels?type=withdrawal", WithdrawChannels({{{"name", "IMPS"}, {"key", "imps"}}}));
        Reply("/user/bank_cards", cards);
    }
    void OpenWithOneCard() { OpenWith(Cards({Card(12, "Ravi Kumar", "001122")})); }
};

}  // namespace wallettest
