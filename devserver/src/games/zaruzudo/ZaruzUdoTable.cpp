/*
 * Runs a Zaruz Udo table on the shared table engine, which takes its message codes, areas and
 * timings from one configuration. Each round's deal comes from the chosen outcomes when one is
 * queued for it, otherwise from a shuffled deck. DrawResult keeps that deal in _mDeal, and Judge
 * then works out stakes from it, so a round has to be drawn before it is judged. The operator's
 * form and QueueHands feed the same queue, and hands given in full go through the same rules as
 * dealt ones.
 */
#include "games/zaruzudo/ZaruzUdoTable.h"

#include <algorithm>
#include <cstdio>

#include "core/protocol/WsCommands.h"

namespace devserver::zaruzudo {

namespace {

// The order of `areas` fixes the indices used elsewhere: Judge reads stakes[0] as B, stakes[1] as
// R and stakes[2] as L. Reordering them here alone would pay the wrong bets.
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

// The suit goes out as a string and the rank as a number, the ace as 1: the king of suit 2 is
// {"t":"2","n":13}.
Json HandJson(const Hand& hand) {
    Json cards = Json::array();
    for (const Card& card : hand) cards.push_back({{"t", std::to_string(card.suit)}, {"n", card.rank}});
    return cards;
}

}  // namespace

ZaruzUdoTable::ZaruzUdoTable(Services& services) : TableEngine(services, Config()) {}

void ZaruzUdoTable::QueueHands(const Hand& black, const Hand& red) {
    // Qualified because the member Judge, which takes stakes, hides the free function here. Winner
    // and lucky hit are derived from the hands, so the queued choice can't contradict them.
    Deal deal = zaruzudo::Judge(black, red);
    Choice choice{deal.blackWin, deal.lucky, deal};
    _mChosen.Push(choice, Shown(choice));
}

Json ZaruzUdoTable::Shown(const Choice& choice) {
    Json shown = {{"winner", choice.blackWin ? "B" : "R"}};
    if (choice.lucky) shown["lucky"] = *choice.lucky;
    // Absent when the operator left it open, which differs from "no".
    if (choice.deal) {
        shown["black"] = HandJson(choice.deal->black);
        shown["red"] = HandJson(choice.deal->red);
    }
    return shown;
}

namespace {

const ChosenFields& ZaruzUdoFields() {
    // ChooseOutcome picks these fields by position, 0 to 3, so their order must stay.
    static const ChosenFields fields{
        {.key = "winner", .label = "Winner", .choices = {"B", "R"}},
        {.key = "lucky", .label = "Lucky hit", .choices = {"yes", "no"}, .required = false},
        {.key = "black",
         .label = "Black hand",
         .kind = ChosenField::Kind::Text,
         .text = "three cards rank/suit, such as 13/1 13/2 5/3; ranks 1 to 13, suits 1 to 4",
         .required = false,
         .placeholder = "13/1 13/2 5/3"},
        {.key = "red",
         .label = "Red hand",
         .kind = ChosenField::Kind::Text,
         .text = "three cards rank/suit, such as 13/1 13/2 5/3; ranks 1 to 13, suits 1 to 4",
         .required = false,
         .placeholder = "rank/suit x3"}};
    return fields;
}

// "13/1 13/2 5/3": three cards, rank/suit, apart by blanks or commas.
Hand HandField(const FormFields& fields, const ChosenField& field) {
    std::string text = GivenField(fields, field.key).value_or("");
    std::vector<Card> cards;
    std::size_t at = 0;
    // Reading goes on until a fourth card, so that too many cards fail the count below instead of
    // being cut to three.
    while (at < text.size() && cards.size() <= 3) {
        std::size_t end = text.find_first_of(" ,", at);
        std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // A comma followed by a blank gives an empty word between them.
        if (word.empty()) continue;
        Card card;
        char slash = 0, rest = 0;
        // The last %c catches trailing text: "13/1" converts three values, "13/1x" four and "13/"
        // two. A bad word sets the count to four, which also ends the loop.
        if (std::sscanf(word.c_str(), "%d%c%d%c", &card.rank, &slash, &card.suit, &rest) != 3 ||
            slash != '/' || card.rank < 1 || card.rank > 13 || card.suit < 1 || card.suit > 4)
            cards.resize(4);  // refused below
        else
            cards.push_back(card);
    }
    if (cards.size() != 3) RefuseField(field, text);
    return {cards[0], cards[1], cards[2]};
}

}  // namespace

Json ZaruzUdoTable::ChooseOutcome(const FormFields& fields, const ChosenFor& whose) {
    const ChosenFields& table = ZaruzUdoFields();
    Choice choice{ChoiceField(fields, table[0]) == "B", std::nullopt, std::nullopt};
    if (auto lucky = OptionalChoiceField(fields, table[1])) choice.lucky = *lucky == "yes";
    bool black = GivenField(fields, "black").has_value(), red = GivenField(fields, "red").has_value();
    if (black != red) Refuse("Give both hands (black and red) or neither");
    if (black) {
        Hand b = HandField(fields, table[2]), r = HandField(fields, table[3]);
        std::vector<std::pair<int, int>> seen;
        for (const Hand* hand : {&b, &r})
            for (const Card& card : *hand) seen.emplace_back(card.rank, card.suit);
        // Sorting puts equal cards side by side, where adjacent_find sees them, even when one is
        // in each hand.
        std::sort(seen.begin(), seen.end());
        if (std::adjacent_find(seen.begin(), seen.end()) != seen.end())
            Refuse("The hands hold the same card twice");
        // Black 13/1 13/2 5/3 against red 12/1 12/2 9/3 is a pair of kings over queens: B wins
        // with the lucky hit, so a form saying R or "no" is refused.
        Deal deal = zaruzudo::Judge(b, r);
        if (deal.blackWin != choice.blackWin)
            Refuse(std::string("These hands make ") + (deal.blackWin ? "B" : "R") + " the winner, not " +
                   (choice.blackWin ? "B" : "R"));
        if (choice.lucky && *choice.lucky != deal.lucky)
            Refuse(std::string("These hands ") + (deal.lucky ? "make" : "do not make") + " the lucky hit");
        choice.lucky = deal.lucky;
        choice.deal = deal;
    }
    Json shown = Shown(choice);
    _mChosen.Push(choice, shown, whose);
    if (auto listed = whose.Shown()) shown["for"] = *listed;
    return shown;
}

ChosenFields ZaruzUdoTable::ChosenOutcomeFields() const {
    return ZaruzUdoFields();
}

// Unless the operator chose the round, six cards off a shuffled deck.
Json ZaruzUdoTable::DrawResult() {
    if (std::optional<Choice> choice = _mChosen.Take(RealStakers())) {
        // Without hands, deals are redrawn until the winner fits, and the lucky hit too if it was
        // given.
        _mDeal = choice->deal ? *choice->deal : DealFor(choice->blackWin, choice->lucky, Random());
        MarkChosen(Shown(*choice));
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
    // Black winning on a pair of kings, with stakes 100, 50 and 10, gives 100 - 50 + 30 = 80.
    o.change = Change(_mDeal, {stakes[0], stakes[1], stakes[2]});
    // True when at least one staked area hit, even at a net loss: 10 on Black and 100 on Red when
    // Black wins changes the balance by -90 and still counts as a win.
    o.win = (_mDeal.blackWin ? stakes[0] : stakes[1]) > 0 || (_mDeal.lucky && stakes[2] > 0);
    return o;
}

}  // namespace devserver::zaruzudo
