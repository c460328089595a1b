/*
 * Fills the three kinds of row on the Aviator screen from values already decoded or, for past
 * bets, from the raw record. Bind connects controls and sprite names to their layout keys and has
 * to run first, because the filling methods write straight to those controls.
 */
#include "games/aviator/AviatorItems.h"

#include "core/LangSupport.h"
#include "games/aviator/AviatorPhase.h"
#include "games/aviator/AviatorScene.h"

namespace aviator {

void AviatorCoefficientItem::Bind(ui::Binder& b) {
    b.Field("backgroundImage", backgroundImage);
    b.Field("coefficientText", coefficientText);
    b.Value("xbg1", xbg1);
    b.Value("xbg2", xbg2);
    b.Value("xbg3", xbg3);
}

void AviatorCoefficientItem::SetCoefficient(float coefficient) {
    coefficientText->text = CoefficientLabel(coefficient);
    const std::string* backgrounds[] = {&xbg1, &xbg2, &xbg3};
    // The index must be 0, 1 or 2, as nothing checks it against the array.
    backgroundImage->sprite = *backgrounds[ResultBackgroundIndex(coefficient)];
}

void AviatorPlayerStatusItem::Bind(ui::Binder& b) {
    b.Field("backgroundImage", backgroundImage);
    b.Field("avatarImage", avatarImage);
    b.Field("nickNameText", nickNameText);
    b.Field("betAmountText", betAmountText);
    b.Field("multiValueText", multiValueText);
    b.Field("cashOutText", cashOutText);
    b.Value("noCashBgSprite", noCashBgSprite);
    b.Value("cashSuccessBgSprite", cashSuccessBgSprite);
    b.Value("avatarAtlas", avatarAtlas);
}

void AviatorPlayerStatusItem::Show(const PlayerStatus& model) {
    if (model.cashedOut) {
        backgroundImage->sprite = cashSuccessBgSprite;
        multiValueText->text = MultiplierText(model.coefficient);
        cashOutText->text = LangSupport::formatDecimal(model.cashAmount);
    } else {
        // ReadPlayers leaves the coefficient and cash amount empty for a player who has not cashed
        // out, so dashes stand in for them.
        backgroundImage->sprite = noCashBgSprite;
        multiValueText->text = "-";
        cashOutText->text = "-";
    }
    // The index is already text: "7" gives the sprite name "avatar7".
    avatarImage->sprite = "avatar" + model.avatarIndex;
    nickNameText->text = model.nickName;
    betAmountText->text = LangSupport::formatDecimal(model.betAmount);
}

void AviatorMyBetsItem::Bind(ui::Binder& b) {
    b.Field("backgroundImage", backgroundImage);
    b.Field("dateText", dateText);
    b.Field("betAmountText", betAmountText);
    b.Field("multiValueText", multiValueText);
    b.Field("cashOutText", cashOutText);
    b.Field("authInfoButton", authInfoButton);
    b.Value("noCashBgSprite", noCashBgSprite);
    b.Value("cashSuccessBgSprite", cashSuccessBgSprite);
}

void AviatorMyBetsItem::LoadData(const MessageDict& model) {
    // Decoding comes before any change, so a record that makes it throw leaves the labels and the
    // stored record as they were.
    MyBetRow row = ReadMyBetRow(model);
    _mData = model;
    dateText->text = row.date;
    betAmountText->text = LangSupport::formatDecimal(row.betAmount);
    multiValueText->text = row.multiValue;
    // For a bet that was not cashed out this passes "-", so formatDecimal has to accept text that
    // is not a number.
    cashOutText->text = LangSupport::formatDecimal(row.cashOut);
    backgroundImage->sprite = row.cashedOut ? cashSuccessBgSprite : noCashBgSprite;
}

void AviatorMyBetsItem::BindButtonClick(AviatorScene* obj) {
    _mScene = obj;
    // The listener reads the scene and record when clicked, not now, so a later LoadData on the
    // same row is picked up. It captures this and must not run after the row is gone.
    authInfoButton->onClick.AddListener([this] {
        if (_mScene) _mScene->AuthInfoButtonClick(_mData);
    });
}

}  // namespace aviator
