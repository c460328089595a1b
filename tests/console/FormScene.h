#pragma once
// The controller of the console's test form: a screen small enough to check every command
// against, with the same kinds of controls the real screens use.
#include <string>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "ui/Engine.h"
#include "ui/Registry.h"

namespace testforms {

class FormScene : public ui::Behaviour {
  public:
    // The language the form switches its placed texts to when it wakes.
    static inline std::string language = "English";

    void Bind(ui::Binder& b) override {
        b.Field("submitButton", submitButton);
        b.Field("copyButton", copyButton);
        b.Field("openButton", openButton);
        b.Field("nextButton", nextButton);
        b.Field("dialogButton", dialogButton);
        b.Field("dialogCloseButton", dialogCloseButton);
        b.Field("dialogBg", dialog);
        b.Field("nameInput", nameInput);
        b.Field("colorDropdown", colorDropdown);
        b.Field("volumeSlider", volumeSlider);
        b.Field("resultText", resultText);
        b.Field("chimeButton", chimeButton);
        b.Field("musicAudio", musicAudio);
        b.Field("chimeAudio", chimeAudio);
    }

    void Awake() override {
        engine().localization().Apply(element(), language);
        submitButton->onClick.AddListener([this] { resultText->text = "Hello, " + nameInput->text(); });
        copyButton->onClick.AddListener([this] { engine().platform().SetClipboard(nameInput->text()); });
        openButton->onClick.AddListener(
            [this] { engine().platform().OpenUrl("https://example.org/pay?x=1"); });
        nextButton->onClick.AddListener([this] { engine().LoadScene("Scenes/Next"); });
        dialogButton->onClick.AddListener([this] { dialog->SetActive(true); });
        dialogCloseButton->onClick.AddListener([this] { dialog->SetActive(false); });
        nameInput->onValueChanged.AddListener([this](const std::string&) { ++changes; });
        colorDropdown->onValueChanged.AddListener(
            [this](int v) { engine().Log("colour " + colorDropdown->options[static_cast<size_t>(v)]); });
        volumeSlider->onValueChanged.AddListener(
            [this](float v) { engine().Log("volume " + std::to_string(v)); });
        // The screen's music from the start; a tap plays one effect from a source and one at a point.
        musicAudio->Play();
        chimeButton->onClick.AddListener([this] {
            chimeAudio->Play();
            engine().audio().PlayClipAtPoint("tap", {0, 0, 0}, 1.0f);
        });
    }

    void Update() override {
        if (engine().BackKeyDown()) resultText->text = "back pressed";
    }

    ui::Ref<ui::Button> submitButton, copyButton, openButton, nextButton, dialogButton, dialogCloseButton,
        chimeButton;
    ui::Ref<ui::AudioSource> musicAudio, chimeAudio;
    ui::Ref<ui::Element> dialog;
    ui::Ref<ui::Input> nameInput;
    ui::Ref<ui::Dropdown> colorDropdown;
    ui::Ref<ui::Slider> volumeSlider;
    ui::Ref<ui::Text> resultText;
    int changes = 0;
};

// A scene that, like the real ones, wires its buttons in Start and writes its texts in Update.
class NextScene : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override {
        b.Field("wiredButton", wiredButton);
        b.Field("stateText", stateText);
    }

    void Start() override {
        wiredButton->onClick.AddListener([this] { stateText->text = "tapped"; });
    }

    void Update() override {
        // Writes on the first update only; writing on every frame would overwrite the "tapped"
        // that the button leaves.
        if (++updates == 1) stateText->text = "first frame";
    }

    ui::Ref<ui::Button> wiredButton;
    ui::Ref<ui::Text> stateText;
    int updates = 0;
};

// Returns a new registry by value, so each caller owns its own.
inline ui::BehaviourRegistry FormRegistry() {
    ui::BehaviourRegistry r;
    r.Register<FormScene>("FormScene");
    r.Register<NextScene>("NextScene");
    return r;
}

}  // namespace testforms
