/*
 * Carries out the steps screens and their parts share, reading language and volumes afresh at each
 * call, so a later change of setting needs another call.
 */
#include "widgets/Screen.h"

#include "core/NetConfig.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "ui/Engine.h"

namespace widgets {

void ApplyChosenLanguage(ui::Behaviour& owner) {
    owner.engine().localization().Apply(owner.element(), Net::_currentLanguage);
}

void PlayMusicAtStoredVolume(ui::Engine& engine, ui::AudioSource& music) {
    music.volume = static_cast<float>(engine.settings().GetFloat(Keys::BgmVolume));
    music.Play();
}

void SetEffectsVolume(ui::Engine& engine, const std::vector<ui::AudioSource*>& effects) {
    float volume = static_cast<float>(engine.settings().GetFloat(Keys::SfxVolume));
    // The pointers are used unchecked, so the list must hold no null.
    for (ui::AudioSource* effect : effects) effect->volume = volume;
}

void ShowToastOn(ui::Element& canvas, const std::string& prefab, const std::string& text) {
    core::Toast::ShowIn(canvas, prefab, text);
}

void LoadLobby(ui::Engine& engine) {
    // The scene path of the lobby is kept here for the callers of LoadLobby.
    engine.LoadScene("Scenes/Home");
}

}  // namespace widgets
