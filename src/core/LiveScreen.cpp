#include "core/LiveScreen.h"

#include <cstdint>
#include <map>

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

bool LiveScreen::AddActionTo(const std::string& sceneKey, std::uint64_t generation, ActionInfo info,
                             const WebSocketClient* socket) {
    std::lock_guard lock(gLiveMutex);
    auto it = gLiveScreens.find(sceneKey);
    if (it == gLiveScreens.end() || it->second.generation != generation) return false;
    if (socket && it->second.screen->_mSocket != socket) return false;
    it->second.screen->AddAction(std::move(info));
    // The UI thread may be asleep with nothing to draw: the handler runs in the frame this asks for.
    if (ui::Engine* engine = it->second.screen->element().engine()) engine->dispatcher().Wake();
    return true;
}

bool LiveScreen::IsLiveSocket(const WebSocketClient* socket) {
    std::lock_guard lock(gLiveMutex);
    for (const auto& [key, live] : gLiveScreens)
        if (live.screen->_mSocket == socket) return true;
    return false;
}

void LiveScreen::AdoptSocket(const WebSocketClient* socket) {
    std::lock_guard lock(gLiveMutex);
    _mSocket = socket;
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
    live = {this, ++gLastGeneration};
    return true;
}

void LiveScreen::Awake() {
    if (!ClaimLiveInstance()) {
        SetEnabled(false);
        return;
    }
    LiveAwake();
}

void LiveScreen::Update() {
    BeforeActions();
    while (auto info = actionInfos.TryDequeue()) {
        engine().Guarded("WebSocket action", [&] { info->action(info->data); });
        engine().KeepRunning();
    }
    LiveUpdate();
}

std::shared_ptr<WebSocketClient> LiveScreen::CreateScreenWebSocket(const std::string& endpoint) {
    return CreateWebSocket(Net::WebSocketUrl(endpoint, engine().settings().GetString("user.token")));
}

}  // namespace core
