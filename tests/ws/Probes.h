#pragma once
// Live screens for the router's tests: they bind codes and open their socket as a game screen
// does, and record every handler call.
#include <string>
#include <thread>
#include <vector>

#include "core/LiveScreen.h"
#include "core/NetConfig.h"
#include "core/NetWebSocket.h"
#include "ui/Registry.h"

namespace wstest {

struct Received {
    int code;
    MessageDict data;
    std::thread::id thread;
};

template <class T>
class Probe : public core::LiveScreenOf<T> {
  public:
    std::vector<Received> received;
    int liveAwakes = 0;
    bool started = false;

  protected:
    void LiveAwake() override { ++liveAwakes; }
    void BindCode(int code) {
        Net::WebSocketBind(code, T::kSceneKey, [this, code](const MessageDict& data) {
            received.push_back({code, data, std::this_thread::get_id()});
        });
    }
};

class ZoRozProbe : public Probe<ZoRozProbe> {
  public:
    static constexpr char kSceneKey[] = "zoroz";
    void Start() override {
        started = true;
        BindCode(WsServerMessageCmd::ZoRozTableInfo);
        BindCode(WsServerMessageCmd::ZoRozBetResult);
        OpenWebSocket(Net::MWebSocketPath);
    }
};

class ViduVoProbe : public Probe<ViduVoProbe> {
  public:
    static constexpr char kSceneKey[] = "viduvo";
    void Start() override {
        started = true;
        BindCode(WsServerMessageCmd::ViduVoWebSocketConnected);
        OpenWebSocket(Net::MViduVoWebSocketPath);
    }
};

inline ui::BehaviourRegistry ProbeRegistry() {
    ui::BehaviourRegistry registry;
    registry.Register<ZoRozProbe>("ZoRozProbe");
    registry.Register<ViduVoProbe>("ViduVoProbe");
    return registry;
}

}  // namespace wstest
