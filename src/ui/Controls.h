#pragma once
// The built-in controls. Each is a component on an element; a layout names which one an element
// carries by its "type".
#include <string>
#include <vector>

#include "ui/Element.h"
#include "ui/Event.h"
#include "ui/Object.h"
#include "ui/Vec.h"

namespace ui {

class Image : public Component {
  public:
    const char* TypeName() const override { return "Image"; }
    void AddToPicture(PictureHash& hash) const override;
    std::string sprite;
    Color color;
    // False for a picture that lets touches through to what lies below it (a toast).
    bool catchesTouch = true;
};

// A text label. Markup (<color=...>, <size=N>, <b>) is kept in `text` as written; the drawing
// backend interprets it.
class Text : public Component {
  public:
    const char* TypeName() const override { return "Text"; }
    void AddToPicture(PictureHash& hash) const override;
    std::string text;
    int fontSize = 24;
    Color color{0.1f, 0.1f, 0.1f, 1};
    std::string align = "center";  // left, center, right
};

class Button : public Component {
  public:
    // A button that comes up where the player is already pointing would otherwise take a tap
    // meant for what was there a moment ago (a late CASH OUT landing on the next round's bet).
    static constexpr double kAppearedUnderPointerSeconds = 0.5;

    const char* TypeName() const override { return "Button"; }
    void AddToPicture(PictureHash& hash) const override;
    bool interactable = true;
    // The back key presses the top-most showing button so marked: a dialog's close button, or
    // the screen's own way back when no dialog is open.
    bool backKey = false;
    Event<> onClick;
    // The button's caption and background, if it has them.
    Text* Label() const { return element().GetInChildren<Text>(); }
    Image* Graphic() const { return element().Get<Image>(); }

    // False for half a second of engine time after the button was shown under the pointer.
    bool TakesTapAt(double engineTime) const {
        return engineTime - _mShownUnderPointerAt >= kAppearedUnderPointerSeconds;
    }
    void ShownUnderPointer(double engineTime) { _mShownUnderPointerAt = engineTime; }

  private:
    double _mShownUnderPointerAt = -kAppearedUnderPointerSeconds;
};

// What a touch can land on: a control, or a picture that catches touches (a dialog's backdrop
// keeps touches from what lies below it); labels let touches through to what they sit on.
bool IsInputControl(const Element& e);
bool CatchesTouch(const Element& e);
// The control an element belongs to: itself or its nearest ancestor that is a control.
Element* ControlAt(Element* e);

class Input : public Component {
  public:
    const char* TypeName() const override { return "Input"; }
    void AddToPicture(PictureHash& hash) const override;
    bool interactable = true;
    std::string placeholder;
    bool password = false;
    size_t characterLimit = 0;  // 0: no limit, counted in code points
    int fontSize = 24;
    Color textColor{0.1f, 0.1f, 0.1f, 1};
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return _mText; }
    // Replaces the text (cut to the limit) and fires onValueChanged when it changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);

  private:
    std::string _mText;
};

class Dropdown : public Component {
  public:
    const char* TypeName() const override { return "Dropdown"; }
    void AddToPicture(PictureHash& hash) const override;
    bool interactable = true;
    std::vector<std::string> options;
    Event<int> onValueChanged;

    int value() const { return _mValue; }
    // Selects an option (clamped into range) and fires onValueChanged when the value changed.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& more);

  private:
    int _mValue = 0;
};

class Slider : public Component {
  public:
    const char* TypeName() const override { return "Slider"; }
    void AddToPicture(PictureHash& hash) const override;
    bool interactable = true;
    Event<float> onValueChanged;

    float value() const { return _mValue; }
    void SetValue(float value);  // clamped to 0..1; fires onValueChanged when it changed
    void SetValueWithoutNotify(float value);

  private:
    float _mValue = 0;
};

class ScrollList : public Component {
  public:
    const char* TypeName() const override { return "ScrollList"; }
    void AddToPicture(PictureHash& hash) const override;
    Ref<Element> content;
    float verticalPosition = 1;  // 1 is the top, 0 the bottom
};

// An element's animation player; the code only switches it on and off. `clip` tells a drawing
// backend what to show. A clip shown once (a fade, a card's flip, a banner coming up) plays once
// and then stays still. A clip that only says that time runs (a blink, a bar running down) moves
// in steps, a few a second, so that a screen showing nothing else costs a few pictures a second
// rather than one every display frame. The rest (a pulse, a spin) move every frame while on.
class Animator : public Component {
  public:
    enum class Motion { Once, Stepped, Continuous };

    const char* TypeName() const override { return "Animator"; }
    void AddToPicture(PictureHash& hash) const override;
    bool enabled = false;
    std::string clip = "pulse";
    double enabledAt = 0;  // engine time when last switched on
    // How long a bar running down ("countdown") takes to empty; 0 leaves it full.
    double seconds = 0;
    void SetEnabled(bool on);

    static constexpr double kFadeInSeconds = 0.25;
    static constexpr double kFlipSeconds = 0.4;
    static constexpr double kBannerSeconds = 0.3;
    // A blink shows and dims four times a second; a bar running down moves ten times a second,
    // about two pixels a step on a table's bar, which reads as smooth.
    static constexpr double kBlinkStepsPerSecond = 4;
    static constexpr double kCountdownStepsPerSecond = 10;

    bool Fades() const;
    bool Flips() const;
    bool Banner() const;
    bool Blinks() const;
    bool CountsDown() const;
    Motion Kind() const;
    bool PlaysOnce() const { return Kind() == Motion::Once; }
    // How far a one-shot clip has come at an engine time, 0 to 1.
    float Progress(double engineTime) const;
    // The step a stepped clip shows at an engine time, and the engine time of the step after it
    // (infinity once the clip has come to rest).
    long Step(double engineTime) const;
    double NextStepAt(double engineTime) const;
    // What is left of a bar running down, 1 to 0, in whole steps.
    float Remaining(double engineTime) const;
};

class AudioSource : public Component {
  public:
    const char* TypeName() const override { return "AudioSource"; }
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    ~AudioSource() override;  // a source stops when its element goes (with its scene, say)
    void Play();
    void Stop();
    // Changes the volume, of the sound playing now too.
    void SetVolume(float newVolume);
    bool isPlaying() const;
};

}  // namespace ui
