/*
 * Decodes Aviator socket messages and bet records into plain structs for the screen. Optional
 * texts and lists come back as empty optionals, while a field of the wrong type or range is
 * refused with md::FieldError where the checks here find one. Fields that have meaning in one
 * state only, such as cash-out amounts, are read only in that state, so they may be absent
 * otherwise. Amounts for display stay as text, and sums go through whole hundredths.
 */
#include "games/aviator/AviatorMessages.h"

#include <cmath>

#include "core/MessageDictHelpers.h"
#include "core/Utils.h"
#include "games/aviator/AviatorPhase.h"
#include "widgets/PlayerHeader.h"

namespace aviator {

namespace {

using md::ScalarText;

// Absent and null are treated alike; a present empty string is still a value.
std::optional<std::string> OptionalText(const MessageDict& data, const char* key) {
    if (!md::Has(data, key) || data[key].is_null()) return std::nullopt;
    return ScalarText(data, key);
}

// Refuses numeric strings such as "12". The result refers into the given data and must not outlive
// it.
const MessageDict& Number(const MessageDict& data, const char* key) {
    const MessageDict& value = md::Field(data, key);
    if (!value.is_number()) throw md::FieldError(std::string("field \"") + key + "\" is not a number");
    return value;
}

// A number's text as the server wrote it; a whole double keeps no ".0".
std::string NumberText(const MessageDict& data, const char* key) {
    return md::AsText(Number(data, key));
}

// Money summed in hundredths, so that 0.1 + 0.2 shows as 0.3.
std::int64_t Hundredths(double value) {
    // Rounding, not truncation: 1.15 * 100 is 114.99999999999999 in binary and must become 115,
    // not 114.
    return std::llround(value * 100);
}

std::string HundredthsText(std::int64_t hundredths) {
    return Utils::NumberText(static_cast<double>(hundredths) / 100);
}

}  // namespace

GroupInfo ReadGroupInfo(const MessageDict& data) {
    GroupInfo info;
    info.period = OptionalText(data, "period");
    // Without a period the other fields are not looked at and keep their defaults, so a message
    // lacking "status" is accepted here.
    if (!info.period) return info;
    info.serverSeed = OptionalText(data, "serverSeed");
    std::int64_t status = md::Int(data, "status");
    // Checked while still 64 bits wide, because the cast to int could otherwise turn a large value
    // into a different status.
    if (status < INT32_MIN || status > INT32_MAX) throw md::FieldError("field \"status\" is out of range");
    info.status = static_cast<int>(status);
    if (md::Has(data, "myBet") && !data["myBet"].is_null()) {
        const MessageDict& bet = md::ObjectField(data, "myBet");
        info.myBet = md::Within("myBet", [&] {
            std::optional<std::int64_t> stake = widgets::HundredthsOf(ScalarText(bet, "betAmount"));
            // An unreadable stake and one of zero or less are refused alike, so a MyBet from here
            // holds a positive number of hundredths.
            if (!stake || *stake <= 0) throw md::FieldError("field \"betAmount\" is not an amount");
            std::int64_t cashOut = md::Int(bet, "cashOut");
            if (cashOut != 0 && cashOut != 1) throw md::FieldError("field \"cashOut\" is not 0 or 1");
            return MyBet{*stake, cashOut == 1};
        });
    }
    return info;
}

Coefficient ReadCoefficient(const MessageDict& data) {
    Coefficient c;
    c.tag = OptionalText(data, "tag");
    c.text = NumberText(data, "coefficient");
    c.flyEnd = md::IntOr(data, "flyEnd", 0) == 1;
    return c;
}

std::optional<std::vector<double>> ReadResults(const MessageDict& data) {
    // A missing or non-array list gives no value, whereas an empty array gives an empty vector;
    // callers can tell the two apart.
    if (!md::Has(data, "results") || !data["results"].is_array()) return std::nullopt;
    std::vector<double> results;
    for (const MessageDict& value : data["results"]) results.push_back(md::AsDecimal(value, "results[]"));
    return results;
}

std::optional<std::vector<PlayerStatus>> ReadPlayers(const MessageDict& data) {
    if (!md::Has(data, "players") || !data["players"].is_array()) return std::nullopt;
    std::vector<PlayerStatus> players;
    std::size_t i = 0;
    for (const MessageDict& player : data["players"]) {
        // The counter supplies the entry's place for the label, starting at players[0]. An
        // exception from one entry abandons the whole list.
        players.push_back(md::Within("players[" + std::to_string(i++) + "]", [&] {
            PlayerStatus p;
            p.nickName = ScalarText(player, "nickName");
            p.avatarIndex = std::to_string(md::Int(player, "avatarIndex"));
            p.betAmount = ScalarText(player, "betAmount");
            p.cashedOut = md::Int(player, "cashOut") == 1;
            // Only a "cashOut" of exactly 1 counts, and only then are the two cash fields read.
            if (p.cashedOut) {
                p.coefficient = ScalarText(player, "coefficient");
                p.cashAmount = ScalarText(player, "cashAmount");
            }
            return p;
        }));
    }
    return players;
}

BetResult ReadBetResult(const MessageDict& data) {
    return BetResult{md::Bool(data, "status"), OptionalText(data, "msg")};
}

CashOutResult ReadCashOutResult(const MessageDict& data) {
    CashOutResult r;
    r.status = md::Bool(data, "status");
    r.msg = OptionalText(data, "msg");
    r.cashSuccess = md::IntOr(data, "cashSuccess", 0) == 1;
    // Both flags are needed before the amounts are read; a refused request, or one without a
    // successful cash-out, leaves them at their defaults.
    if (r.status && r.cashSuccess) {
        r.cashCoefficient = ScalarText(data, "cashCoefficient");
        r.cashAmount = ScalarText(data, "cashAmount");
    }
    return r;
}

MyBetRow ReadMyBetRow(const MessageDict& record) {
    MyBetRow row;
    row.period = md::Int(record, "period");
    row.date = RoundLocalTime(row.period, "%d/%m\n%H:%M:%S");
    // Read twice on purpose: as a double for the sum below and as text for the stake label.
    double delivery = md::AsDecimal(Number(record, "delivery"), "delivery");
    row.betAmount = NumberText(record, "delivery");
    std::string cash = ScalarText(record, "cash_result");
    // The text "none" marks a bet that was not cashed out. Its row shows the round's "open_result"
    // as multiplier, and "fee" and "change_amount" are not read.
    if (cash == "none") {
        row.multiValue = MultiplierText(ScalarText(record, "open_result"));
        row.cashOut = "-";
    } else {
        row.cashedOut = true;
        row.multiValue = MultiplierText(cash);
        double fee = md::AsDecimal(Number(record, "fee"), "fee");
        double change = md::AsDecimal(Number(record, "change_amount"), "change_amount");
        // Each part is rounded before adding. A delivery of 10, a fee of 0.3 and a change of 4.7
        // give 1000 + 30 + 470 = 1500 hundredths, which is 15.
        row.cashOut = HundredthsText(Hundredths(delivery) + Hundredths(fee) + Hundredths(change));
    }
    return row;
}

RoundDetail ReadRoundDetail(const MessageDict& entity) {
    RoundDetail d;
    d.result = md::AsDecimal(Number(entity, "result"), "result");
    d.resultText = NumberText(entity, "result");
    d.serverSeed = ScalarText(entity, "server_seed");
    for (int i = 0; i < 3; ++i) {
        // Field names count from 1 while the arrays count from 0: "player_seed1" goes to seeds[0]
        // and "player_seed3" to seeds[2].
        std::string n = std::to_string(i + 1);
        d.avatars[i] = std::to_string(md::Int(entity, "player_avatar" + n));
        d.nickNames[i] = ScalarText(entity, "player_nickname" + n);
        d.seeds[i] = ScalarText(entity, "player_seed" + n);
    }
    d.sha512hash = ScalarText(entity, "sha512hash");
    d.hex = ScalarText(entity, "hex");
    d.decimal = ScalarText(entity, "decimal");
    return d;
}

}  // namespace aviator
