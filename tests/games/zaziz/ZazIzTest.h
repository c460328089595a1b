#pragma once
// The ZazIz screen on the headless engine and the fake HTTP transport, with the device clock
// placed at a chosen countdown of a period.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/SettingsKeys.h"
#include "games/zaziz/ZazIzBehaviours.h"
#include "games/zaziz/ZazIzScene.h"
#include "kit/ScreenFixture.h"
#include "wallet/RechargeDialog.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace zaziztest {

// A Unix second at which a period starts (divisible by 180).
inline constexpr int64_t kPeriodStart = 1'800'000'000;

inline ui::BehaviourRegistry ZazIzRegistry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    RegisterZazIzBehaviours(registry);
    return registry;
}

// A drawn record as the server sends it.
inline MessageDict Draw(const std::string& period, int number) {
    bool violet = number == 0 || number == 5;
    bool green = number == 5 || number % 2 == 1;
    return {{"period", period},  {"price", 31230 + number}, {"last_num", number},
            {"is_green", green}, {"is_red", !green},        {"is_violet", violet}};
}

inline MessageDict HistoryReply(const std::vector<MessageDict>& records, int numPages = 1) {
    MessageDict queryset = MessageDict::array();
    for (auto& r : records) queryset.push_back(r);
    return {{"code", 200}, {"page", {{"num_pages", numPages}}}, {"queryset", queryset}};
}

inline MessageDict PeriodReply(const std::string& period, const MessageDict& balance = 876.5) {
    return {{"code", 200}, {"balance", balance}, {"next_period", period}};
}

class ZazIzTest : public testkit::ScreenFixture {
  protected:
    ZazIzTest() : ScreenFixture(ZazIzRegistry()) {
        auto& s = screen.settings;
        s.SetString(Keys::UserToken, "tok");
        s.SetString(Keys::UserBalance, "1000.5");
        s.SetString(Keys::UserSaasId, "7");
        s.SetFloat(Keys::BgmVolume, 0.6);
        s.SetFloat(Keys::SfxVolume, 0.4);
    }

    // Opens the screen a tenth into the second at which the countdown reads `countdown`.
    void OpenAt(int countdown) {
        screen.clock.SetUnixMillis((kPeriodStart + 180 - countdown) * 1000 + 100);
        screen.Load("Scenes/ZazIz");
        screen.Frame();
    }
    zaziz::ZazIzScene* scene() const {
        ui::Element* root = screen.engine.SceneRoot();
        return root ? root->Get<zaziz::ZazIzScene>() : nullptr;
    }
    int CountDownNow() { return 180 - static_cast<int>((screen.clock.UnixMillis() / 1000) % 180); }
    // Runs frames until the countdown reads `countdown` (of this period or a later one).
    void AdvanceTo(int countdown) {
        for (int i = 0; i < 60 * 181 && CountDownNow() != countdown; ++i) screen.Frame();
    }
    // Answers the start-up requests: the open period and page 1 of the history.
    void Settle(const std::string& period = "20270115161", const std::vector<MessageDict>& records = {}) {
        Reply("/win/next_period_info", PeriodReply(period));
        Reply("/win/guesses", HistoryReply(records));
    }
    // The requests' paths, without the REST origin.
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (auto& url : http->Urls())
            out.push_back(url.rfind(Net::MBasePath, 0) == 0 ? url.substr(Net::MBasePath.size()) : url);
        return out;
    }
    std::string LastPath() const {
        auto paths = Paths();
        return paths.empty() ? "" : paths.back();
    }
    size_t Rows(const std::string& content) const {
        size_t n = 0;
        for (auto& child : screen.Must(content).children()) n += !child->IsDestroying();
        return n;
    }
    // The text of `name` in row `index` of `content`.
    std::string RowText(const std::string& content, size_t index, const std::string& name) const {
        size_t seen = 0;
        for (auto& child : screen.Must(content).children()) {
            if (child->IsDestroying()) continue;
            if (seen++ == index) {
                ui::Element* e = child->Find(name);
                return e && e->Get<ui::Text>() ? e->Get<ui::Text>()->text : "<no " + name + ">";
            }
        }
        return "<no row>";
    }
    bool Interactable(const std::string& name) const {
        ui::Button* b = screen.Must(name).Get<ui::Button>();
        return b && b->interactable;
    }
    size_t Plays(const std::string& clip) const {
        size_t n = 0;
        for (auto& p : screen.audio.plays) n += p.clip == clip;
        return n;
    }
    std::vector<std::string> LogLinesWith(const std::string& part) const {
        std::vector<std::string> out;
        for (auto& line : screen.log.Lines())
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }
};

}  // namespace zaziztest
