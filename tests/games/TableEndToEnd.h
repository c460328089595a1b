#pragma once
// A player enters a live table from the lobby against the development server's tables, in one
// process on loopback ports the server picks, with the client's real HTTP and socket adapters; the
// server's clock follows the device clock of the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "games/InProcessEndToEnd.h"
#include "games/dodivuzez/DodivuZezTable.h"
#include "games/tables/DodivuZezScene.h"
#include "games/tables/TableBehaviours.h"
#include "games/tables/ZaruzUdoScene.h"
#include "games/tables/ZoRozScene.h"
#include "games/zaruzudo/ZaruzUdoTable.h"
#include "games/zoroz/ZoRozTable.h"

namespace tabletest {

inline constexpr int64_t kRoundStart = 1'800'000'000;

inline ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterTableBehaviours(registry);
    return registry;
}

class TableEndToEnd : public e2etest::InProcessEndToEnd {
  protected:
    // The clock starts at second 25 of a 30-second round, so a test soon crosses into the next
    // round.
    TableEndToEnd() : InProcessEndToEnd(Registry(), 11, (kRoundStart + 25) * 1000) {
        server.SetGameHandler(devserver::Game::ZoRoz, zoRoz);
        server.SetGameHandler(devserver::Game::ZaruzUdo, zaruzUdo);
        server.SetGameHandler(devserver::Game::DodivuZez, dodivuZez);
        StartServer();
    }

    // Runs frames, with the server's clock on the device clock, until `done` holds or `seconds` have
    // passed on it and on the wall.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        return RunFor(done, seconds, [&] {
            screen.Frame();
            millis = screen.clock.UnixMillis();
            const int64_t now = millis / 1000;
            for (devserver::table::TableEngine* table :
                 {static_cast<devserver::table::TableEngine*>(zoRoz.get()),
                  static_cast<devserver::table::TableEngine*>(zaruzUdo.get()),
                  static_cast<devserver::table::TableEngine*>(dodivuZez.get())})
                table->Tick(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    int RoundSecond() { return static_cast<int>((screen.clock.UnixMillis() / 1000) % 30); }
    devserver::Minor ServerBalance() {
        auto reply = rest->Get("/user/get_balance", token);
        return static_cast<devserver::Minor>(std::llround(reply.json["balance"].get<double>() * 100));
    }
    std::string Failure() { return "toasts: " + testing::PrintToString(screen.driver.Toasts()); }

    // Base members are built before these, so `server` already exists when its services are passed
    // in.
    std::shared_ptr<devserver::zoroz::ZoRozTable> zoRoz =
        std::make_shared<devserver::zoroz::ZoRozTable>(server.services());
    std::shared_ptr<devserver::zaruzudo::ZaruzUdoTable> zaruzUdo =
        std::make_shared<devserver::zaruzudo::ZaruzUdoTable>(server.services());
    std::shared_ptr<devserver::dodivuzez::DodivuZezTable> dodivuZez =
        std::make_shared<devserver::dodivuzez::DodivuZezTable>(server.services());
};

}  // namespace tabletest
