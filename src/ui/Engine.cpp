/*
 * Builds element trees from parsed assets, wakes and tears down their behaviours, and runs the
 * frames that drive them. Build makes a whole tree before binding its behaviours; only then does
 * OnActivationChanged wake it. RunFrame takes input, the back key, posted jobs, updates, delayed
 * calls, destroys and a pending scene change in that order, then fingerprints the picture. From
 * that, the scheduler and the clock watch, _mWantsFrame and IdleSeconds tell the loop how long it
 * may sleep.
 */
#include "ui/Engine.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "ui/Picture.h"

namespace ui {

namespace {

using Made = std::vector<std::pair<Behaviour*, const ParsedBehaviour*>>;

// The callback runs while the component list is being walked, so it must not attach or detach
// components on this same element.
template <class F>
void ForEachBehaviour(Element& e, F&& f) {
    for (auto& c : e.components())
        if (auto* b = c->AsBehaviour()) f(*b);
}

}  // namespace

Engine::Engine(Services services, std::string assetFolder, const BehaviourRegistry& registry)
    : _mClockWatch(services.clock),
      _mSoundWatch(*this, services.audio),
      _mServices(services),
      _mAssets(assetFolder),
      _mLocalization(assetFolder + "/i18n"),
      _mRegistry(registry) {
    // The watches were built from the constructor's parameter, so they hold the real services and
    // do not forward to themselves. An absent service stays null.
    if (_mServices.clock) _mServices.clock = &_mClockWatch;
    if (_mServices.audio) _mServices.audio = &_mSoundWatch;
}

Engine::~Engine() {
    CloseScene();
}

void Engine::CloseScene() {
    // OnDestroy runs while the tree is still whole; only then is it freed.
    if (_mSceneRoot) CallOnDestroy(*_mSceneRoot);
    _mSceneRoot.reset();
    _mDestroyElements.clear();
    _mDestroyBehaviours.clear();
    _mSceneName.clear();
    _mSceneStarted = false;
}

void Engine::Log(const std::string& line) const {
    Log(LogLevel::info, line);
}

void Engine::Log(LogLevel level, const std::string& line) const {
    if (_mServices.log) _mServices.log->Write(level, line);
}

void Engine::SoundWatch::Note(const std::string& clip, bool music, float volume) {
    // One sound is added per call, so testing for equality is enough to keep the list at its
    // limit. The oldest entry goes and is counted in dropped.
    if (played.size() == kPlayedSoundsKept) {
        played.pop_front();
        ++dropped;
    }
    played.push_back({clip, music, volume, owner._mTime});
}

Engine::PlayedSounds Engine::TakePlayedSounds() {
    PlayedSounds out{{_mSoundWatch.played.begin(), _mSoundWatch.played.end()}, _mSoundWatch.dropped};
    _mSoundWatch.played.clear();
    _mSoundWatch.dropped = 0;
    return out;
}

// An exception ends only the call that threw it: it is counted and logged, and the caller carries
// on with the next behaviour, job or event.
void Engine::Guarded(const std::string& what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        ++_mErrorCount;
        Log(LogLevel::error, "Error in " + what + ": " + e.what());
    } catch (...) {
        ++_mErrorCount;
        Log(LogLevel::error, "Error in " + what + ": unknown exception");
    }
}

// ---- building ----

void Engine::BuildInto(Element& element, const ParsedNode& spec, Made& made) {
    element.localPosition = spec.position;
    element.size = spec.size;
    element.anchorMin = spec.anchorMin;
    element.anchorMax = spec.anchorMax;
    element.scale = spec.scale;
    // Set directly rather than through SetActive, so that nothing is notified while the tree is
    // half built and unbound.
    element._mActiveSelf = spec.active;
    const std::string& type = spec.type;
    if (type == "Text") {
        auto* t = element.Add<Text>();
        t->text = spec.text.value_or("");
        t->fontSize = spec.fontSize;
        // textColor wins over color; with neither, the label keeps the default of Text.
        if (spec.textColor)
            t->color = *spec.textColor;
        else if (spec.color)
            t->color = *spec.color;
        t->align = spec.align;
    } else if (spec.sprite || spec.color || type == "Image" || type == "Button" || type == "Input" ||
               type == "Dropdown") {
        // Buttons, inputs and dropdowns get an Image even when the layout names no sprite or
        // colour; Button::Graphic looks for it here.
        auto* img = element.Add<Image>();
        img->sprite = spec.sprite.value_or("");
        if (spec.color) img->color = *spec.color;
    }
    if (type == "Button") {
        auto* button = element.Add<Button>();
        button->interactable = spec.interactable;
        button->backKey = spec.backKey;
        // The caption is a child stretched over the button by its anchors. It is added before the
        // children of the layout, so Label() finds it first and they are drawn above it.
        if (spec.text) {
            Element* label = element.AddChild("Text");
            label->anchorMin = {0, 0};
            label->anchorMax = {1, 1};
            auto* t = label->Add<Text>();
            t->text = *spec.text;
            t->fontSize = spec.fontSize;
            if (spec.textColor) t->color = *spec.textColor;
            t->align = spec.align;
        }
    } else if (type == "Input") {
        auto* in = element.Add<Input>();
        in->interactable = spec.interactable;
        in->placeholder = spec.placeholder;
        in->password = spec.password;
        // A negative limit becomes 0, which means no limit; cast straight to size_t it would be a
        // huge number.
        in->characterLimit = static_cast<size_t>(std::max(0, spec.characterLimit));
        in->fontSize = spec.fontSize;
        if (spec.textColor) in->textColor = *spec.textColor;
        in->SetTextWithoutNotify(spec.text.value_or(""));
    } else if (type == "Dropdown") {
        auto* d = element.Add<Dropdown>();
        d->interactable = spec.interactable;
        d->options = spec.options;
        d->SetValueWithoutNotify(static_cast<int>(spec.value));
    } else if (type == "Slider") {
        auto* s = element.Add<Slider>();
        s->interactable = spec.interactable;
        s->SetValueWithoutNotify(static_cast<float>(spec.value));
    } else if (type == "ScrollList") {
        element.Add<ScrollList>();
    }
    if (spec.animator) {
        auto* a = element.Add<Animator>();
        a->clip = *spec.animator;
        a->enabled = spec.animatorEnabled;
        a->seconds = spec.animatorSeconds;
    }
    if (spec.audio) {
        auto* a = element.Add<AudioSource>();
        a->clip = spec.audio->clip;
        a->volume = spec.audio->volume;
        a->loop = spec.audio->loop;
        a->playOnAwake = spec.audio->playOnAwake;
    }
    // Children are built before this element's own behaviours are made, so `made` lists
    // descendants first and BindAll binds them in that order.
    for (auto& childSpec : spec.children) BuildInto(*element.AddChild(childSpec.name), childSpec, made);
    if (auto* scroll = element.Get<ScrollList>()) {
        Element* content = nullptr;
        // The last direct child named "content" is taken, else the first child; a list without
        // children is left with null.
        for (auto& c : element.children())
            if (c->name == "content") content = c.get();
        if (!content && !element.children().empty()) content = element.children().front().get();
        scroll->content = content;
    }
    for (auto& b : spec.behaviours) {
        auto behaviour = _mRegistry.Create(b.className);
        if (!behaviour) {
            // PathFromRoot starts at the root's child, so the root itself is reported by its name.
            std::string where = element.parent() ? element.PathFromRoot() : element.name;
            throw AssetError("element '" + where + "': unknown behaviour class '" + b.className + "'");
        }
        // Both pointers must stay good until BindAll: the behaviour keeps its address when its
        // unique_ptr moves into the element, and the spec belongs to the parsed asset.
        made.emplace_back(behaviour.get(), &b);
        element.AttachComponent(std::move(behaviour));
    }
}

// Runs once the whole tree exists, so a behaviour can bind to an element built after its own.
// Errors of all behaviours are gathered into one exception, one per line, so a single load shows
// every broken field.
void Engine::BindAll(Element& scope, const std::string& assetName, const Made& made) {
    std::string errors;
    for (auto& [behaviour, spec] : made) {
        Binder binder(scope, *spec, assetName, _mAssets);
        behaviour->Bind(binder);
        for (auto& e : binder.errors()) errors += (errors.empty() ? "" : "\n") + e;
    }
    if (!errors.empty()) throw AssetError(errors);
}

std::unique_ptr<Element> Engine::Build(const ParsedAsset& asset) {
    auto root = std::make_unique<Element>(asset.root.name, this);
    Made made;
    try {
        BuildInto(*root, asset.root, made);
    } catch (const AssetError& e) {
        std::string what = e.what();
        // Puts the asset in front unless the message already starts with it, giving for example
        // "Scenes/Login: element 'x': unknown behaviour class 'Y'".
        if (what.rfind(asset.name, 0) != 0) what = asset.name + ": " + what;
        throw AssetError(what);
    }
    BindAll(*root, asset.name, made);
    return root;
}

void Engine::WakeTree(Element& root) {
    if (root.ActiveInHierarchy()) OnActivationChanged(root, true);
}

// ---- drawing order and the back key ----

namespace {
void WalkDrawn(Element& e, std::vector<Element*>& out, std::vector<Element*>& top, bool inTop) {
    // Returning here drops the whole subtree, so activeSelf is enough and the parents need no
    // second look.
    if (!e.activeSelf() || e.IsDestroying()) return;
    // The subtree moves to the top list. inTop keeps a nested onTop element in its place there,
    // and stops this call from repeating itself on the same element for ever.
    if (e.onTop && !inTop) return WalkDrawn(e, top, top, true);
    out.push_back(&e);
    for (auto& child : e.children()) WalkDrawn(*child, out, top, inTop);
}
}  // namespace

std::vector<Element*> Engine::DrawingOrder() const {
    std::vector<Element*> out, top;
    if (_mSceneRoot) WalkDrawn(*_mSceneRoot, out, top, false);
    out.insert(out.end(), top.begin(), top.end());
    return out;
}

void Engine::PressBackKeyButton() {
    std::vector<Element*> drawn = DrawingOrder();
    // Backwards through the drawing order is top-most first, so a dialog's button is met before
    // that of the screen beneath. Only one button is pressed.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        auto* button = (*it)->Get<Button>();
        if (!button || !button->backKey || !button->interactable) continue;
        Guarded("back key " + (*it)->name, [&] { button->onClick.Invoke(); });
        return;
    }
    // No button took the key: the flag stays up for the rest of this frame, and the next RunFrame
    // clears it.
    _mBackKeyDown = true;
}

// ---- activation ----

void Engine::OnActivationChanged(Element& element, bool nowActive) {
    // A parent coming up does not wake a child that is switched off itself.
    if (!element.activeSelf() && nowActive) return;
    // Starts the half second that TakesTapAt checks: a button shown under the pointer at 10.0
    // refuses taps until 10.5.
    if (nowActive && _mPointer)
        if (auto* button = element.Get<Button>(); button && element.WorldRect().Contains(*_mPointer))
            button->ShownUnderPointer(_mTime);
    ForEachBehaviour(element, [&](Behaviour& b) {
        if (nowActive) {
            // Awake comes once, even for a disabled behaviour. The flag is set first, so a
            // throwing Awake is not run again.
            if (!b._mAwoken) {
                b._mAwoken = true;
                Guarded("Awake", [&] { b.Awake(); });
            }
            // Read afresh after Awake, which may have disabled the behaviour, hidden the element
            // or already caused OnEnable; _mInEnabledState keeps OnEnable and OnDisable in pairs.
            if (b._mEnabled && !b._mInEnabledState && element.ActiveInHierarchy()) {
                b._mInEnabledState = true;
                Guarded("OnEnable", [&] { b.OnEnable(); });
            }
        } else if (b._mInEnabledState) {
            b._mInEnabledState = false;
            Guarded("OnDisable", [&] { b.OnDisable(); });
        }
    });
    // Walk a snapshot: a handler may add children.
    std::vector<Ref<Element>> children;
    for (auto& c : element.children()) children.emplace_back(c.get());
    // A child may have been freed by a handler, or the state flipped back meanwhile; neither is
    // told. Children switched off themselves see no change.
    for (auto& c : children)
        if (c && c->activeSelf() && c->ActiveInHierarchy() == nowActive) OnActivationChanged(*c, nowActive);
}

void Engine::OnEnabledChanged(Behaviour& b) {
    // Nothing is lost by returning: OnActivationChanged reads the enabled flag when the element
    // becomes active.
    if (!b._mAwoken || !b.element().ActiveInHierarchy()) return;
    if (b._mEnabled && !b._mInEnabledState) {
        b._mInEnabledState = true;
        Guarded("OnEnable", [&] { b.OnEnable(); });
    } else if (!b._mEnabled && b._mInEnabledState) {
        b._mInEnabledState = false;
        Guarded("OnDisable", [&] { b.OnDisable(); });
    }
}

// ---- scenes and templates ----

void Engine::LoadScene(const std::string& name) {
    // Switching at once would free behaviours whose code is still running. Only the name is kept,
    // so the last request in a frame wins. Outside a frame a load error reaches the caller; a
    // deferred one is logged by RunFrame.
    if (_mInFrame) {
        _mPendingScene = name;
        return;
    }
    SwitchScene(name);
}

void Engine::SwitchScene(const std::string& name) {
    // Built before the old scene is touched, so a load that throws leaves the old one running.
    auto fresh = Build(_mAssets.Get(name));
    // The root has no parent to be placed in, so the file's placement is replaced by the canvas:
    // centre (640, 360) for 1280 x 720.
    fresh->localPosition = {kCanvasWidth / 2, kCanvasHeight / 2, 0};
    fresh->size = {kCanvasWidth, kCanvasHeight};
    if (_mSceneRoot) {
        CallOnDestroy(*_mSceneRoot);
        _mSceneRoot.reset();
    }
    // Drops requests aimed at the old tree, including those its OnDestroy handlers have just made.
    _mDestroyElements.clear();
    _mDestroyBehaviours.clear();
    _mSceneRoot = std::move(fresh);
    _mSceneName = name;
    _mSceneStarted = false;
    // Last, so that Awake and OnEnable already find the new scene and its name in place.
    WakeTree(*_mSceneRoot);
}

Element* Engine::Instantiate(const std::string& templateName, Element* parent) {
    if (!parent) throw AssetError(templateName + ": no parent to instantiate into");
    // Bound before it is attached, so the template's names are looked up within the template and
    // not in the parent's tree.
    auto built = Build(_mAssets.Get(templateName));
    Element* raw = built.get();
    built->_mParent = parent;
    parent->_mChildren.push_back(std::move(built));
    // Awake and OnEnable run before this returns; Start waits for an update pass, which is the
    // next frame's when called from Update.
    if (raw->ActiveInHierarchy()) OnActivationChanged(*raw, true);
    return raw;
}

// ---- destroying ----

void Engine::Destroy(Element* element) {
    if (!element || element->IsDestroying()) return;
    if (element == _mSceneRoot.get()) return;  // a scene goes only by loading another
    // Hides the element and lets OnDisable run now; OnDestroy and the freeing wait for
    // FlushDestroys.
    element->SetActive(false);
    std::function<void(Element&)> mark = [&](Element& e) {
        e._mDestroying = true;
        for (auto& c : e.children()) mark(*c);
    };
    // The whole subtree is marked, so delayed calls of behaviours below do nothing and a later
    // Destroy on a descendant returns early.
    mark(*element);
    _mDestroyElements.emplace_back(element);
}

void Engine::Destroy(Behaviour* behaviour) {
    if (!behaviour || behaviour->_mDestroyRequested) return;
    behaviour->_mDestroyRequested = true;
    behaviour->SetEnabled(false);
    _mDestroyBehaviours.emplace_back(behaviour);
}

void Engine::CallOnDestroy(Element& element) {
    // Children hear OnDestroy before their parents. A behaviour that never awoke hears nothing.
    for (auto& c : element.children()) CallOnDestroy(*c);
    ForEachBehaviour(element, [&](Behaviour& b) {
        if (b._mAwoken) Guarded("OnDestroy", [&] { b.OnDestroy(); });
    });
}

void Engine::FreeElement(Element* element) {
    CallOnDestroy(*element);
    Element* parent = element->parent();
    if (!parent) return;
    std::erase_if(parent->_mChildren, [&](auto& c) { return c.get() == element; });
}

void Engine::FlushDestroys() {
    // OnDestroy may ask for more destroys: keep going until none are left.
    while (!_mDestroyElements.empty() || !_mDestroyBehaviours.empty()) {
        // Moved into locals because handlers may add to the member lists during the loops.
        // Behaviours go first: one destroyed along with its element is detached by then and does
        // not hear OnDestroy twice.
        auto elements = std::move(_mDestroyElements);
        auto behaviours = std::move(_mDestroyBehaviours);
        _mDestroyElements.clear();
        _mDestroyBehaviours.clear();
        for (auto& b : behaviours) {
            if (!b) continue;
            Behaviour* raw = b.get();
            if (raw->_mAwoken) Guarded("OnDestroy", [&] { raw->OnDestroy(); });
            raw->element().DetachComponent(raw);  // frees it
        }
        // A ref is null when its element has already gone, say with an ancestor freed earlier in
        // this list.
        for (auto& e : elements)
            if (e) FreeElement(e.get());
    }
}

// ---- the frame ----

void Engine::PostInput(std::function<void()> event) {
    // Takes no lock, unlike Dispatcher::Post, so it belongs to the thread that runs the frames.
    _mInput.push_back(std::move(event));
}

void Engine::PostApplicationFocus(bool hasFocus) {
    PostToStarted("OnApplicationFocus", [hasFocus](Behaviour& b) { b.OnApplicationFocus(hasFocus); });
}

void Engine::PostApplicationVisible(bool visible) {
    PostToStarted("OnApplicationVisible", [visible](Behaviour& b) { b.OnApplicationVisible(visible); });
}

void Engine::PostToStarted(const char* what, std::function<void(Behaviour&)> call) {
    // Queued as input so the handlers run inside a frame, where LoadScene is deferred. `what` is
    // kept as a bare pointer and must outlive the queue, as a string literal does.
    PostInput([this, what, call = std::move(call)] {
        std::vector<Ref<Behaviour>> all;
        if (_mSceneRoot) CollectBehaviours(*_mSceneRoot, all);
        for (auto& ref : all) {
            Behaviour* b = ref.get();
            if (!b || !b->_mStarted || !b->IsActiveAndEnabled() || b->IsDestroying()) continue;
            Guarded(what, [&] { call(*b); });
        }
    });
}

void Engine::CollectBehaviours(Element& element, std::vector<Ref<Behaviour>>& out) {
    if (!element.activeSelf()) return;
    ForEachBehaviour(element, [&](Behaviour& b) { out.emplace_back(&b); });
    for (auto& c : element.children()) CollectBehaviours(*c, out);
}

void Engine::RunFrame(double deltaSeconds) {
    _mInFrame = true;
    _mDeltaTime = deltaSeconds;
    _mTime += deltaSeconds;
    ++_mFrameCount;
    // Taken and cleared up front, so a press noted while this frame runs counts for the next.
    bool back = _mBackKeyPressed;
    _mBackKeyPressed = false;
    _mBackKeyDown = false;

    _mBusy = !_mSceneStarted;
    _mClockWatch.read.store(false, std::memory_order_relaxed);

    // Events posted by these handlers land in the emptied queue and wait for the next frame;
    // IdleSeconds returns 0 for them.
    auto input = std::move(_mInput);
    _mInput.clear();
    for (auto& event : input) Guarded("input", event);
    _mBusy = _mBusy || !input.empty();
    if (back) PressBackKeyButton();

    if (_mDispatcher.Drain([this](const std::function<void()>& job) { Guarded("dispatched call", job); }))
        _mBusy = true;

    // Collected after input and jobs, so what they created is updated this frame, while behaviours
    // created by an Update wait for the next.
    _mUpdateList.clear();
    if (_mSceneRoot) CollectBehaviours(*_mSceneRoot, _mUpdateList);
    for (auto& ref : _mUpdateList) {
        Behaviour* b = ref.get();
        if (!b || !b->_mAwoken || !b->IsActiveAndEnabled() || b->IsDestroying()) continue;
        if (!b->_mStarted) {
            b->_mStarted = true;
            Guarded("Start", [&] { b->Start(); });
            // Start may have disabled or hidden the behaviour, in which case it gets no Update.
            if (!ref || !b->IsActiveAndEnabled()) continue;
        }
        Guarded("Update", [&] { b->Update(); });
    }

    if (_mScheduler.RunDue(_mTime, [this](const std::string& name, const std::function<void()>& call) {
            Guarded("delayed call " + name, call);
        }))
        _mBusy = true;

    if (!_mDestroyElements.empty() || !_mDestroyBehaviours.empty()) _mBusy = true;
    FlushDestroys();
    // Must come before the pending load: SwitchScene sets it back to false, which makes sure the
    // new scene gets its first frame without a sleep.
    _mSceneStarted = true;
    if (!_mPendingScene.empty()) {
        _mBusy = true;
        // Taken out before switching, so a LoadScene called from the new scene's Awake is kept for
        // the end of the next frame.
        std::string name = std::move(_mPendingScene);
        _mPendingScene.clear();
        try {
            SwitchScene(name);
        } catch (const std::exception& e) {
            ++_mErrorCount;
            Log(LogLevel::error, std::string("Error loading scene: ") + e.what());
        }
    }
    _mInFrame = false;
    _mClockRead = _mClockWatch.read.load(std::memory_order_relaxed);
    TakePicture();
    _mWantsFrame = _mBusy || _mPictureChanged || !_mSceneStarted;
}

// ---- running frames only when there is something to do ----

void Engine::TakePicture() {
    PictureHash hash(_mTime);
    if (_mSceneRoot) AddTree(*_mSceneRoot, hash);
    // Something moving counts as a change even when two fingerprints happen to match.
    _mPictureChanged = hash.value() != _mPictureValue || hash.moving();
    _mPictureValue = hash.value();
    _mNextPictureChange = hash.nextChange();
}

void Engine::KeepRunning() {
    _mBusy = true;
    // Inside a frame _mBusy is enough, since RunFrame folds it into _mWantsFrame at the end.
    // Outside, the next RunFrame would reset _mBusy before anyone read it.
    if (!_mInFrame) _mWantsFrame = true;
}

void Engine::RunFrameAfter(double elapsed, double frameSeconds) {
    elapsed = std::max(0.0, elapsed);
    // Time slept through moves the engine clock but is not handed to Update as one long step:
    // after 5 s with a frame of 0.02 s, the clock jumps 4.98 and the frame gets 0.02. When a frame
    // was wanted, a longer gap is cut to kLongestFrame instead.
    if (!_mWantsFrame) {
        double idle = std::max(0.0, elapsed - frameSeconds);
        _mTime += idle;
        elapsed -= idle;
    }
    RunFrame(std::min(elapsed, kLongestFrame));
}

double Engine::IdleSeconds() {
    if (_mWantsFrame || !_mInput.empty() || _mDispatcher.PendingCount() > 0 || !_mPendingScene.empty())
        return 0;
    // At time 12.0, with a call due at 12.4 and a clip's step at 12.1, the wait is 0.1; something
    // overdue gives 0.
    double wait = std::max(0.0, std::min(_mScheduler.NextDue(), _mNextPictureChange) - _mTime);
    // Only when the last frame read the clock. The inner clock is asked directly, so this read
    // does not count as one.
    if (_mClockRead && _mClockWatch.inner) {
        // One millisecond past the second, so that the frame reads the new one.
        int64_t ms = _mClockWatch.inner->UnixMillis();
        // 5250 ms gives 1000 - 250 + 1 = 751, waking at 6001. The second modulo keeps the
        // remainder positive for times before 1970: -250 becomes 750 and gives 251.
        int64_t toNext = 1000 - ((ms % 1000) + 1000) % 1000 + 1;
        wait = std::min(wait, static_cast<double>(toNext) / 1000.0);
    }
    return wait;
}

}  // namespace ui
