#include "games/zaruzudo/ZaruzUdoTable.h"

#include "core/protocol/WsCommands.h"

namespace devserver::zaruzudo {

namespace {

table::TableConfig Config() {
    using S = WsServerMessageCmd;
    using C = WsClientMessageCmd;
    return {.game = Game::ZaruzUdo,
            .codes = {.tableInfo = S::ZaruzUdoTableInfo,
                      .seatChanged = S::ZaruzUdoSeatChanged,
                      .sitDownResult = S::ZaruzUdoSitDownResult,
                      .betResult = S::ZaruzUdoBetResult,
                      .playersBetInfo = S::ZaruzUdoPlayersBetInfo,
                      .lotteryResult = S::ZaruzUdoLotteryResult,
                      .profitLoss = S::ZaruzUdoProfitLossResult,
                      .resultList = S::ZaruzUdoLotteryResultList,
                      .bet = C::ZaruzUdoBet,
                      .sitDown = C::ZaruzUdoSitDown},
            .areas = {"B", "R", "L"},
            .totalKeys = {"a", "b", "t"},
            .firstBetSecond = 4,
            .lastBetSecond = 18,
            .resultSecond = 20,
            .settleSecond = 22,
            .resultListSecond = 22,
            .seats = true,
            .winType = "LHW",
            .loseType = "LHL",
            .simulatedAreaWeights = {4, 4, 2}};
}

Json HandJson(const Hand& hand) {
    Json cards = Json::array();
    for (const Card& card : hand) cards.push_back({{"t", std::to_string(card.suit)}, {"n", card.rank}});
    return cards;
}

}  // namespace

ZaruzUdoTable::ZaruzUdoTable(Services& services) : TableEngine(services, Config()) {}

void ZaruzUdoTable::QueueHands(const Hand& black, const Hand& red) {
    auto lock = LockTable();
    _mQueued.push_back(zaruzudo::Judge(black, red));
}

Json ZaruzUdoTable::DrawResult() {
    if (!_mQueued.empty()) {
        _mDeal = _mQueued.front();
        _mQueued.erase(_mQueued.begin());
    } else {
        _mDeal = DealRound(Random());
    }
    return Json{{"openResult",
                 {{"blackWin", _mDeal.blackWin},
                  {"triggerZaruzUdo", _mDeal.lucky},
                  {"cards1", HandJson(_mDeal.black)},
                  {"cards2", HandJson(_mDeal.red)}}}};
}

table::Outcome ZaruzUdoTable::Judge(const std::vector<Minor>& stakes) {
    table::Outcome o;
    o.change = Change(_mDeal, {stakes[0], stakes[1], stakes[2]});
    o.win = (_mDeal.blackWin ? stakes[0] : stakes[1]) > 0 || (_mDeal.lucky && stakes[2] > 0);
    return o;
}

}  // namespace devserver::zaruzudo
