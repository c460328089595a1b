#include "core/LiveScreen.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <map>

#include "core/LangSupport.h"
#include "core/Utils.h"
#include "ui/Controls.h"
#include "ui/Engine.h"

namespace core {

namespace {

// The live instance of each screen key. Read from the network thread, so a screen leaves it
// under the same lock before it is freed: the router never enqueues into a freed screen.
std::mutex gLiveMutex;
struct Live {
    LiveScreen* screen = nullptr;
    std::uint64_t generation = 0;
};
std::map<std::string, Live, std::less<>> gLiveScreens;
// Only grows, and the first claim gets 1, so 0 can stand for "no live screen" and a number is not
// given out twice.
std::uint64_t gLastGeneration = 0;

}  // namespace

void ActionQueue::Enqueue(ActionInfo info) {
    std::lock_guard lock(_mMutex);
    _mItems.push_back(std::move(info));
}

std::optional<ActionInfo> ActionQueue::TryDequeue() {
    std::lock_guard lock(_mMutex);
    if (_mItems.empty()) return std::nullopt;
    ActionInfo info = std::move(_mItems.front());
    _mItems.pop_front();
    return info;
}

std::size_t ActionQueue::Count() const {
    std::lock_guard lock(_mMutex);
    return _mItems.size();
}

LiveScreen::LiveScreen(std::string sceneKey) : _mSceneKey(std::move(sceneKey)) {}

LiveScreen::~LiveScreen() {
    std::lock_guard lock(gLiveMutex);
    auto it = gLiveScreens.find(_mSceneKey);
    // An instance that failed to claim the key, or was replaced, must not remove the entry of the
    // one that holds it.
    if (it != gLiveScreens.end() && it->second.screen == this) gLiveScreens.erase(it);
}

void LiveScreen::AddAction(ActionInfo info) {
    actionInfos.Enqueue(std::move(info));
}

std::uint64_t LiveScreen::LiveGeneration(const std::string& sceneKey) {
    std::lock_guard lock(gLiveMutex);
    auto it = gLiveScreens.find(sceneKey);
    return it == gLiveScreens.end() ? 0 : it->second.generation;
}

// The caller passes the generation it noted earlier with LiveGeneration. If the screen was left
// and opened again since, say 4 is now 5, the message is refused with false and does not reach the
// new instance.
bool LiveScreen::AddActionTo(const std::string& sceneKey, std::uint64_t generation, ActionInfo info) {
    std::lock_guard lock(gLiveMutex);
    auto it = gLiveScreens.find(sceneKey);
    if (it == gLiveScreens.end() || it->second.generation != generation) return false;
    it->second.screen->AddAction(std::move(info));
    // The UI thread may be asleep with nothing to draw: the handler runs in the frame this asks for.
    if (ui::Engine* engine = it->second.screen->element().engine()) engine->dispatcher().Wake();
    return true;
}

bool LiveScreen::DeliverSocketEvent(const WebSocketClient* socket, SocketEvent event) {
    std::lock_guard lock(gLiveMutex);
    for (const auto& [key, live] : gLiveScreens) {
        LiveScreen* screen = live.screen;
        if (!socket || screen->_mSocket.get() != socket) continue;
        if (event == SocketEvent::Opened) {
            // The base's step first, so that the screen's own open handler sees the connection back.
            screen->AddAction(
                {[screen](const MessageDict&) { screen->SocketOpened(); }, MessageDict::object()});
            if (screen->_mOnOpen) screen->AddAction({screen->_mOnOpen, MessageDict::object()});
        } else if (!screen->_mClosingAsked) {
            // Looked up again on the UI thread: the screen may be left before the frame runs it.
            std::string sceneKey = key;
            std::uint64_t generation = live.generation;
            screen->AddAction({[sceneKey, generation](const MessageDict&) {
                                   LiveScreen* lost = LiveInstance(sceneKey);
                                   if (lost && LiveGeneration(sceneKey) == generation) lost->SocketClosed();
                               },
                               MessageDict::object()});
        }
        // As for a frame: a loop asleep with nothing to draw would hear of it only at its next
        // deadline (a second away on a screen that shows a clock), late for the first attempt.
        if (ui::Engine* engine = screen->element().engine()) engine->dispatcher().Wake();
        return true;
    }
    return false;
}

bool LiveScreen::IsLiveSocket(const WebSocketClient* socket) {
    std::lock_guard lock(gLiveMutex);
    for (const auto& [key, live] : gLiveScreens)
        if (socket && live.screen->_mSocket.get() == socket) return true;
    return false;
}

void LiveScreen::SetOpenHandler(Net::WsAction action) {
    std::lock_guard lock(gLiveMutex);
    _mOnOpen = std::move(action);
}

void LiveScreen::SetCloseHandler(Net::WsAction action) {
    std::lock_guard lock(gLiveMutex);
    _mOnClose = std::move(action);
}

void LiveScreen::OnConnectionLost() {
    Net::WsAction action;
    {
        std::lock_guard lock(gLiveMutex);
        // Copied under the lock and called after it, because a handler that calls SetCloseHandler
        // or CloseScreenSocket would otherwise lock the same mutex twice.
        action = _mOnClose;
    }
    if (action) action(MessageDict::object());
}

void LiveScreen::AdoptSocket(std::shared_ptr<WebSocketClient> socket) {
    std::lock_guard lock(gLiveMutex);
    _mSocket = std::move(socket);
    // A new socket starts with no close asked; a flag left from the old one would silence its
    // loss.
    _mClosingAsked = false;
}

void LiveScreen::CloseScreenSocket() {
    std::shared_ptr<WebSocketClient> socket;
    {
        std::lock_guard lock(gLiveMutex);
        if (!_mSocket || _mClosingAsked) return;
        // Set before the close, so that DeliverSocketEvent ignores the closing that follows and no
        // reconnection starts. It also makes a second call do nothing.
        _mClosingAsked = true;
        socket = _mSocket;
    }
    Net::CloseWebSocket(socket);
}

LiveScreen* LiveScreen::LiveInstance(const std::string& sceneKey) {
    std::lock_guard lock(gLiveMutex);
    auto it = gLiveScreens.find(sceneKey);
    if (it == gLiveScreens.end() || it->second.screen->IsDestroying()) return nullptr;
    return it->second.screen;
}

bool LiveScreen::ClaimLiveInstance() {
    std::lock_guard lock(gLiveMutex);
    Live& live = gLiveScreens[_mSceneKey];
    // A screen on its way out no longer counts: its frames would never be drained.
    if (live.screen && live.screen != this && !live.screen->IsDestroying()) return false;
    // The new number cuts off whatever was addressed to the previous holder of the key.
    live = {this, ++gLastGeneration};
    return true;
}

void LiveScreen::Awake() {
    if (!ClaimLiveInstance()) {
        // A second instance of a live scene key is switched off and never reaches LiveAwake.
        SetEnabled(false);
        return;
    }
    LiveAwake();
}

// Reports the current second once, not each one missed: after frames at 100 and 103, OnNewSecond
// gets 103 only.
void LiveScreen::CatchUpSecond() {
    std::int64_t now = Utils::CurrentTimestampSeconds();
    if (now == _mLastSecond) return;
    _mLastSecond = now;
    OnNewSecond(now);
}

void LiveScreen::Update() {
    // The round clock's displays stay as they were while the screen cannot hear the server.
    if (!_mReconnecting) CatchUpSecond();
    BeforeActions();
    // Each action leaves the queue before it runs and the queue's lock is free by then, so a
    // handler may add actions; they run in this same loop.
    while (auto info = actionInfos.TryDequeue()) {
        engine().Guarded("WebSocket action", [&] { info->action(info->data); });
        engine().KeepRunning();
    }
    LiveUpdate();
}

void LiveScreen::OnDestroy() {
    CloseScreenSocket();
}

void LiveScreen::LogLine(const std::string& line) {
    engine().Log(line);
}

std::string LiveScreen::GameNotServed() {
    LogLine("WebSocket: the server reports no port for " + _mSceneKey + ", no socket opened");
    return LangSupport::GetText("This game is not available on this server");
}

std::shared_ptr<WebSocketClient> LiveScreen::CreateScreenWebSocket(const std::string& endpoint) {
    return CreateWebSocket(Net::WebSocketUrl(endpoint, engine().settings().GetString("user.token")));
}

// ---- keeping the connection ----

void LiveScreen::SocketClosed() {
    if (!ReconnectsWhenLost()) {
        OnConnectionLost();
        return;
    }
    if (_mReconnecting) {
        ScheduleAttempt();  // the last attempt failed
        return;
    }
    StartReconnecting();
}

void LiveScreen::EnterReconnecting() {
    _mReconnecting = true;
    _mAttempts = 0;
    ShowReconnectingBanner(true);
    OnConnectionLost();
}

void LiveScreen::StartReconnecting() {
    if (!_mReconnecting) EnterReconnecting();
    _mPaused = false;
    CancelInvoke("OfferLobby");
    Invoke("OfferLobby", kOfferLobbySeconds, [this] { OfferLobby(); });
    ScheduleAttempt();
}

void LiveScreen::ScheduleAttempt() {
    if (_mJitterState == 0)
        _mJitterState =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1;
    // xorshift: a spread of waits is all this needs.
    _mJitterState ^= _mJitterState << 13;
    _mJitterState ^= _mJitterState >> 7;
    _mJitterState ^= _mJitterState << 17;
    double unit = static_cast<double>(_mJitterState % 1'000'001) / 1'000'000;  // 0 to 1
    std::size_t step =
        std::min<std::size_t>(static_cast<std::size_t>(_mAttempts), std::size(kReconnectDelays) - 1);
    double base = std::min(kReconnectDelays[step], LongestReconnectStep());
    double delay = base * (1 - kReconnectJitter + 2 * kReconnectJitter * unit);
    ++_mAttempts;
    CancelInvoke("Reconnect");
    Invoke("Reconnect", delay, [this] {
        LogLine("Reconnecting " + SceneKey() + ", attempt " + std::to_string(_mAttempts));
        ReopenSocket();
    });
}

void LiveScreen::SocketOpened() {
    // The first connection of a screen also arrives here, with nothing to restore.
    if (!_mReconnecting) return;
    _mReconnecting = false;
    _mResync = true;
    CancelInvoke("Reconnect");
    CancelInvoke("OfferLobby");
    ShowReconnectingBanner(false);
    LogLine("Reconnected " + SceneKey() + " after " + std::to_string(_mAttempts) + " attempts");
    OnReconnected();
}

bool LiveScreen::TakeResync() {
    // Reading clears the flag, so one reconnection yields true once.
    return std::exchange(_mResync, false);
}

void LiveScreen::ShowReconnectingBanner(bool show) {
    if (!show) {
        if (_mBanner) engine().Destroy(_mBanner);
        _mBanner = nullptr;
        return;
    }
    if (_mBanner) return;
    _mBanner = engine().Instantiate(kBannerTemplate, &element());
    if (!_mBanner) return;
    _mBanner->onTop = true;
    engine().localization().Apply(*_mBanner, Net::_currentLanguage);
    if (ui::Element* lobby = _mBanner->Find("backToLobbyButton")) {
        lobby->SetActive(false);
        if (auto* button = lobby->Get<ui::Button>())
            button->onClick.AddListener([this] {
                CloseScreenSocket();
                engine().LoadScene("Scenes/Home");
            });
    }
}

void LiveScreen::OfferLobby() {
    if (!_mBanner) return;
    if (ui::Element* lobby = _mBanner->Find("backToLobbyButton")) lobby->SetActive(true);
}

void LiveScreen::OnApplicationVisible(bool visible) {
    if (!ReconnectsWhenLost()) return;
    if (!visible) {
        if (std::exchange(_mAway, true)) return;
        _mAwaySince = engine().Time();
        Invoke("CloseWhileAway", kAwaySeconds, [this] { PauseWhileAway(); });
        return;
    }
    if (!std::exchange(_mAway, false)) return;
    CancelInvoke("CloseWhileAway");
    // A window that slept through the wait comes back with engine time moved on but the call not
    // yet run: the absence counts all the same.
    if (!_mPaused && engine().Time() - _mAwaySince > kAwaySeconds) PauseWhileAway();
    if (_mPaused) StartReconnecting();
}

void LiveScreen::PauseWhileAway() {
    // Attempts under way go on: the socket they open is the screen's again.
    if (_mReconnecting) return;
    CloseScreenSocket();
    _mPaused = true;
    // The screen may still be seen (a page half hidden, a window thumbnail): it must not show a
    // round it no longer hears.
    EnterReconnecting();
}

}  // namespace core
