// The game folders' registrations against the catalogue: every row is some folder's, and every
// socket game gives the frame fuzzer a screen that really is the row's live screen. A row added
// without its folder's wiring fails here.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Behaviours.h"
#include "core/LiveScreen.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/protocol/GameCatalog.h"
#include "games/GameRegistration.h"
#include "kit/FakeHttp.h"
#include "kit/FakeWebSocket.h"
#include "kit/ScreenTest.h"
#include "ui/Registry.h"

namespace {

// Checks ownership both ways: it counts how often the row appears across all modules' game lists,
// then asks ModuleOf for its holder. A row listed by two folders, or twice by one, gives 2 and
// fails, as a row listed by none does with 0.
TEST(GameModules, EveryCatalogueRowIsHeldByExactlyOneFolder) {
    for (const protocol::GameEntry& row : protocol::kGames) {
        SCOPED_TRACE(std::string(row.key));
        int holders = 0;
        for (const games::GameModule* module : games::AllGameModules())
            for (protocol::GameId game : module->games) holders += game == row.id;
        EXPECT_EQ(holders, 1) << "the folders that list the row";
        const games::GameModule* module = games::ModuleOf(row.id);
        ASSERT_NE(module, nullptr);
        for (const games::FuzzTarget& target : module->fuzzTargets)
            EXPECT_NE(games::ModuleOf(target.game), nullptr) << target.scene << ": a target of no row";
    }
}

// Drives each fuzz target as the fuzzer would: settings first, then the scene, then one frame,
// after which the live screen and its socket must exist.
TEST(GameModules, EverySocketGameGivesTheFuzzerItsLiveScreen) {
    ui::BehaviourRegistry registry;
    app::RegisterClientBehaviours(registry);
    testkit::Screen screen{registry};
    auto http = std::make_shared<testkit::FakeHttp>();
    testkit::FakeWebSocketFactory sockets;
    // Scene code reaches the engine and the HTTP transport through these global installs, so both
    // must be in place before the first Load.
    core::InstallEngine(&screen.engine);
    Net::InstallHttpTransport(http);

    for (const protocol::GameEntry& row : protocol::kGames) {
        if (!row.HasSocket()) continue;
        SCOPED_TRACE(std::string(row.key));
        const games::GameModule* module = games::ModuleOf(row.id);
        ASSERT_NE(module, nullptr);
        int targets = 0;
        for (const games::FuzzTarget& target : module->fuzzTargets) {
            // A module can hold several games, so targets of its other rows are passed over and
            // not counted for this one.
            if (target.game != row.id) continue;
            ++targets;
            SCOPED_TRACE(std::string(target.scene));
            if (target.prepare) target.prepare(screen.settings);
            screen.Load(std::string(target.scene));
            screen.Frame();
            EXPECT_NE(core::LiveScreen::LiveInstance(std::string(row.key)), nullptr)
                << "the scene's live screen is not the row's (kSceneKey)";
            auto socket = sockets.Last();
            ASSERT_NE(socket, nullptr);
            // Only the start of the address is compared, so a query after the path does not
            // matter.
            EXPECT_TRUE(socket->Url().starts_with(Net::WebSocketPath(row.id))) << socket->Url();
        }
        EXPECT_GE(targets, 1) << "a socket game the fuzzer never drives";
    }
    // Leaves the last game's scene while the engine and transport are still installed; only then
    // are the globals cleared, before the locals they point to go away.
    screen.Load("Scenes/Login");
    screen.Frame();
    Net::InstallHttpTransport(nullptr);
    core::InstallEngine(nullptr);
}

}  // namespace
