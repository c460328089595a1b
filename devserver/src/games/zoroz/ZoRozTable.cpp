/*
 * Runs the rounds of a card game with three betting areas by giving the shared table engine its
 * settings and the steps that differ here. Outcomes queued through QueueCards or ChooseOutcome
 * wait in _mChosen, and DrawResult looks there before dealing at random. DrawResult leaves the
 * result letter in _mOutcome, which Judge and ResultEntry read, so a round has to be drawn before
 * it is judged. OnSettled then books the players' changes against the banker's balance, which
 * AddTableInfo reports.
 */
#include "games/zoroz/ZoRozTable.h"

#include "core/protocol/WsCommands.h"

namespace devserver::zoroz {

namespace {

table::TableConfig Config() {
    using S = WsServerMessageCmd;
    using C = WsClientMessageCmd;
    // Areas, total keys, capacities and weights share one order: A, B, T. Judge and CanBetJson
    // index by it as 0, 1 and 2, so a reordering has to reach them too.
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
    // The result is computed from the ranks, so a pair queued here cannot contradict its letter.
    Choice choice{ZoRozDeal::ResultOf(andarRank, baharRank), std::pair(andarRank, baharRank)};
    _mChosen.Push(choice, Shown(choice));
}

Json ZoRozTable::Shown(const Choice& choice) {
    Json shown = {{"result", std::string(1, choice.result)}};
    if (choice.ranks) {
        shown["andar"] = choice.ranks->first;
        shown["bahar"] = choice.ranks->second;
    }
    return shown;
}

namespace {

// Built once on first use and returned by reference. ChooseOutcome picks fields by position
// (result, andar, bahar), so the order matters.
const ChosenFields& ZoRozFields() {
    static const ChosenFields fields{{.key = "result", .label = "Result", .choices = {"A", "B", "T"}},
                                     {.key = "andar",
                                      .label = "Andar card",
                                      .kind = ChosenField::Kind::Number,
                                      .min = 1,
                                      .max = 13,
                                      .required = false,
                                      .placeholder = "1-13"},
                                     {.key = "bahar",
                                      .label = "Bahar card",
                                      .kind = ChosenField::Kind::Number,
                                      .min = 1,
                                      .max = 13,
                                      .required = false,
                                      .placeholder = "1-13"}};
    return fields;
}

}  // namespace

Json ZoRozTable::ChooseOutcome(const FormFields& fields, const ChosenFor& whose) {
    // Each choice is a single letter, so its first character is the whole answer.
    Choice choice{ChoiceField(fields, ZoRozFields()[0])[0], std::nullopt};
    auto andar = OptionalIntField(fields, ZoRozFields()[1]),
         bahar = OptionalIntField(fields, ZoRozFields()[2]);
    // Past this check, a present andar means a present bahar, which the dereferences below rely
    // on.
    if (andar.has_value() != bahar.has_value()) Refuse("Give both cards (andar and bahar) or neither");
    if (andar) {
        char made = ZoRozDeal::ResultOf(*andar, *bahar);
        if (made != choice.result)
            Refuse("The cards " + std::to_string(*andar) + " and " + std::to_string(*bahar) + " make " +
                   std::string(1, made) + ", not " + std::string(1, choice.result));
        choice.ranks = std::pair(*andar, *bahar);
    }
    Json shown = Shown(choice);
    _mChosen.Push(choice, shown, whose);
    // Added after the push, so the queued description lacks "for" and only the reply carries it.
    if (auto listed = whose.Shown()) shown["for"] = *listed;
    return shown;
}

ChosenFields ZoRozTable::ChosenOutcomeFields() const {
    return ZoRozFields();
}

// Unless the operator chose the round, both cards come off one shuffled deck.
Json ZoRozTable::DrawResult() {
    std::optional<Choice> choice = _mChosen.Take(RealStakers());
    ZoRozDeal deal = choice ? DealFor(choice->result, choice->ranks, Random()) : DealCards(Random());
    if (choice) MarkChosen(Shown(*choice));
    // Read back from the dealt cards, so the letter that is judged matches the cards that are
    // sent.
    _mOutcome = std::string(1, deal.Result());
    return Json{{"result", _mOutcome},
                {"c1", {{"t", std::to_string(deal.andar.suit)}, {"n", deal.andar.rank}}},
                {"c2", {{"t", std::to_string(deal.bahar.suit)}, {"n", deal.bahar.rank}}}};
}

// The change is net of stakes: with 100 on A, 40 on B and 10 on T, a result of A gives 100 - 40 -
// 10 = 50, while T gives 8 * 10 = 80 and flags A and B as refunded.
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
        // Says only that the winning area held a stake: 10 on A and 50 on B with result A is a win
        // with a change of -40.
        o.win = s[won] > 0;
    }
    return o;
}

void ZoRozTable::OnSettled(const std::map<std::int64_t, table::Outcome>& outcomes) {
    // The banker mirrors the players: a change of 50 lowers the balance by 50, and -40 raises it
    // by 40.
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
    // Converts back to the units the limits are written in: 50'000 * kMinorPerUnit left is sent as
    // 50'000.
    auto units = [this](std::size_t area) { return CapacityLeft(area) / kMinorPerUnit; };
    return Json{{"t", units(2)}, {"a", units(0)}, {"b", units(1)}};
}

}  // namespace devserver::zoroz
