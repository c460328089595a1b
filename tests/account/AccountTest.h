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
#include "kit/ScreenFixture.h"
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

class AccountTest : public testkit::ScreenFixture {
  protected:
    explicit AccountTest(const std::string& assetFolder = ASSET_DIR)
        : ScreenFixture(AccountRegistry(), assetFolder) {
        Net::_websocketProtocal = "wss";
    }

    // The body of the last request whose URL contains `urlPart`, parsed.
    MessageDict LastBody(const std::string& urlPart) const {
        for (size_t i = http->Count(); i-- > 0;)
            if (http->Request(i).url.find(urlPart) != std::string::npos)
                return MessageDict::parse(http->Request(i).body);
        ADD_FAILURE() << "no request for " << urlPart;
        return MessageDict();
    }
};

}  // namespace accounttest
