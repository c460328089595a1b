#pragma once
// Behaviours are the code attached to elements: screens, dialogs and widgets.
#include <functional>
#include <string>

#include "ui/Element.h"

namespace ui {

class Binder;

class Behaviour : public Component {
  public:
    const char* TypeName() const override { return "Behaviour"; }
    Behaviour* AsBehaviour() final { return this; }

    // Binds fields to elements and values by name; runs when the owning scene or template loads,
    // before Awake. A missing or mistyped element is reported by the binder.
    virtual void Bind(Binder&) {}
    // Life: Awake once when first active in the hierarchy; OnEnable/OnDisable as it becomes
    // active and enabled or stops being so; Start once before its first Update; Update every frame
    // while active and enabled; OnDestroy when it is freed.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    // The application gained or lost the input focus (posted by the platform backend). A window
    // without the focus may still be on screen, beside the one that has it.
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    // The application went out of sight (a hidden or minimised window, an app sent to the
    // background, a hidden page) or came back into it (posted by the platform backend).
    virtual void OnApplicationVisible(bool visible) { (void)visible; }

    bool enabled() const { return _mEnabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _mEnabled && element().ActiveInHierarchy(); }

    // Delayed calls keyed by (this behaviour, name). The same name may be pending several times;
    // CancelInvoke(name) cancels them all. None of them runs once the behaviour is destroyed.
    void Invoke(const std::string& name, double delaySeconds, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    Engine& engine() const { return *element().engine(); }
    // True once this behaviour or its element was asked to go.
    bool IsDestroying() const { return _mDestroyRequested || element().IsDestroying(); }

  private:
    friend class Engine;
    friend class Element;
    bool _mEnabled = true;
    bool _mAwoken = false;
    bool _mStarted = false;
    bool _mInEnabledState = false;  // OnEnable seen without a matching OnDisable
    bool _mDestroyRequested = false;
};

}  // namespace ui
