#pragma once
// A screen test over the fake HTTP transport: the engine and the transport are installed for the
// test and removed after it, the toasts are read from the screen and the language is English.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageDict.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/Toast.h"
#include "kit/FakeHttp.h"
#include "kit/ScreenTest.h"

namespace testkit {

class ScreenFixture : public ::testing::Test {
  protected:
    explicit ScreenFixture(ui::BehaviourRegistry behaviours, const std::string& assetFolder = ASSET_DIR)
        : registry(std::move(behaviours)), screen(registry, assetFolder) {
        core::InstallEngine(&screen.engine);
        Net::InstallHttpTransport(http);
        screen.driver.toastReader = [](ui::Element& root) { return core::Toast::LiveTexts(root); };
        Net::SetLanguage("English");
    }
    ~ScreenFixture() override {
        Net::InstallHttpTransport(nullptr);
        core::InstallEngine(nullptr);
        // A test that switched the language leaves the next one in English.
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
    size_t CountOf(const std::string& urlPart) const {
        size_t n = 0;
        for (auto& url : http->Urls()) n += url.find(urlPart) != std::string::npos ? 1 : 0;
        return n;
    }
    // The app coming back to the front reads the balance again, and the header shows the answer.
    void ExpectRegainedFocusReloadsTheBalance() {
        size_t reads = CountOf("/user/get_balance");
        screen.engine.PostApplicationFocus(true);
        screen.Frame();
        ASSERT_EQ(CountOf("/user/get_balance"), reads + 1);
        Reply("/user/get_balance", {{"code", 200}, {"balance", "1200"}});
        EXPECT_EQ(screen.TextOf("balanceText"), "1200");
    }
    std::vector<std::string> Toasts() const { return screen.driver.Toasts(); }
    bool Toasted(const std::string& text) const {
        for (auto& t : Toasts())
            if (t == text) return true;
        return false;
    }
    bool LoadingShown() const { return screen.Find("Loading") != nullptr && screen.IsActive("Loading"); }

    ui::BehaviourRegistry registry;
    std::shared_ptr<FakeHttp> http = std::make_shared<FakeHttp>();
    Screen screen;
};

}  // namespace testkit
