#pragma once
// The rows of the Aviator screen: a result of the strip, a player of the round, a past bet.
#include <string>

#include "core/MessageDict.h"
#include "games/aviator/AviatorMessages.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace aviator {

class AviatorScene;

class AviatorCoefficientItem : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void SetCoefficient(float coefficient);

    ui::Ref<ui::Image> backgroundImage;
    ui::Ref<ui::Text> coefficientText;
    std::string xbg1, xbg2, xbg3;
};

class AviatorPlayerStatusItem : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Show(const PlayerStatus& model);

    ui::Ref<ui::Image> backgroundImage;
    ui::Ref<ui::Image> avatarImage;
    ui::Ref<ui::Text> nickNameText, betAmountText, multiValueText, cashOutText;
    std::string noCashBgSprite, cashSuccessBgSprite;
    std::string avatarAtlas;
};

class AviatorMyBetsItem : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    // Throws md::FieldError for a record it cannot show.
    void LoadData(const MessageDict& model);
    void BindButtonClick(AviatorScene* obj);

    ui::Ref<ui::Image> backgroundImage;
    ui::Ref<ui::Text> dateText, betAmountText, multiValueText, cashOutText;
    ui::Ref<ui::Button> authInfoButton;
    std::string noCashBgSprite, cashSuccessBgSprite;

  private:
    ui::Ref<AviatorScene> _mScene;
    MessageDict _mData;
};

}  // namespace aviator
