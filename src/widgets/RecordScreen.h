#pragma once
// What the wallet and the promotion screen do alike around their tabbed record lists: the
// translated column texts, the tab look, the music on arrival and the way back home.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ui/Behaviour.h"
#include "ui/Controls.h"

namespace widgets {

// Three texts in the language current now.
std::array<std::string, 3> TranslatedTriple(const char* a, const char* b, const char* c);

// Puts the screen in the player's language and starts its music at the player's volume.
void StartRecordScreen(ui::Behaviour& screen, ui::AudioSource& bgmAudio);

// The selected tab wears `selectedImage`, the others `normalImage`.
void HighlightTab(const std::vector<ui::Ref<ui::Button>>& tabs, int selected, const std::string& normalImage,
                  const std::string& selectedImage);

// Plays the tap, then calls `loadHome` late enough for the tap to be heard.
void GoHomeAfterTap(ui::Behaviour& screen, const std::string& tapClip, std::function<void()> loadHome);

}  // namespace widgets
