#pragma once
// Live screens for the router's tests: they bind codes and open their socket as a game screen
// does, and record every handler call.
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/LiveScreen.h"
#include "core/MessageDictHelpers.h"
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
    void CloseOwnSocket() { this->CloseWebSocket(); }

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
        OpenWebSocket();
    }
};

class ViduVoProbe : public Probe<ViduVoProbe> {
  public:
    static constexpr char kSceneKey[] = "viduvo";
    void Start() override {
        started = true;
        BindCode(WsServerMessageCmd::ViduVoWebSocketConnected);
        OpenWebSocket();
    }
};

// A screen bound through the typed contract: handlers of the live instance, its socket's open
// and close, and the step before the queue is drained. `events` is the order things ran in.
class TypedProbe : public core::LiveScreenOf<TypedProbe> {
  public:
    static constexpr char kSceneKey[] = "aviator";
    struct Coefficient {
        int64_t value;
    };
    static Coefficient ReadCoefficient(const MessageDict& data) { return {md::Int(data, "c")}; }

    std::vector<std::string> events;
    std::vector<int64_t> coefficients;
    std::vector<int64_t> seconds;
    void Start() override {
        On<&TypedProbe::HandleGroupInfo>(WsServerMessageCmd::AviatorGroupInfo);
        On<&TypedProbe::HandleCoefficient, ReadCoefficient>(WsServerMessageCmd::AviatorCoefficientChanged,
                                                            "AviatorCoefficientChanged");
        OnOpen<&TypedProbe::Opened>();
        OnClose<&TypedProbe::Closed>();
        OpenWebSocket();
    }
    void HandleGroupInfo(const MessageDict& data) { events.push_back("group " + data.dump()); }
    void HandleCoefficient(const Coefficient& c) { coefficients.push_back(c.value); }
    void Opened() { events.push_back("open"); }
    void Closed() { events.push_back("close"); }

  protected:
    void BeforeActions() override { events.push_back("before"); }
    void OnNewSecond(int64_t unixSeconds) override { seconds.push_back(unixSeconds); }
};

inline ui::BehaviourRegistry ProbeRegistry() {
    ui::BehaviourRegistry registry;
    registry.Register<ZoRozProbe>("ZoRozProbe");
    registry.Register<ViduVoProbe>("ViduVoProbe");
    registry.Register<TypedProbe>("TypedProbe");
    return registry;
}

}  // namespace wstest
