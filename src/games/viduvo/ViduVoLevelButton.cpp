/*
 * Fills one level button from its server record and passes that record on when the button is
 * tapped. Bind has to run before LoadData, which needs the texts and pictures, and SetDelegate
 * before a tap can have an effect.
 */
#include "games/viduvo/ViduVoLevelButton.h"

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "games/viduvo/ViduVoScene.h"

namespace viduvo {

void ViduVoLevelButton::Bind(ui::Binder& b) {
    b.Field("titleText", titleText);
    b.Field("joinText", joinText);
    levelSprites.clear();
    for (int i = 1; i <= kLevelSprites; ++i) {
        std::string sprite;
        b.Value("level" + std::to_string(i), sprite);
        levelSprites.push_back(sprite);
    }
}

void ViduVoLevelButton::Start() {
    if (auto* button = element().Get<ui::Button>()) button->onClick.AddListener([this] { ButtonClick(); });
}

void ViduVoLevelButton::LoadData(const MessageDict& data) {
    // All fields are read before anything is changed, so a record that throws leaves the button as
    // it was.
    std::string title = md::Text(data, "title");
    int64_t join = md::AsInt(md::Field(data, "join_amount"), "join_amount");
    int64_t level = md::IntOr(data, "level", 0);
    _mData = data;
    if (auto* image = element().Get<ui::Image>()) image->sprite = getLevelSprite(level);
    titleText->text = LangSupport::GetText(title);
    joinText->text = LangSupport::GetText("Join: ") + std::to_string(join);
}

void ViduVoLevelButton::SetDelegate(ViduVoScene* target) {
    _mDelegate = target;
}

void ViduVoLevelButton::ButtonClick() {
    if (_mDelegate) _mDelegate->LevelButtonClick(_mData);
}

const std::string& ViduVoLevelButton::getLevelSprite(int64_t level) const {
    // Level 3 gives index 2, the sprite "level3"; 0, 7 or 12 give index 6, the last one.
    size_t index = level >= 1 && level < kLevelSprites ? static_cast<size_t>(level - 1) : kLevelSprites - 1;
    return levelSprites[index];
}

}  // namespace viduvo
