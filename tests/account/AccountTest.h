#pragma once
// A headless engine with the core and account behaviours, the fake HTTP transport and the manual
// clock, for the login and lobby screen tests.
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
#include "core/Toast.h"
#include "kit/FakeHttp.h"
#include "kit/ScreenTest.h"
#include "wallet/WalletBehaviours.h"

namespace accounttest {

inline ui::BehaviourRegistry AccountRegistry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    return registry;
}

class AccountTest : public ::testing::Test {
  protected:
    explicit AccountTest(const std::string& assetFolder = ASSET_DIR) : screen(registry, assetFolder) {
        core::InstallEngine(&screen.engine);
        Net::InstallHttpTransport(http);
        screen.driver.toastReader = [](ui::Element& root) { return core::Toast::LiveTexts(root); };
        Net::SetLanguage("English");
        Net::_websocketProtocal = "wss";
    }
    ~AccountTest() override {
        Net::InstallHttpTransport(nullptr);
        core::InstallEngine(nullptr);
        Net::SetLanguage("English");
    }

    // Answers the oldest open request whose URL contains `urlPart` and lets the reply arrive.
    void Reply(const std::string& urlPart, const MessageDict& body, int status = 200) {
        ASSERT_TRUE(http->Answer(urlPart, status, body.dump())) << "no open request for " << urlPart;
        screen.Frame();
    }
    void FailRequest(const std::string& urlPart, const std::string& error) {
        ASSERT_TRUE(http->Fail(urlPart, error)) << "no open request for " << urlPart;
        screen.Frame();
    }
    // The body of the last request whose URL contains `urlPart`, parsed.
    MessageDict LastBody(const std::string& urlPart) const {
        for (size_t i = http->Count(); i-- > 0;)
            if (http->Request(i).url.find(urlPart) != std::string::npos)
                return MessageDict::parse(http->Request(i).body);
        ADD_FAILURE() << "no request for " << urlPart;
        return MessageDict();
    }
    size_t CountOf(const std::string& urlPart) const {
        size_t n = 0;
        for (auto& url : http->Urls()) n += url.find(urlPart) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> Toasts() const { return screen.driver.Toasts(); }
    bool Toasted(const std::string& text) const {
        for (auto& t : Toasts())
            if (t == text) return true;
        return false;
    }
    bool LoadingShown() const { return screen.Find("Loading") != nullptr && screen.IsActive("Loading"); }

    ui::BehaviourRegistry registry = AccountRegistry();
    std::shared_ptr<testkit::FakeHttp> http = std::make_shared<testkit::FakeHttp>();
    testkit::Screen screen;
};

}  // namespace accounttest
