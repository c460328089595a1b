// Arbitrary frames through the receiving steps, with a real live screen bound to its codes, then
// a frame of the engine so that queued handlers run; the device clock moves a second an input so
// that the screen goes through its rounds and timers (and clears its chips). The first byte b picks
// how the frame travels, b % 3: 0 plain; 1 enciphered by the harness (the JSON checks run behind the
// cipher); 2 raw bytes with the cipher on (the decipher step meets garbage); and which screen is
// live, b / 3 % (number of targets): the fuzz targets of the socket games' modules, in catalogue
// order (ZO Roz, the two ViduVo matches, Zaruz Udo, Dodivu Zez, Aviator today).
// Each input is also read by the frame reader and by the JSON library, which must agree on it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/NetWebSocket.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/protocol/JsonReader.h"
#include "games/GameRegistration.h"
#include "kit/FakeHttp.h"
#include "kit/FakeWebSocket.h"
#include "platform/headless/Headless.h"
#include "ui/Engine.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace {

// Millions of inputs: the lines are built as usual but not kept.
class DiscardingLog : public ui::DebugLog {
  protected:
    void Emit(ui::LogLevel, const std::string&) override {}
};

struct World {
    World() {
        const std::string key = "abcdefghijklmnopqrstuvwxyzABCDEF", iv = "1234567890123456";
        Net::OverrideCipherSettingsForTests(Net::Bytes(key.begin(), key.end()),
                                            Net::Bytes(iv.begin(), iv.end()));
        RegisterCoreBehaviours(registry);
        RegisterWidgetBehaviours(registry);
        RegisterAccountBehaviours(registry);  // where ViduVo's exits lead
        RegisterWalletBehaviours(registry);
        games::RegisterGameBehaviours(registry);
        for (const protocol::GameEntry& row : protocol::kGames) {
            const games::GameModule* module = games::ModuleOf(row.id);
            if (!row.HasSocket() || !module) continue;
            for (const games::FuzzTarget& target : module->fuzzTargets)
                if (target.game == row.id) targets.push_back(target);
        }
        // A socket game without a target would go unfuzzed without a word.
        if (targets.empty()) std::abort();
        core::InstallEngine(&engine);
        Net::InstallHttpTransport(http);
        settings.SetString(Keys::UserId, "7");
        Show(0);
        Net::WebSocketBind(WsServerMessageCmd::ZaruzUdoTableInfo, "zaruzudo", [](const MessageDict&) {});
    }

    // Loads the screen an input asks for, when another is live (or the screen left, as ViduVo does
    // after a refusal).
    void Show(std::size_t screen) {
        const games::FuzzTarget& target = targets[screen];
        if (screen == _mShown && engine.SceneName() == target.scene) return;
        if (target.prepare) target.prepare(settings);
        engine.LoadScene(std::string(target.scene));
        engine.RunFrame(1.0 / 60);
        // A screen that did not load would leave its handlers untested without a word.
        if (engine.SceneName() != target.scene) std::abort();
        _mShown = screen;
    }

    std::vector<games::FuzzTarget> targets;

    platform::MemorySettingsStore settings;
    platform::ManualClock clock;
    platform::RecordingAudio audio;
    platform::RecordingPlatform platform{"1.0.0"};
    DiscardingLog log;
    ui::BehaviourRegistry registry;
    testkit::FakeWebSocketFactory sockets;
    std::shared_ptr<testkit::FakeHttp> http = std::make_shared<testkit::FakeHttp>();
    ui::Engine engine{{&settings, &clock, &audio, &platform, &log}, ASSET_DIR, registry};

  private:
    std::size_t _mShown = SIZE_MAX;
};

void ExpectReadersAgree(const std::string& text) {
    // The library stops reading at a NUL byte and accepts what came before; the frame reader
    // refuses the NUL as the grammar says. Past that known difference they must agree.
    if (text.find('\0') != std::string::npos) return;
    auto expected = nlohmann::ordered_json::parse(text, nullptr, false);
    try {
        auto actual = protocol::ReadJson(text, 1 << 20);
        if (expected.is_discarded() || actual.dump() != expected.dump()) std::abort();
    } catch (const protocol::JsonSyntaxError&) {
        if (!expected.is_discarded()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) return 0;
    std::string frame(reinterpret_cast<const char*>(data) + 1, size - 1);
    world.Show(data[0] / 3 % world.targets.size());
    switch (data[0] % 3) {
        case 0:
            Net::mIsAesEncrypt = false;
            break;
        case 1:
            Net::mIsAesEncrypt = true;
            if (frame.empty()) return 0;  // nothing is ever enciphered from an empty text
            frame = Net::Encrypt(frame);
            break;
        default:
            Net::mIsAesEncrypt = true;
            break;
    }
    ExpectReadersAgree(frame);
    Net::WebSocketReceive(frame);
    Net::mIsAesEncrypt = false;
    world.clock.AdvanceNanos(1'000'000'000);
    world.engine.RunFrame(1.0);
    return 0;
}
