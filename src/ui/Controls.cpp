/*
 * Holds the controls' state changes, the timing of animations and what each control contributes to
 * a picture hash. Value setters clamp or cut first and compare afterwards, so listeners hear only
 * of real changes. An animation keeps no frame counter: its progress or step is worked out from
 * the engine time and the moment it was switched on. Sound sources likewise keep no playing flag
 * and ask the engine's audio.
 */
#include "ui/Controls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/Engine.h"
#include "ui/Picture.h"

namespace ui {

namespace {

// Cuts UTF-8 text after `limit` code points.
std::string CutToCodePoints(const std::string& text, size_t limit) {
    if (limit == 0) return text;
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the others count. With limit 2,
        // "aéb" is cut at the byte where b starts, which keeps both bytes of é.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

}  // namespace

void Input::SetText(const std::string& text) {
    std::string cut = CutToCodePoints(text, characterLimit);
    // Compares after cutting, so text added beyond a full limit fires nothing.
    if (cut == _mText) return;
    _mText = std::move(cut);
    onValueChanged.Invoke(_mText);
}

void Input::SetTextWithoutNotify(const std::string& text) {
    _mText = CutToCodePoints(text, characterLimit);
}

void Dropdown::SetValue(int value) {
    int before = _mValue;
    SetValueWithoutNotify(value);
    // With three options and the last one selected, SetValue(9) clamps to 2 again and stays
    // silent.
    if (_mValue != before) onValueChanged.Invoke(_mValue);
}

void Dropdown::SetValueWithoutNotify(int value) {
    int last = static_cast<int>(options.size()) - 1;
    // An empty list makes `last` -1; raising it to 0 keeps the clamp's bounds in order, and the
    // value becomes 0.
    _mValue = std::clamp(value, 0, std::max(0, last));
}

// Resets the selection without firing onValueChanged.
void Dropdown::ClearOptions() {
    options.clear();
    _mValue = 0;
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
}

void Slider::SetValue(float value) {
    float before = _mValue;
    SetValueWithoutNotify(value);
    if (_mValue != before) onValueChanged.Invoke(_mValue);
}

void Slider::SetValueWithoutNotify(float value) {
    _mValue = std::clamp(value, 0.0f, 1.0f);
}

void Animator::SetEnabled(bool on) {
    // Only a change from off to on restarts the clock; switching on a running clip leaves its
    // progress alone.
    if (on && !enabled && element().engine()) enabledAt = element().engine()->Time();
    enabled = on;
}

bool Animator::Fades() const {
    return clip.find("fade") != std::string::npos;
}

bool Animator::Flips() const {
    return clip.find("flip") != std::string::npos;
}

bool Animator::Banner() const {
    return clip.find("banner") != std::string::npos;
}

bool Animator::Blinks() const {
    return clip.find("blink") != std::string::npos || clip.find("flash") != std::string::npos;
}

bool Animator::CountsDown() const {
    return clip.find("countdown") != std::string::npos;
}

// One-shot names are tested first, so a clip whose name contains both "banner" and "flash" plays
// once.
Animator::Motion Animator::Kind() const {
    if (Fades() || Flips() || Banner()) return Motion::Once;
    if (Blinks() || CountsDown()) return Motion::Stepped;
    return Motion::Continuous;
}

// Meaningful for one-shot clips only, as any other clip falls through to the banner's length. A
// fade switched on at 10 s stands at 0.4 at 10.1 s.
float Animator::Progress(double engineTime) const {
    double length = Fades() ? kFadeInSeconds : Flips() ? kFlipSeconds : kBannerSeconds;
    return static_cast<float>(std::clamp((engineTime - enabledAt) / length, 0.0, 1.0));
}

namespace {

double StepsPerSecond(const Animator& a) {
    return a.CountsDown() ? Animator::kCountdownStepsPerSecond : Animator::kBlinkStepsPerSecond;
}

// The steps a bar running down takes from full to empty; a blink never comes to rest.
long LastStep(const Animator& a) {
    if (!a.CountsDown()) return std::numeric_limits<long>::max();
    // A 2.5 second bar has 25 steps; a zero or negative length has none.
    return std::lround(std::max(0.0, a.seconds) * Animator::kCountdownStepsPerSecond);
}

}  // namespace

long Animator::Step(double engineTime) const {
    // A hair's allowance: a loop woken at the step's time must see the step.
    double steps = std::floor((engineTime - enabledAt) * StepsPerSecond(*this) + 1e-6);
    // Bounded while still a double, because casting an out-of-range double to an integer is
    // undefined. A time before enabledAt gives step 0.
    return std::clamp(static_cast<long>(std::max(0.0, std::min(steps, 1e15))), 0L, LastStep(*this));
}

double Animator::NextStepAt(double engineTime) const {
    long step = Step(engineTime);
    if (step >= LastStep(*this)) return std::numeric_limits<double>::infinity();
    // Counted from enabledAt rather than from the time passed in, so late wake-ups don't add up. A
    // blink switched on at 2 s and asked at 2.6 s is on step 2, with the next due at 2.75 s.
    return enabledAt + static_cast<double>(step + 1) / StepsPerSecond(*this);
}

float Animator::Remaining(double engineTime) const {
    long last = LastStep(*this);
    // Avoids dividing by zero and leaves a bar without a length full. A 2 second bar has 20 steps,
    // so after half a second it shows 1 - 5/20 = 0.75.
    if (last <= 0) return 1;
    return 1 - static_cast<float>(Step(engineTime)) / static_cast<float>(last);
}

// ---- what each control shows ----

void Image::AddToPicture(PictureHash& hash) const {
    hash.Add(sprite);
    hash.Add(color);
}

void Text::AddToPicture(PictureHash& hash) const {
    hash.Add(text);
    hash.Add(fontSize);
    hash.Add(color);
    hash.Add(align);
}

void Button::AddToPicture(PictureHash& hash) const {
    hash.Add(interactable);
}

void Input::AddToPicture(PictureHash& hash) const {
    hash.Add(interactable);
    hash.Add(_mText);
    hash.Add(placeholder);
    hash.Add(password);
    hash.Add(fontSize);
    hash.Add(textColor);
}

void Dropdown::AddToPicture(PictureHash& hash) const {
    hash.Add(interactable);
    hash.Add(_mValue);
    for (auto& o : options) hash.Add(o);
    hash.Add(static_cast<uint64_t>(options.size()));
}

void Slider::AddToPicture(PictureHash& hash) const {
    hash.Add(interactable);
    hash.Add(_mValue);
}

void ScrollList::AddToPicture(PictureHash& hash) const {
    hash.Add(verticalPosition);
    // Hashes which element is the content, by address, not what that element shows.
    hash.Add(static_cast<const void*>(content.get()));
}

void Animator::AddToPicture(PictureHash& hash) const {
    hash.Add(enabled);
    hash.Add(clip);
    hash.Add(enabledAt);
    hash.Add(seconds);
    // A clip that is off reports neither movement nor a next change.
    if (!enabled) return;
    switch (Kind()) {
        case Motion::Continuous:
            hash.Moving();
            return;
        case Motion::Once: {
            float progress = Progress(hash.time());
            hash.Add(progress);
            // Progress stays at exactly 1 from the end on, so the hashed value settles and
            // movement is no longer reported.
            if (progress < 1) hash.Moving();
            return;
        }
        case Motion::Stepped:
            hash.Add(static_cast<uint64_t>(Step(hash.time())));
            hash.ChangesAt(NextStepAt(hash.time()));
            return;
    }
}

void AudioSource::Play() {
    if (Engine* e = element().engine()) e->audio().Play(this, clip, volume, loop);
}

// The audio knows a source by its address, so a playing one must be stopped before that address
// goes stale. This reaches the engine through element(), which must still be valid here.
AudioSource::~AudioSource() {
    if (isPlaying()) Stop();
}

void AudioSource::SetVolume(float newVolume) {
    // Stored even when nothing is playing, so the next Play uses it.
    volume = newVolume;
    if (Engine* e = element().engine(); e && isPlaying()) e->audio().SetVolume(this, volume);
}

void AudioSource::Stop() {
    if (Engine* e = element().engine()) e->audio().Stop(this);
}

bool AudioSource::isPlaying() const {
    Engine* e = element().engine();
    return e && e->audio().IsPlaying(this);
}

// Ignores `interactable`: a disabled button still counts as a control and still catches touches.
bool IsInputControl(const Element& e) {
    return e.Get<Button>() || e.Get<Input>() || e.Get<Dropdown>() || e.Get<Slider>() || e.Get<ScrollList>();
}

bool CatchesTouch(const Element& e) {
    if (IsInputControl(e)) return true;
    auto* image = e.Get<Image>();
    return image && image->catchesTouch;
}

Element* ControlAt(Element* e) {
    for (; e; e = e->parent())
        if (IsInputControl(*e)) return e;
    return nullptr;
}

}  // namespace ui
