/*
 * Sets up the brand table for the shared engine and supplies its draw and its judgement.
 * DrawResult takes the round's brand from the operator's queue or draws it by weight, and leaves
 * it in _mDrawn, which Judge and ResultEntry read, so it has to run before them. Inside, a brand
 * is its index in kBrands; keys and letters appear only in what goes out.
 */
#include "games/dodivuzez/DodivuZezTable.h"

#include "core/protocol/WsCommands.h"

namespace devserver::dodivuzez {

namespace {

table::TableConfig Config() {
    using S = WsServerMessageCmd;
    // No seats: the areas are the brands, added below.
    table::TableConfig config{.game = Game::DodivuZez,
                              .codes = {.tableInfo = S::DodivuZezTableInfo,
                                        .betResult = S::DodivuZezBetResult,
                                        .playersBetInfo = S::DodivuZezPlayersBetInfo,
                                        .lotteryResult = S::DodivuZezLotteryResult,
                                        .profitLoss = S::DodivuZezProfitLossResult,
                                        .resultList = S::DodivuZezLotteryResultList,
                                        .bet = WsClientMessageCmd::DodivuZezBet},
                              .firstBetSecond = 2,
                              .lastBetSecond = 13,
                              .resultSecond = 14,
                              .settleSecond = 15,
                              .resultListSecond = 28,
                              .winType = "LCW",
                              .loseType = "LCL"};
    // Areas are added in kBrands order, so an area's position is also its brand's index; Judge
    // depends on that.
    for (const Brand& brand : kBrands) {
        config.areas.push_back(brand.key);
        config.totalKeys.push_back(brand.key);
        // Simulated players like the red brands' steadier odds.
        config.simulatedAreaWeights.push_back(brand.multiple == 5 ? 3 : 1);
    }
    return config;
}

}  // namespace

DodivuZezTable::DodivuZezTable(Services& services) : TableEngine(services, Config()) {}

void DodivuZezTable::QueueBrand(int brand, const ChosenFor& whose) {
    _mChosen.Push(brand, Json{{"brand", kBrands[brand].key}}, whose);
}

namespace {

const ChosenFields& DodivuZezFields() {
    static const ChosenFields fields = [] {
        ChosenField brand{.key = "brand", .label = "Brand"};
        for (const Brand& each : kBrands) {
            brand.choices.push_back(each.key);
            brand.shown.push_back(std::string(each.key) + " (x" + std::to_string(each.multiple) + ")");
        }
        return ChosenFields{brand};
    }();
    return fields;
}

}  // namespace

Json DodivuZezTable::ChooseOutcome(const FormFields& fields, const ChosenFor& whose) {
    // BrandIndex gives -1 for a key outside kBrands, so the choices offered by DodivuZezFields
    // have to come from that same array.
    int brand = BrandIndex(ChoiceField(fields, DodivuZezFields()[0]));
    QueueBrand(brand, whose);
    return _mChosen.List().back();
}

ChosenFields DodivuZezTable::ChosenOutcomeFields() const {
    return DodivuZezFields();
}

Json DodivuZezTable::DrawResult() {
    if (std::optional<int> chosen = _mChosen.Take(RealStakers())) {
        _mDrawn = *chosen;
        MarkChosen(Json{{"brand", kBrands[_mDrawn].key}});
    } else {
        _mDrawn = Draw(Random());
    }
    return Json{{"result", kBrands[_mDrawn].key}};
}

table::Outcome DodivuZezTable::Judge(const std::vector<Minor>& stakes) {
    std::array<std::int64_t, 8> byBrand{};
    std::copy(stakes.begin(), stakes.end(), byBrand.begin());
    table::Outcome o;
    o.change = Change(_mDrawn, byBrand);
    // A stake on the drawn brand counts as a win even when the round costs the player: 100 on vw
    // and 500 on lam with vw drawn give 400 - 500 = -100, and win is true.
    o.win = byBrand[_mDrawn] > 0;
    return o;
}

}  // namespace devserver::dodivuzez
