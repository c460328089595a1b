#include "games/zoroz/ZoRozTable.h"

#include "core/protocol/WsCommands.h"

namespace devserver::zoroz {

namespace {

table::TableConfig Config() {
    using S = WsServerMessageCmd;
    using C = WsClientMessageCmd;
    return {.game = Game::ZoRoz,
            .codes = {.tableInfo = S::ZoRozTableInfo,
                      .seatChanged = S::ZoRozSeatChanged,
                      .sitDownResult = S::ZoRozSitDownResult,
                      .betResult = S::ZoRozBetResult,
                      .playersBetInfo = S::ZoRozPlayersBetInfo,
                      .lotteryResult = S::ZoRozLotteryResult,
                      .profitLoss = S::ZoRozProfitLossResult,
                      .resultList = S::ZoRozLotteryResultList,
                      .bet = C::ZoRozBet,
                      .sitDown = C::ZoRozSitDown},
            .areas = {"A", "B", "T"},
            .totalKeys = {"a", "b", "t"},
            .firstBetSecond = 4,
            .lastBetSecond = 18,
            .resultSecond = 20,
            .settleSecond = 22,
            .resultListSecond = 22,
            .seats = true,
            .capacity = {200'000 * kMinorPerUnit, 200'000 * kMinorPerUnit, 50'000 * kMinorPerUnit},
            .winType = "ABFW",
            .loseType = "ABFL",
            .simulatedAreaWeights = {4, 4, 2}};  // the tie is rarer
}

}  // namespace

ZoRozTable::ZoRozTable(Services& services) : TableEngine(services, Config()) {}

void ZoRozTable::QueueCards(int andarRank, int baharRank) {
    auto lock = LockTable();
    _mQueuedCards.emplace_back(andarRank, baharRank);
}

// Both cards come off one shuffled deck, so the same card never shows on both sides; a tie
// (equal ranks) comes in 3 rounds of 51.
Json ZoRozTable::DrawResult() {
    std::uniform_int_distribution<int> first(0, 51), second(0, 50);
    int c1 = first(Random()), c2 = second(Random());
    if (c2 >= c1) ++c2;  // the second card is one of the 51 left
    int a = c1 % 13 + 1, b = c2 % 13 + 1, suitA = c1 / 13 + 1, suitB = c2 / 13 + 1;
    if (!_mQueuedCards.empty()) {
        std::tie(a, b) = _mQueuedCards.front();
        _mQueuedCards.erase(_mQueuedCards.begin());
        if (a == b && suitA == suitB) suitB = suitB % 4 + 1;
    }
    _mOutcome = std::string(1, a > b ? 'A' : a < b ? 'B' : 'T');
    return Json{{"result", _mOutcome},
                {"c1", {{"t", std::to_string(suitA)}, {"n", a}}},
                {"c2", {{"t", std::to_string(suitB)}, {"n", b}}}};
}

table::Outcome ZoRozTable::Judge(const std::vector<Minor>& s) {
    table::Outcome o;
    if (_mOutcome == "T") {
        // The tie pays 8:1; Andar and Bahar stakes go back.
        o.change = 8 * s[2];
        o.win = s[2] > 0;
        o.refundA = s[0] > 0;
        o.refundB = s[1] > 0;
    } else {
        int won = _mOutcome == "A" ? 0 : 1;
        o.change = s[won] - s[1 - won] - s[2];
        o.win = s[won] > 0;
    }
    return o;
}

void ZoRozTable::OnSettled(const std::map<std::int64_t, table::Outcome>& outcomes) {
    for (auto& [userId, o] : outcomes) _mBankerBalance -= o.change;
}

void ZoRozTable::AddTableInfo(Json& info) {
    info["banker"] = {{"nickName", "House"}, {"balance", MoneyJson(_mBankerBalance)}};
    info["canBet"] = CanBetJson();
}

void ZoRozTable::AddPlayersBetInfo(Json& info) {
    info["canBet"] = CanBetJson();
}

Json ZoRozTable::CanBetJson() const {
    auto units = [this](std::size_t area) { return CapacityLeft(area) / kMinorPerUnit; };
    return Json{{"t", units(2)}, {"a", units(0)}, {"b", units(1)}};
}

}  // namespace devserver::zoroz
