#pragma once
// The base of the live-game screens: one live instance per screen class, the screen's own socket
// with its open and close events, and the action queue the router fills from the network thread
// and the screen drains on the UI thread every frame, in arrival order.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/MessageDict.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/NetWebSocket.h"
#include "core/protocol/GameCatalog.h"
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
    enum class SocketEvent { Opened, Closed };

    ~LiveScreen() override;

    const std::string& SceneKey() const { return _mSceneKey; }

    // Puts the pair at the end of actionInfos. Any thread.
    void AddAction(ActionInfo info);
    // Which instance of a key is live: a number that changes each time another instance takes
    // over; 0 while none is live. A binding keeps the number it was made under. Any thread.
    static std::uint64_t LiveGeneration(const std::string& sceneKey);
    // The router's way in: AddAction on the live screen of `sceneKey`, if it is still the one the
    // binding was made under. Otherwise false and the pair is dropped: a handler bound by a screen
    // that has been left must never run, not even on its successor. Any thread.
    static bool AddActionTo(const std::string& sceneKey, std::uint64_t generation, ActionInfo info);
    // A socket's own event, from the socket's events (network thread): queued on the live screen
    // whose socket `socket` is, and on no other. A close the screen asked for is not heard; any
    // other close reaches the screen's OnConnectionLost. False when no live screen owns `socket`
    // (a left screen's socket, closing late). Any thread.
    static bool DeliverSocketEvent(const WebSocketClient* socket, SocketEvent event);
    // True when `socket` is the socket of a live screen. Any thread.
    static bool IsLiveSocket(const WebSocketClient* socket);
    // The live screen of a key, or null. UI thread.
    static LiveScreen* LiveInstance(const std::string& sceneKey);

    // The handlers of the screen's own socket events, queued with an empty payload; none clears
    // one. The close handler runs for a close the screen did not ask for. Any thread.
    void SetOpenHandler(Net::WsAction action);
    void SetCloseHandler(Net::WsAction action);

    // A screen that wakes while another of its class is live disables itself and goes no
    // further; otherwise it becomes the live instance and LiveAwake runs.
    void Awake() final;
    // OnNewSecond when the device clock's second has changed, BeforeActions, every queued
    // handler, then LiveUpdate.
    void Update() final;
    // Leaving the screen, whichever way (back, a 401 to the login screen, another scene), closes
    // its socket.
    void OnDestroy() final;
    // Out of sight for more than kAwaySeconds, a screen that reconnects closes its socket and
    // stands in the reconnecting state without trying; back in sight it reconnects as after a lost
    // connection. A window that only lost the focus is still on screen and keeps its socket.
    void OnApplicationVisible(bool visible) override;

    // The waits between reconnection attempts, before jitter: the last one repeats.
    static constexpr double kReconnectDelays[] = {0.5, 1, 2, 5, 10};
    // Each wait is drawn within this fraction of its step, so that a crowd of players cut at once
    // does not come back in one burst.
    static constexpr double kReconnectJitter = 0.1;
    // After this long without a connection the banner offers the way back to the lobby.
    static constexpr double kOfferLobbySeconds = 60;
    static constexpr double kAwaySeconds = 60;
    static constexpr char kBannerTemplate[] = "Prefabs/ReconnectingBanner";

    // True from a lost connection until the socket is open again, and while the socket stands
    // closed for an absence. UI thread.
    bool Reconnecting() const { return _mReconnecting; }
    // Attempts made since the connection was lost.
    int ReconnectAttempts() const { return _mAttempts; }
    // Open again after a loss, and the message that carries the server's state not yet in.
    bool AwaitingResync() const { return _mResync; }

  protected:
    explicit LiveScreen(std::string sceneKey);
    virtual void LiveAwake() {}
    // Once a device-clock (Unix) second, the first frame that sees it, before the queued handlers:
    // what they read (a round clock's second) is this frame's whatever the order of behaviours.
    virtual void OnNewSecond(std::int64_t unixSeconds) { (void)unixSeconds; }
    // Runs OnNewSecond now when this second has not been seen yet (a screen that wants its first
    // second in its Start frame). UI thread.
    void CatchUpSecond();
    // Runs each frame before the queued handlers.
    virtual void BeforeActions() {}
    virtual void LiveUpdate() {}
    // The socket closed without the screen asking (the server went, the network dropped). The
    // default runs the close handler bound with OnClose, if any. For a screen that reconnects it
    // runs once as the reconnecting state begins (and when the app returns after a long absence):
    // the place to disable whatever would send into the dead socket. UI thread.
    virtual void OnConnectionLost();
    // A screen that returns true is kept connected by the base: a lost connection (a close it did
    // not ask for; a silent socket is left to the network layer's own time-outs) shows the
    // reconnecting banner, freezes OnNewSecond and reopens the socket with growing waits.
    virtual bool ReconnectsWhenLost() const { return false; }
    // The socket is open again after a loss; what the server sends on connect follows. UI thread.
    virtual void OnReconnected() {}
    // The longest wait between two attempts, asked before each: a screen whose server keeps its
    // place for a limited time comes back often enough to find it. UI thread.
    virtual double LongestReconnectStep() const { return kReconnectDelays[std::size(kReconnectDelays) - 1]; }
    // True once after a reconnection, for the first message that carries the server's state: the
    // screen rebuilds from it rather than merging it. UI thread.
    bool TakeResync();
    // Opens a new socket to the screen's endpoint (LiveScreenOf's OpenWebSocket).
    virtual void ReopenSocket() {}

    // Makes `socket` the screen's own: only its open and close events reach the screen. UI thread.
    void AdoptSocket(std::shared_ptr<WebSocketClient> socket);
    // Starts an orderly close of the screen's socket that the screen will not hear as a lost
    // connection. UI thread.
    void CloseScreenSocket();
    // The screen's game has no endpoint (the server reported no port for it): one log line, and
    // what the player is told, in the display language.
    std::string GameNotServed();
    // A socket for `endpoint` carrying the stored session token, from the installed factory.
    std::shared_ptr<WebSocketClient> CreateScreenWebSocket(const std::string& endpoint);

    // The message `read` takes apart, or none after one log line naming `command` and the field.
    template <class Read>
    auto ReadOrDrop(std::string_view command, Read&& read) -> std::optional<decltype(read())> {
        return md::ReadOrDrop([this](const std::string& line) { LogLine(line); }, command,
                              std::forward<Read>(read));
    }

    ActionQueue actionInfos;

  private:
    bool ClaimLiveInstance();
    void LogLine(const std::string& line);
    void SocketClosed();
    void SocketOpened();
    // The banner, the controls disabled and the round clock stopped; no attempt yet.
    void EnterReconnecting();
    void StartReconnecting();
    void ScheduleAttempt();
    void PauseWhileAway();
    void ShowReconnectingBanner(bool show);
    void OfferLobby();

    bool _mReconnecting = false;
    bool _mResync = false;
    bool _mAway = false;
    // The socket was closed for an absence: no attempt until the app is back in sight.
    bool _mPaused = false;
    int _mAttempts = 0;
    double _mAwaySince = 0;
    ui::Element* _mBanner = nullptr;
    std::uint64_t _mJitterState = 0;

    std::string _mSceneKey;
    // Under the live screens' lock: the socket, whether its close was asked for, its handlers.
    std::shared_ptr<WebSocketClient> _mSocket;
    bool _mClosingAsked = false;
    Net::WsAction _mOnOpen;
    Net::WsAction _mOnClose;
    std::int64_t _mLastSecond = -1;
};

// A screen class T declares `static constexpr char kSceneKey[]` (its catalogue row's key) and
// derives from LiveScreenOf<T>. It binds its handlers with On, OnOpen and OnClose before
// OpenWebSocket, so that the first frames find their bindings:
//
//     On<&ZoRozScene::HandleTableInfo>(WsServerMessageCmd::ZoRozTableInfo);
//     On<&AviatorScene::HandleBetResult, ReadBetResult>(WsServerMessageCmd::AviatorBetResult);
//     OpenWebSocket();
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
    explicit LiveScreenOf(Args&&... args) : Base(T::kSceneKey, std::forward<Args>(args)...) {
        static_assert(protocol::IsSocketGameKey(T::kSceneKey),
                      "kSceneKey names no socket game's row of kGames");
    }

    // The screen's game: the catalogue row of its key.
    static constexpr const protocol::GameEntry& Game() { return *protocol::GameByKey(T::kSceneKey); }

    // Binds a server command code to a handler of the live instance (a member of T or of its base
    // taking a MessageDict).
    template <auto Handler>
    void On(int cmd) {
        Net::WebSocketBind(cmd, T::kSceneKey, &Forward<Handler>);
    }
    // Binds a code to a handler taking what `Reader` (a function of the MessageDict throwing
    // md::FieldError) makes of the message; a message it cannot read is dropped whole, before the
    // handler runs, with one log line naming `name` (the command's name) and the field.
    template <auto Handler, auto Reader>
    void On(int cmd, std::string_view name) {
        Net::WebSocketBind(cmd, T::kSceneKey, [name](const MessageDict& data) {
            T* screen = Instance();
            if (!screen) return;
            auto value = screen->ReadOrDrop(name, [&] { return Reader(data); });
            if (value) (screen->*Handler)(*value);
        });
    }
    // The screen's socket has opened (the handler runs at the next frame).
    template <EventHandler Handler>
    void OnOpen() {
        this->SetOpenHandler(&ForwardEvent<Handler>);
    }
    // The screen's socket has closed without the screen asking: what OnConnectionLost runs unless
    // the screen overrides it.
    template <EventHandler Handler>
    void OnClose() {
        this->SetCloseHandler(&ForwardEvent<Handler>);
    }

    // Opens the screen's socket to its game's endpoint (Net::WebSocketPath of its row), after an
    // asked-for close of the one it had: also how a screen connects again.
    void OpenWebSocket() {
        const std::string& endpoint = Net::WebSocketPath(Game().id);
        this->CloseScreenSocket();
        if (endpoint.empty()) {
            // The server runs no such game: no socket to nowhere (nor a reconnecting banner for
            // it); the player is told instead, in a toast where the screen has one.
            _mWebSocket = nullptr;
            this->AdoptSocket(nullptr);
            const std::string text = this->GameNotServed();
            if constexpr (requires(T & screen) { screen.ShowToast(text); })
                static_cast<T*>(this)->ShowToast(text);
            return;
        }
        _mWebSocket = this->CreateScreenWebSocket(endpoint);
        this->AdoptSocket(_mWebSocket);
        Net::ConnectWebSocket(_mWebSocket, endpoint);
    }
    // Closes the screen's socket; the screen does not hear it as a lost connection.
    void CloseWebSocket() { this->CloseScreenSocket(); }
    void ReopenSocket() final { OpenWebSocket(); }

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
