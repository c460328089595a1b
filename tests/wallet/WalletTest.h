/*
 * Gives wallet tests a stored session and short helpers over the screen and the fake transport.
 * The constructor hands a filled registry to the base fixture and then writes the settings, so
 * both are in place before a derived fixture or test loads a scene. Tests then drive `screen`, and
 * the helpers read back what was sent or what is shown without changing either.
 */
#pragma once
// A headless engine with the core, lobby and wallet behaviours, the fake HTTP transport and the
// manual clock, for the wallet screen and dialog tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/MessageDict.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "kit/FakeHttp.h"
#include "kit/ScreenFixture.h"
#include "kit/ScreenTest.h"
#include "wallet/WalletBehaviours.h"

namespace wallettest {

inline ui::BehaviourRegistry WalletRegistry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    return registry;
}

class WalletTest : public testkit::ScreenFixture {
  protected:
    WalletTest() : ScreenFixture(WalletRegistry()) {
        screen.settings.SetString(Keys::UserToken, "tok-1");
        screen.settings.SetString(Keys::UserBalance, "250.5");
        screen.settings.SetFloat(Keys::BgmVolume, 0.7);
    }
    bool Open(const std::string& urlPart) const { return http->FindOpen(urlPart) >= 0; }
    // The body of the last request whose URL contains `urlPart`, as sent.
    std::string LastBodyText(const std::string& urlPart) const {
        // Walks from the newest request to the oldest. The test comes before the decrement, so an
        // empty log skips the loop and index 0 is still visited.
        for (size_t i = http->Count(); i-- > 0;)
            if (http->Request(i).url.find(urlPart) != std::string::npos) return http->Request(i).body;
        // This marks the test as failed without stopping it, so callers still receive the empty
        // text.
        ADD_FAILURE() << "no request for " << urlPart;
        return "";
    }
    MessageDict LastBody(const std::string& urlPart) const {
        return MessageDict::parse(LastBodyText(urlPart));
    }
    bool Usable(const std::string& button) const {
        // The named element must carry a button, as the pointer is used unchecked.
        return screen.Must(button).Get<ui::Button>()->interactable;
    }
    std::string Sprite(const std::string& name) const {
        // An element that is not found and one without a sprite both give an empty string.
        auto info = screen.driver.Get(name);
        return info && info->sprite ? *info->sprite : "";
    }
    std::vector<std::string> Options(const std::string& dropdown) const {
        return screen.Must(dropdown).Get<ui::Dropdown>()->options;
    }
    size_t ChildCount(const std::string& name) const {
        size_t n = 0;
        // Children already marked for destruction can still be in the list, so they are left out
        // of the count.
        for (auto& child : screen.Must(name).children()) n += child->IsDestroying() ? 0 : 1;
        return n;
    }
};

}  // namespace wallettest
