#pragma once
// What every screen does the same way: its texts in the chosen language, its music at the stored
// volume and its effects at theirs, a toast on its canvas, the way back to the lobby, the balance read
// again when the app comes back to the front. A screen
// derives from Screen<> (a REST screen) or puts it under its live base
// (core::LiveScreenOf<T, widgets::Screen<core::LiveScreen>>). A 401 needs nothing here: Net's
// failure step ends the session and loads the login screen, and leaving a live screen closes
// its socket.
#include <string>
#include <utility>
#include <vector>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace widgets {

// The pieces, for screen parts that are not screens (a dialog, a cell).
void ApplyChosenLanguage(ui::Behaviour& owner);
void PlayMusicAtStoredVolume(ui::Engine& engine, ui::AudioSource& music);
void SetEffectsVolume(ui::Engine& engine, const std::vector<ui::AudioSource*>& effects);
void ShowToastOn(ui::Element& canvas, const std::string& prefab, const std::string& text);
void LoadLobby(ui::Engine& engine);

template <class Base = ui::Behaviour>
class Screen : public Base {
  public:
    // Where the screen's toasts go, bound from the scene as "canvas" and "toastPrefab".
    ui::Ref<ui::Element> canvas;
    std::string toastPrefab;

    void ShowToast(const std::string& text) { ShowToastOn(*canvas, toastPrefab, text); }
    void LoadHome() { LoadLobby(this->engine()); }

    // A round may have settled or a deposit been paid while the app was away, so a screen that
    // shows the balance reads it again; a screen with its own way of catching up overrides this.
    void OnApplicationFocus(bool hasFocus) override {
        Base::OnApplicationFocus(hasFocus);
        if (hasFocus) ReloadUserBalance();
    }
    // Reads the player's balance and shows it; a screen without one shows nothing.
    virtual void ReloadUserBalance() {}

  protected:
    template <class... Args>
    explicit Screen(Args&&... args) : Base(std::forward<Args>(args)...) {}

    void BindToast(ui::Binder& b) {
        b.Field("canvas", canvas);
        b.Template("toastPrefab", toastPrefab);
    }
    void ApplyTexts() { ApplyChosenLanguage(*this); }
    void PlayMusic(ui::AudioSource& music) { PlayMusicAtStoredVolume(this->engine(), music); }
    void SetEffectsVolume(const std::vector<ui::AudioSource*>& effects) {
        widgets::SetEffectsVolume(this->engine(), effects);
    }
};

}  // namespace widgets
