/*
 * Puts the RozadoVe scene on a headless screen for tests, answers its requests and reads back what
 * it sent and shows. The registry supplies the behaviours, and the fixture stores the session
 * settings before a scene is loaded. Open then loads the scene and answers the leagues, the dates
 * and the matches; the dates must come before the matches, since the match request goes out once
 * the date list is in. The request readers search from the newest request back, and the cell
 * readers pass over cells that are being destroyed.
 */
#pragma once
// The RozadoVe screen on the headless engine with the fake HTTP transport: a player with a
// session and a stored balance, and replies shaped like the development server's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/MessageDict.h"
#include "core/SettingsKeys.h"
#include "games/rozadove/RozadoVeBehaviours.h"
#include "kit/ScreenFixture.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace rozadovetest {

// The wallet's behaviours are among them because the screen's recharge button opens the wallet's
// dialog.
inline ui::BehaviourRegistry RozadoVeRegistry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterRozadoVeBehaviours(registry);
    return registry;
}

// In seconds, as the server sends it; the tests multiply by 1000 before they format it as
// milliseconds.
inline constexpr int64_t kKickOff = 1'800'050'000;

// A match as the server lists it, every rate 10 + home goals + away goals / 2.
inline MessageDict ServerMatch(int64_t id, const std::string& home, const std::string& away) {
    MessageDict m{{"match_id", id},
                  {"stage_name", "Highland Cup"},
                  {"home_name", home},
                  {"away_name", away},
                  {"start_timestamp", kKickOff}};
    for (int h = 0; h <= 3; ++h)
        for (int a = 0; a <= 3; ++a)
            m["ft_" + std::to_string(h) + "_" + std::to_string(a)] = 10 + h + a * 0.5;
    // Half-time rates start at 20 instead of 10, so 0-1 gives 20.5 here and 10.5 at full time. The
    // two ranges, 10 to 14.5 and 20 to 23, do not overlap, so a rate shows which grid it came
    // from.
    for (int h = 0; h <= 2; ++h)
        for (int a = 0; a <= 2; ++a)
            m["ht_" + std::to_string(h) + "_" + std::to_string(a)] = 20 + h + a * 0.5;
    return m;
}

inline MessageDict Listed(MessageDict queryset) {
    return {{"code", 200}, {"queryset", std::move(queryset)}};
}

class RozadoVeTest : public testkit::ScreenFixture {
  protected:
    RozadoVeTest() : ScreenFixture(RozadoVeRegistry()) {
        screen.settings.SetString(Keys::UserToken, "tok-1");
        screen.settings.SetString(Keys::UserBalance, "1234.5");
        screen.settings.SetFloat(Keys::BgmVolume, 0.7);
    }

    // The screen with its date list, league list and first match list answered.
    void Open(MessageDict matches = MessageDict::array({ServerMatch(11, "Glenrock", "Pinecrest"),
                                                        ServerMatch(12, "Eagle Ridge", "Braeside")})) {
        screen.Load("Scenes/RozadoVe");
        screen.Frame();
        Reply("/rozadove/available_stages",
              Listed({{{"stage_id", 3}, {"stage_name", "Highland Cup"}},
                      {{"stage_id", 4}, {"stage_name", "Metro Championship"}}}));
        Reply("/rozadove/available_match_dates", Listed({"20270115", "20270116", "20270117"}));
        Reply("/rozadove/matches", Listed(std::move(matches)));
    }
    // The loop tests the unsigned index before lowering it, so it ends after request 0 without
    // wrapping round. With no match it returns an empty string, which fails a comparison with any
    // real URL.
    std::string LastUrl(const std::string& part) const {
        for (size_t i = http->Count(); i-- > 0;)
            if (http->Request(i).url.find(part) != std::string::npos) return http->Request(i).url;
        return "";
    }
    MessageDict LastBody(const std::string& part) const {
        for (size_t i = http->Count(); i-- > 0;)
            if (http->Request(i).url.find(part) != std::string::npos)
                return MessageDict::parse(http->Request(i).body);
        // Marks the test as failed but lets it run on with an empty value, so the comparison that
        // asked for the body fails as well.
        ADD_FAILURE() << "no request for " << part;
        return {};
    }
    size_t Cells(const std::string& panel) const {
        size_t n = 0;
        for (auto& child : screen.Must(panel).children()) n += child->IsDestroying() ? 0 : 1;
        return n;
    }
    // The index is the place among all children, those being destroyed included, because the "/#"
    // path is built from it. Counting just the live cells would read the wrong ones.
    std::vector<std::string> CellTexts(const std::string& panel, const char* text) const {
        std::vector<std::string> texts;
        ui::Element& content = screen.Must(panel);
        for (size_t i = 0; i < content.children().size(); ++i)
            if (!content.children()[i]->IsDestroying())
                texts.push_back(screen.TextOf(panel + "/#" + std::to_string(i) + "/" + text));
        return texts;
    }
    std::vector<std::string> Options(const std::string& dropdown) const {
        return screen.Must(dropdown).Get<ui::Dropdown>()->options;
    }
};

}  // namespace rozadovetest
