#include "ui/Controls.h"

#include <algorithm>

#include "ui/Engine.h"
#include "ui/Picture.h"

namespace ui {

namespace {

// Cuts UTF-8 text after `limit` code points.
std::string CutToCodePoints(const std::string& text, size_t limit) {
    if (limit == 0) return text;
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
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
    if (_mValue != before) onValueChanged.Invoke(_mValue);
}

void Dropdown::SetValueWithoutNotify(int value) {
    int last = static_cast<int>(options.size()) - 1;
    _mValue = std::clamp(value, 0, std::max(0, last));
}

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
    if (on && !enabled && element().engine()) enabledAt = element().engine()->Time();
    enabled = on;
}

bool Animator::Fades() const {
    return clip.find("fade") != std::string::npos;
}

bool Animator::Flips() const {
    return clip.find("flip") != std::string::npos;
}

float Animator::Progress(double engineTime) const {
    double length = Fades() ? kFadeInSeconds : kFlipSeconds;
    return static_cast<float>(std::clamp((engineTime - enabledAt) / length, 0.0, 1.0));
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
    hash.Add(static_cast<const void*>(content.get()));
}

void Animator::AddToPicture(PictureHash& hash) const {
    hash.Add(enabled);
    hash.Add(clip);
    hash.Add(enabledAt);
    if (!enabled) return;
    if (!PlaysOnce()) {
        hash.Moving();
        return;
    }
    float progress = Progress(hash.time());
    hash.Add(progress);
    if (progress < 1) hash.Moving();
}

void AudioSource::Play() {
    if (Engine* e = element().engine()) e->audio().Play(this, clip, volume, loop);
}

AudioSource::~AudioSource() {
    if (isPlaying()) Stop();
}

void AudioSource::SetVolume(float newVolume) {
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
