#pragma once
// The base of the five live-game screens: one live instance per screen class, a socket per
// class, and the action queue the router fills from the network thread and the screen drains
// on the UI thread every frame, in arrival order.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/MessageDict.h"
#include "core/NetWebSocket.h"
#include "ui/Behaviour.h"

namespace core {

struct ActionInfo {
    Net::WsAction action;
    MessageDict data;
};

// A locked first-in-first-out queue: the network thread enqueues, the UI thread dequeues.
class ActionQueue {
  public:
    void Enqueue(ActionInfo info);
    std::optional<ActionInfo> TryDequeue();
    std::size_t Count() const;

  private:
    mutable std::mutex _mMutex;
    std::deque<ActionInfo> _mItems;
};

class LiveScreen : public ui::Behaviour {
  public:
    ~LiveScreen() override;

    const std::string& SceneKey() const { return _mSceneKey; }

    // Puts the pair at the end of actionInfos. Any thread.
    void AddAction(ActionInfo info);
    // Which instance of a key is live: a number that changes each time another instance takes
    // over; 0 while none is live. A binding keeps the number it was made under. Any thread.
    static std::uint64_t LiveGeneration(const std::string& sceneKey);
    // The router's way in: AddAction on the live screen of `sceneKey`, if it is still the one the
    // binding was made under and, for a socket's own event, if `socket` is the screen's socket.
    // Otherwise false and the pair is dropped: a handler bound by a screen that has been left must
    // never run, not even on its successor, and a late event of a socket a screen has let go of
    // (the previous screen's, closing) never reaches the next screen's handler. Any thread.
    static bool AddActionTo(const std::string& sceneKey, std::uint64_t generation, ActionInfo info,
                            const WebSocketClient* socket = nullptr);
    // True when `socket` is the socket of a live screen. Any thread.
    static bool IsLiveSocket(const WebSocketClient* socket);
    // The live screen of a key, or null. UI thread.
    static LiveScreen* LiveInstance(const std::string& sceneKey);

    // A screen that wakes while another of its class is live disables itself and goes no
    // further; otherwise it becomes the live instance and LiveAwake runs.
    void Awake() final;
    // BeforeActions, every queued handler, then LiveUpdate.
    void Update() final;

  protected:
    explicit LiveScreen(std::string sceneKey);
    virtual void LiveAwake() {}
    // Runs each frame before the queued handlers, so that what they read (a round clock's second)
    // is this frame's whatever the order of behaviours in the scene.
    virtual void BeforeActions() {}
    virtual void LiveUpdate() {}
    // Makes `socket` the screen's own: only its open and close events reach the screen. UI thread.
    void AdoptSocket(const WebSocketClient* socket);
    // A socket for `endpoint` carrying the stored session token, from the installed factory.
    std::shared_ptr<WebSocketClient> CreateScreenWebSocket(const std::string& endpoint);

    ActionQueue actionInfos;

  private:
    bool ClaimLiveInstance();

    std::string _mSceneKey;
    const WebSocketClient* _mSocket = nullptr;  // under the live screens' lock
};

// A screen class T declares `static constexpr char kSceneKey[]` (its catalogue row's key) and
// derives from LiveScreenOf<T>. It binds its handlers with On, OnOpen and OnClose before
// OpenWebSocket, so that the first frames find their bindings:
//
//     On<&ZoRozScene::HandleTableInfo>(WsServerMessageCmd::ZoRozTableInfo);
//     OpenWebSocket(Net::MWebSocketPath);
//
// Every handler runs on the UI thread on the live instance; a screen that has been left gets
// none of them. Screens of one family put their shared base between (`Base` derives from
// LiveScreen and takes the scene key first), and may bind the base's handlers.
template <class T, class Base = LiveScreen>
class LiveScreenOf : public Base {
  public:
    static T* Instance() { return dynamic_cast<T*>(LiveScreen::LiveInstance(T::kSceneKey)); }
    static inline std::shared_ptr<WebSocketClient> _mWebSocket;

  protected:
    using EventHandler = void (T::*)();

    template <class... Args>
    explicit LiveScreenOf(Args&&... args) : Base(T::kSceneKey, std::forward<Args>(args)...) {}

    // Binds a server command code to a handler of the live instance (a member of T or of its base
    // taking a MessageDict).
    template <auto Handler>
    void On(int cmd) {
        Net::WebSocketBind(cmd, T::kSceneKey, &Forward<Handler>);
    }
    // The screen's socket has opened (the handler runs at the next frame).
    template <EventHandler Handler>
    void OnOpen() {
        std::uint64_t generation = LiveScreen::LiveGeneration(T::kSceneKey);
        Net::WebSocketBindOnOpen([generation] {
            LiveScreen::AddActionTo(T::kSceneKey, generation,
                                    {&ForwardEvent<Handler>, MessageDict::object()});
        });
    }
    // The screen's socket has closed, whoever closed it.
    template <EventHandler Handler>
    void OnClose() {
        Net::WebSocketBindOnClose(T::kSceneKey, &ForwardEvent<Handler>);
    }

    // The start-up of the screen's socket.
    void OpenWebSocket(const std::string& endpoint) {
        _mWebSocket = this->CreateScreenWebSocket(endpoint);
        this->AdoptSocket(_mWebSocket.get());
        Net::ConnectWebSocket(_mWebSocket, endpoint);
    }

  private:
    // A binding outlives the screen that made it, and a frame queued just before a new screen
    // binds must reach that new screen: the handler is looked up on the live instance each time.
    template <auto Handler>
    static void Forward(const MessageDict& data) {
        if (T* screen = Instance()) (screen->*Handler)(data);
    }
    template <EventHandler Handler>
    static void ForwardEvent(const MessageDict&) {
        if (T* screen = Instance()) (screen->*Handler)();
    }
};

}  // namespace core
