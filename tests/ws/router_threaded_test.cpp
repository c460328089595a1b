// The router under concurrency: frames pushed from a network-side thread while the UI thread
// runs frames, binds codes and switches screens.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/NetWebSocket.h"
#include "core/Runtime.h"
#include "kit/FakeWebSocket.h"
#include "kit/ScreenTest.h"
#include "ws/Probes.h"

namespace {

using wstest::ZoRozProbe;

std::string SequencedFrame(int n) {
    return R"({"cmd":1002,"data":"{\"n\":)" + std::to_string(n) + R"(}"})";
}

class WsRouterThreaded : public testing::Test {
  protected:
    WsRouterThreaded() { core::InstallEngine(&screen.engine); }
    ~WsRouterThreaded() override { core::InstallEngine(nullptr); }

    ui::BehaviourRegistry registry = wstest::ProbeRegistry();
    testkit::Screen screen{registry, WS_TEST_ASSET_DIR};
    testkit::FakeWebSocketFactory sockets;
};

TEST_F(WsRouterThreaded, FramesFromAnotherThreadArriveAllOnceInOrder) {
    screen.Load("Scenes/ZoRozProbe");
    screen.Frame();
    ZoRozProbe* probe = ZoRozProbe::Instance();
    ASSERT_NE(probe, nullptr);
    auto socket = sockets.Last();
    ASSERT_NE(socket, nullptr);
    socket->Open();

    constexpr int kFrames = 3000;
    std::atomic<bool> pushed{false};
    std::thread network([&] {
        for (int i = 0; i < kFrames; ++i) socket->Push(SequencedFrame(i));
        pushed = true;
    });
    // The UI thread keeps writing the bindings the network thread reads.
    for (int frame = 0; !pushed || probe->received.size() < kFrames; ++frame) {
        if (frame % 10 == 0) {
            Net::WebSocketBind(WsServerMessageCmd::ZoRozSeatChanged, "zoroz", [](const MessageDict&) {});
            Net::WebSocketBindOnClose(
                "zoroz", frame % 20 ? Net::WsAction() : [](const MessageDict&) {});
        }
        screen.Frame();
        if (pushed && frame > 10'000'000) break;  // never: a guard against a lost frame hanging the test
    }
    network.join();
    screen.Frame();
    ASSERT_EQ(probe->received.size(), static_cast<size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) ASSERT_EQ(probe->received[i].data["n"], i) << "at " << i;
}

TEST_F(WsRouterThreaded, ScreensComingAndGoingNeverReceiveAStrayOrStaleFrame) {
    screen.Load("Scenes/ZoRozProbe");
    screen.Frame();
    auto socket = sockets.Last();
    ASSERT_NE(socket, nullptr);
    socket->Open();

    constexpr int kFrames = 3000;
    std::atomic<bool> pushed{false};
    std::thread network([&] {
        for (int i = 0; i < kFrames; ++i) socket->Push(SequencedFrame(i));
        pushed = true;
    });
    // Each visit of the screen must see an increasing run of frames: never one twice, never an
    // older one after a newer, whatever was dropped while no screen was live.
    int lastSeen = -1;
    int delivered = 0;
    int visits = 0;
    while (!pushed || visits < 4) {
        screen.Load("Scenes/ZoRozProbe");
        screen.Frame();
        screen.Frame();
        ZoRozProbe* probe = ZoRozProbe::Instance();
        ASSERT_NE(probe, nullptr);
        for (const auto& r : probe->received) {
            int n = r.data["n"];
            ASSERT_GT(n, lastSeen);
            lastSeen = n;
            ++delivered;
        }
        screen.Load("Scenes/Lobby");
        screen.Frame();
        ++visits;
    }
    network.join();
    EXPECT_LE(delivered, kFrames);
    EXPECT_GE(visits, 4);
}

}  // namespace
