#pragma once
// One level on the ViduVo level screen: its picture, title and stake; a tap chooses it.
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace viduvo {

class ViduVoScene;

class ViduVoLevelButton : public ui::Behaviour {
  public:
    static constexpr int kLevelSprites = 7;

    void Bind(ui::Binder& b) override;
    void Start() override;

    // Throws md::FieldError when the record lacks what the button shows.
    void LoadData(const MessageDict& data);
    void SetDelegate(ViduVoScene* target);
    void ButtonClick();
    // Levels 1 to 6 have their own picture; any other level the seventh.
    const std::string& getLevelSprite(int64_t level) const;

    ui::Ref<ui::Text> titleText, joinText;
    std::vector<std::string> levelSprites;  // level1 ... level7

  private:
    MessageDict _mData;
    ui::Ref<ViduVoScene> _mDelegate;
};

}  // namespace viduvo
