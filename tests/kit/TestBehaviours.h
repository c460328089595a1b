/*
 * Gives engine tests two behaviours and a registry that knows them by name. Recorder logs its
 * lifecycle calls in order in `events` and only counts updates and destructions, while
 * WidgetBehaviour binds a single caption.
 */
#pragma once
// Small behaviours the engine tests load from tests/assets.
#include <string>
#include <vector>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "ui/Registry.h"

namespace testkit {

// Records its life and binds a few fields of each kind.
class Recorder : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override {
        b.Field("okButton", okButton);
        b.Field("label", label);
        b.Fields("slots", slots);
        b.Template("widgetPrefab", widgetPrefab);
    }
    void Awake() override { events.push_back("Awake"); }
    void OnEnable() override { events.push_back("OnEnable"); }
    void OnDisable() override { events.push_back("OnDisable"); }
    void Start() override { events.push_back("Start"); }
    void Update() override { ++updates; }
    // Counted through a pointer because the recorder itself may be gone when the test looks; a
    // test points `destroyed` at its own int first.
    void OnDestroy() override { (*destroyed)++; }
    void OnApplicationFocus(bool hasFocus) override { events.push_back(hasFocus ? "Focus" : "Blur"); }

    ui::Ref<ui::Button> okButton;
    ui::Ref<ui::Text> label;
    std::vector<ui::Ref<ui::Element>> slots;
    std::string widgetPrefab;
    std::vector<std::string> events;
    int updates = 0;
    // The default target, shared by the recorders that no test has redirected, so its count
    // belongs to none of them.
    static inline int sink = 0;
    int* destroyed = &sink;
};

class WidgetBehaviour : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override { b.Field("caption", caption); }
    ui::Ref<ui::Text> caption;
};

inline ui::BehaviourRegistry TestRegistry() {
    ui::BehaviourRegistry r;
    r.Register<Recorder>("Recorder");
    r.Register<WidgetBehaviour>("WidgetBehaviour");
    return r;
}

}  // namespace testkit
