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
    // binding was made under. Otherwise false and the pair is dropped: a handler bound by a screen
    // that has been left must never run, not even on its successor. Any thread.
    static bool AddActionTo(const std::string& sceneKey, std::uint64_t generation, ActionInfo info);
    // The live screen of a key, or null. UI thread.
    static LiveScreen* LiveInstance(const std::string& sceneKey);

    // A screen that wakes while another of its class is live disables itself and goes no
    // further; otherwise it becomes the live instance and LiveAwake runs.
    void Awake() final;
    // Runs every queued handler, then LiveUpdate.
    void Update() final;

  protected:
    explicit LiveScreen(std::string sceneKey);
    virtual void LiveAwake() {}
    virtual void LiveUpdate() {}
    // A socket for `endpoint` carrying the stored session token, from the installed factory.
    std::shared_ptr<WebSocketClient> CreateScreenWebSocket(const std::string& endpoint);

    ActionQueue actionInfos;

  private:
    bool ClaimLiveInstance();

    std::string _mSceneKey;
};

// A screen class T declares `static constexpr char kSceneKey[]` ("zoroz", "viduvo", "zaruzudo",
// "dodivuzez" or "aviator") and derives from LiveScreenOf<T>.
template <class T>
class LiveScreenOf : public LiveScreen {
  public:
    static T* Instance() { return dynamic_cast<T*>(LiveInstance(T::kSceneKey)); }
    static inline std::shared_ptr<WebSocketClient> _mWebSocket;

  protected:
    LiveScreenOf() : LiveScreen(T::kSceneKey) {}
    // The start-up of the screen's socket; bind the screen's codes before calling it so that
    // the first frames find their bindings.
    void OpenWebSocket(const std::string& endpoint) {
        _mWebSocket = CreateScreenWebSocket(endpoint);
        Net::ConnectWebSocket(_mWebSocket, endpoint);
    }
};

}  // namespace core
