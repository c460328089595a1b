// Every scene and template under assets/ loads and binds its controllers with the behaviours
// the client registers: a misnamed element, a wrong element type or an unknown class in any
// asset fails here and names itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Behaviours.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/protocol/GameCatalog.h"
#include "kit/FakeHttp.h"
#include "kit/ScreenTest.h"
#include "ui/Registry.h"

namespace {

std::vector<std::string> AssetNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ASSET_DIR) + "/" + folder))
        if (entry.path().extension() == ".json") names.push_back(folder + "/" + entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ClientAssets, EverySceneAndTemplateLoadsAndBindsEveryController) {
    ui::BehaviourRegistry registry;
    app::RegisterClientBehaviours(registry);
    testkit::Screen screen{registry};
    auto http = std::make_shared<testkit::FakeHttp>();
    core::InstallEngine(&screen.engine);
    Net::InstallHttpTransport(http);

    const std::vector<std::string> scenes = AssetNames("Scenes");
    const std::vector<std::string> templates = AssetNames("Prefabs");
    ASSERT_FALSE(scenes.empty());
    ASSERT_FALSE(templates.empty());
    for (const protocol::GameEntry& game : protocol::kGames)
        EXPECT_TRUE(std::binary_search(scenes.begin(), scenes.end(), std::string(game.scene)))
            << game.key << ": the catalogue's scene " << game.scene << " is not an asset";

    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        EXPECT_NO_THROW(screen.Load(scene));
        // Templates are made on the last scene, the way screens make them.
        if (scene == scenes.back())
            for (const std::string& name : templates) {
                SCOPED_TRACE(name);
                EXPECT_NO_THROW(screen.engine.Instantiate(name, screen.engine.SceneRoot()));
            }
    }
    EXPECT_EQ(screen.engine.ErrorCount(), 0) << "an Awake failed; see the log";
    for (const std::string& line : screen.log.TakeNew())
        EXPECT_EQ(line.find("Error in"), std::string::npos) << line;

    Net::InstallHttpTransport(nullptr);
    core::InstallEngine(nullptr);
}

}  // namespace
