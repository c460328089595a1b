/*
 * Gives tabbed record screens their shared start, tab look and way home, taking the screen's state
 * as arguments and keeping none.
 */
#include "widgets/RecordScreen.h"

#include "core/LangSupport.h"
#include "core/NetConfig.h"
#include "core/SettingsKeys.h"
#include "core/Utils.h"
#include "ui/Engine.h"
#include "widgets/Navigation.h"

namespace widgets {

namespace {}  // namespace

std::array<std::string, 3> TranslatedTriple(const char* a, const char* b, const char* c) {
    // Looked up at the time of the call, so a caller that keeps the texts must ask again after a
    // language change.
    return {LangSupport::GetText(a), LangSupport::GetText(b), LangSupport::GetText(c)};
}

void StartRecordScreen(ui::Behaviour& screen, ui::AudioSource& bgmAudio) {
    screen.engine().localization().Apply(screen.element(), Net::_currentLanguage);
    // Set before Play, so the music does not start at another volume.
    bgmAudio.volume = static_cast<float>(screen.engine().settings().GetFloat(Keys::BgmVolume));
    bgmAudio.Play();
}

void HighlightTab(const std::vector<ui::Ref<ui::Button>>& tabs, int selected, const std::string& normalImage,
                  const std::string& selectedImage) {
    // An index outside the list, such as -1, leaves every tab normal; a tab without a graphic is
    // skipped.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (ui::Image* look = tabs[i]->Graphic())
            look->sprite = static_cast<int>(i) == selected ? selectedImage : normalImage;
}

void GoHomeAfterTap(ui::Behaviour& screen, const std::string& tapClip, std::function<void()> loadHome) {
    Utils::PlayEffectSound(tapClip, {0, 0, 0});
    screen.Invoke("LoadHome", widgets::kNavigationDelaySeconds, std::move(loadHome));
}

}  // namespace widgets
