#pragma once
// The engine: owns the current scene's tree, runs frames, loads scenes and templates.
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Assets.h"
#include "ui/Dispatcher.h"
#include "ui/Element.h"
#include "ui/Localization.h"
#include "ui/Registry.h"
#include "ui/Scheduler.h"
#include "ui/Services.h"

namespace ui {

class Behaviour;

// A sound a screen started: a source's music or effect, or a clip played once at a point.
struct PlayedSound {
    std::string clip;
    bool music = false;  // a looping source (a screen's music); anything played once is an effect
    float volume = 1;
    double time = 0;  // engine seconds
};

class Engine {
  public:
    static constexpr float kCanvasWidth = 1280;
    static constexpr float kCanvasHeight = 720;
    // A stall longer than this is cut from a frame's delta, so that smoothing does not jump.
    static constexpr double kLongestFrame = 0.25;

    Engine(Services services, std::string assetFolder, const BehaviourRegistry& registry);
    ~Engine();

    // Loads a scene by name. Inside a frame the switch happens at the frame's end; outside a
    // frame at once. The old scene goes with everything it owns. Throws AssetError when called
    // outside a frame; inside a frame an error is logged and the old scene stays.
    void LoadScene(const std::string& name);
    // Takes the scene down at once with everything it owns and leaves none: how the app ends, so
    // that the screens go while what they close on their way out (a game socket) is still there.
    // Outside a frame.
    void CloseScene();
    const std::string& SceneName() const { return _mSceneName; }
    // False from a scene's load until it has run one whole frame (its Start calls and a first
    // Update): before that its handlers may not be wired and its texts are still those placed.
    bool SceneStarted() const { return _mSceneStarted; }
    Element* SceneRoot() const { return _mSceneRoot.get(); }

    // Instantiates a template as the last child of `parent`; its behaviours bind and, when
    // active, wake at once. Throws AssetError.
    Element* Instantiate(const std::string& templateName, Element* parent);

    // Hides the element at once and frees it (with its subtree) at the end of the frame.
    void Destroy(Element* element);
    // Disables the behaviour at once and frees it at the end of the frame.
    void Destroy(Behaviour* behaviour);

    // One frame: input, dispatcher, updates, delayed calls, destroys (and a pending scene load).
    void RunFrame(double deltaSeconds);
    double Time() const { return _mTime; }
    double DeltaTime() const { return _mDeltaTime; }
    uint64_t FrameCount() const { return _mFrameCount; }
    bool InFrame() const { return _mInFrame; }

    // ---- running frames only when there is something to do ----
    // A loop that sleeps between frames: `elapsed` is the wall time since the last frame and
    // `frameSeconds` one frame at the display's rate. After a wait in which the engine asked for no
    // frame, the wait passes without one (engine time moves on, delayed calls come due) and the
    // frame steps by at most one display frame; otherwise a stall is cut to kLongestFrame.
    void RunFrameAfter(double elapsed, double frameSeconds);
    // Whether the last frame changed what is drawn (placement, order, activity, colour, text,
    // sprite, a control's state, a scroll position), or an animator is playing.
    bool PictureChanged() const { return _mPictureChanged; }
    // How long the loop may sleep before the next frame: 0 while something moves or just happened
    // (input, a dispatched call, a delayed call, a destroy, a scene load, KeepRunning); else until
    // the earliest delayed call, the next step of a stepped animator, or the device clock's next whole second
    // when the last frame read the clock (a screen with a countdown); infinity when nothing is due. Input, a
    // posted job or a wake from the dispatcher ends the sleep early.
    double IdleSeconds();
    // The frame did something the picture does not show yet (a queued socket handler ran): the
    // next frame follows at once.
    void KeepRunning();

    // Input from a backend, delivered at the start of the next frame.
    void PostInput(std::function<void()> event);
    // The application gained or lost the input focus; every started behaviour hears of it at
    // the start of the next frame.
    void PostApplicationFocus(bool hasFocus);
    // The application went out of sight or came back; heard the same way.
    void PostApplicationVisible(bool visible);
    // Where the player points (canvas pixels), as the backend last saw it; none before the
    // first touch or while no pointer is over the canvas.
    void SetPointer(std::optional<Vec2> point) { _mPointer = point; }
    const std::optional<Vec2>& Pointer() const { return _mPointer; }
    // The back key. The next frame presses the top-most showing interactable button marked
    // `backKey` (after the input events); when there is none, BackKeyDown() is true during that
    // frame for the screen to act on.
    void PressBackKey() { _mBackKeyPressed = true; }
    bool BackKeyDown() const { return _mBackKeyDown; }

    // Every element active in the hierarchy, in drawing order: a parent before its children, and
    // the subtrees of elements marked `onTop` after all the rest.
    std::vector<Element*> DrawingOrder() const;

    // Runs `call`, containing any exception: it is logged with `what` and counted.
    void Guarded(const std::string& what, const std::function<void()>& call);
    int ErrorCount() const { return _mErrorCount; }

    Scheduler& scheduler() { return _mScheduler; }
    Dispatcher& dispatcher() { return _mDispatcher; }
    AssetLibrary& assets() { return _mAssets; }
    Localization& localization() { return _mLocalization; }
    const Services& services() const { return _mServices; }
    SettingsStore& settings() const { return *_mServices.settings; }
    DeviceClock& clock() const { return *_mServices.clock; }
    Audio& audio() const { return *_mServices.audio; }
    Platform& platform() const { return *_mServices.platform; }
    void Log(const std::string& line) const;  // at info
    void Log(LogLevel level, const std::string& line) const;

    // The sounds started since the last call, oldest first, for scripts that check what a player
    // hears. Kept whether or not anyone asks, so the record is bounded: `dropped` counts the oldest
    // let go since the last call.
    static constexpr size_t kPlayedSoundsKept = 1000;
    struct PlayedSounds {
        std::vector<PlayedSound> sounds;
        size_t dropped = 0;
    };
    PlayedSounds TakePlayedSounds();

    // Called by Element when its activity in the hierarchy changes.
    void OnActivationChanged(Element& element, bool nowActive);
    // Called by Behaviour when its enabled flag changes.
    void OnEnabledChanged(Behaviour& behaviour);

  private:
    std::unique_ptr<Element> Build(const ParsedAsset& asset);
    void BuildInto(Element& element, const ParsedNode& spec,
                   std::vector<std::pair<Behaviour*, const ParsedBehaviour*>>& made);
    void BindAll(Element& scope, const std::string& assetName,
                 const std::vector<std::pair<Behaviour*, const ParsedBehaviour*>>& made);
    void WakeTree(Element& root);
    void SwitchScene(const std::string& name);
    void FlushDestroys();
    void PressBackKeyButton();
    // At the start of the next frame, `call` on every started, enabled behaviour of the scene.
    void PostToStarted(const char* what, std::function<void(Behaviour&)> call);
    void FreeElement(Element* element);
    void CallOnDestroy(Element& element);
    void CollectBehaviours(Element& element, std::vector<Ref<Behaviour>>& out);

    // Notes that a frame read the device clock: such a screen shows a clock and needs a frame on
    // every new second even when nothing else happens.
    class ClockWatch : public DeviceClock {
      public:
        explicit ClockWatch(DeviceClock* clock) : inner(clock) {}
        int64_t UnixMillis() override {
            read.store(true, std::memory_order_relaxed);
            return inner->UnixMillis();
        }
        DeviceClock* inner;
        std::atomic<bool> read{false};
    };
    void TakePicture();

    // Notes every sound the screens start, at the engine time it starts, and passes it on.
    class SoundWatch : public Audio {
      public:
        explicit SoundWatch(const Engine& engine, Audio* audio) : owner(engine), inner(audio) {}
        void Play(const void* source, const std::string& clip, float volume, bool loop) override {
            Note(clip, loop, volume);
            inner->Play(source, clip, volume, loop);
        }
        void Stop(const void* source) override { inner->Stop(source); }
        void SetVolume(const void* source, float volume) override { inner->SetVolume(source, volume); }
        bool IsPlaying(const void* source) override { return inner->IsPlaying(source); }
        void PlayClipAtPoint(const std::string& clip, Vec3 point, float volume) override {
            Note(clip, false, volume);
            inner->PlayClipAtPoint(clip, point, volume);
        }
        void Note(const std::string& clip, bool music, float volume);

        const Engine& owner;
        Audio* inner;
        std::deque<PlayedSound> played;
        size_t dropped = 0;
    };

    ClockWatch _mClockWatch;
    SoundWatch _mSoundWatch;
    Services _mServices;
    AssetLibrary _mAssets;
    Localization _mLocalization;
    const BehaviourRegistry& _mRegistry;
    Scheduler _mScheduler;
    Dispatcher _mDispatcher;
    std::unique_ptr<Element> _mSceneRoot;
    std::string _mSceneName;
    std::string _mPendingScene;
    std::vector<Ref<Element>> _mDestroyElements;
    std::vector<Ref<Behaviour>> _mDestroyBehaviours;
    std::vector<std::function<void()>> _mInput;
    std::vector<Ref<Behaviour>> _mUpdateList;
    double _mTime = 0;
    double _mDeltaTime = 0;
    uint64_t _mFrameCount = 0;
    bool _mInFrame = false;
    bool _mSceneStarted = false;
    std::optional<Vec2> _mPointer;
    bool _mBackKeyPressed = false;
    bool _mBackKeyDown = false;
    int _mErrorCount = 0;
    uint64_t _mPictureValue = 0;
    bool _mPictureChanged = true;
    double _mNextPictureChange = std::numeric_limits<double>::infinity();  // engine time
    bool _mBusy = false;       // this frame ran input, dispatched or delayed calls, destroys, a load
    bool _mWantsFrame = true;  // the next frame is due at once
    bool _mClockRead = false;
};

}  // namespace ui
