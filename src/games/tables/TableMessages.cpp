/*
 * Turns the tables' messages into plain structs, so that the scenes and TableBets need not look
 * into raw fields. Bad fields are reported by throwing md::FieldError, and a reader that throws
 * returns nothing, so a caller gets a whole result or none. The paths given to Within, such as
 * betInfos[2], name the nested place being read.
 */
#include "games/tables/TableMessages.h"

namespace tables {

std::string ReadResultPeriod(const MessageDict& data) {
    const MessageDict& info = ObjectField(data, "periodInfo");
    return Within("periodInfo", [&] { return ScalarText(info, "todayTimes"); });
}

// Seats missing from the desk are left out instead of returned empty, so each entry carries its
// seat index. With only the first and fourth seats present the indexes are 0 and 3.
std::vector<std::pair<size_t, SeatInfo>> ReadDesk(const MessageDict& data) {
    const MessageDict& desk = ObjectField(data, "desk");
    std::vector<std::pair<size_t, SeatInfo>> seats;
    for (size_t i = 0; i < kSeatKeys.size(); ++i) {
        if (!md::Has(desk, kSeatKeys[i])) continue;
        seats.emplace_back(i, Within(std::string("desk.") + kSeatKeys[i], [&] {
                               const MessageDict& seat = md::Object(desk, kSeatKeys[i]);
                               return SeatInfo{ScalarText(seat, "userId"), ScalarText(seat, "avatarIndex"),
                                               ScalarText(seat, "balance")};
                           }));
    }
    return seats;
}

BetResult ReadBetResult(const MessageDict& data) {
    BetResult r;
    r.period = md::AsText(md::Field(data, "period"));  // null before the first table info
    r.betResult = ScalarText(data, "betResult");
    r.oddNo = ScalarText(data, "oddNo");
    r.betPrice = md::Int(data, "betPrice");
    r.status = md::Bool(data, "status");
    // A missing msg and a null one both leave r.msg empty, and HandleBetResult then adds no reason
    // to its toast.
    if (md::Has(data, "msg") && !data["msg"].is_null()) r.msg = ScalarText(data, "msg");
    return r;
}

// One bad entry fails the whole list, so no bets are drawn from a message that was only partly
// readable.
std::vector<PlayerBet> ReadPlayerBets(const MessageDict& data) {
    const MessageDict& infos = md::Array(data, "betInfos");
    std::vector<PlayerBet> bets;
    bets.reserve(infos.size());
    for (size_t i = 0; i < infos.size(); ++i) {
        bets.push_back(Within("betInfos[" + std::to_string(i) + "]", [&] {
            const MessageDict& entry = infos[i];
            if (!entry.is_object()) throw md::FieldError("an entry is not an object");
            PlayerBet bet{
                ScalarText(entry, "userId"), ScalarText(entry, "type"), ScalarText(entry, "from"), {}};
            const MessageDict& chipInfo = md::Object(entry, "chipInfo");
            for (auto it = chipInfo.begin(); it != chipInfo.end(); ++it) {
                // The chip's value is the key and the count is what it maps to: {"50": 3} becomes
                // the pair (50, 3). The key is text, so it is wrapped in a MessageDict for AsInt
                // to convert.
                int64_t value = md::AsInt(MessageDict(it.key()), "chipInfo key " + it.key());
                int64_t count = md::AsInt(it.value(), "chipInfo." + it.key());
                bet.chips.emplace_back(value, count);
            }
            return bet;
        }));
    }
    return bets;
}

namespace {

PlayerResult ReadPlayerResult(const MessageDict& result, bool isMine) {
    PlayerResult r;
    // Kept as a flag so that no change can be told apart from a change of 0; null counts as no
    // change.
    r.hasChange = md::Has(result, "changeAmount") && !result["changeAmount"].is_null();
    if (r.hasChange) r.changeAmount = md::Decimal(result, "changeAmount");
    // The player's own win is always read; a seat's only when it has a change.
    if (isMine || r.hasChange) r.win = md::Bool(result, "win");
    // The player's own balance is required, while a seat may leave it out or send null.
    if (isMine)
        r.balance = ScalarText(result, "balance");
    else if (md::Has(result, "balance") && !result["balance"].is_null())
        r.balance = ScalarText(result, "balance");
    return r;
}

}  // namespace

ProfitLoss ReadProfitLoss(const MessageDict& data, bool withSeats) {
    ProfitLoss p;
    p.period = ReadResultPeriod(data);
    const MessageDict& mine = ObjectField(data, "mine");
    p.mine = Within("mine", [&] { return ReadPlayerResult(mine, true); });
    // Without seats their fields are not looked at, so such a message need not carry them, and
    // p.seats keeps its defaults.
    if (withSeats)
        for (size_t i = 0; i < kSeatKeys.size(); ++i) {
            const MessageDict& seat = ObjectField(data, kSeatKeys[i]);
            p.seats[i] = Within(kSeatKeys[i], [&] { return ReadPlayerResult(seat, false); });
        }
    return p;
}

SitDownResult ReadSitDownResult(const MessageDict& data) {
    SitDownResult r;
    r.success = md::Bool(data, "success");
    // The message is read only on failure, so a success may come without one.
    if (!r.success) r.msg = ScalarText(data, "msg");
    return r;
}

CardData ReadCard(const MessageDict& data, std::string_view key) {
    const MessageDict& card = ObjectField(data, key);
    return Within(std::string(key), [&] { return CardData{ScalarText(card, "t"), md::Int(card, "n")}; });
}

std::vector<std::string> ReadResultList(const MessageDict& data) {
    const MessageDict& results = md::Array(data, "results");
    std::vector<std::string> out;
    out.reserve(results.size());
    for (size_t i = 0; i < results.size(); ++i) {
        // Nulls and nested values throw instead of being skipped; skipping would shift the later
        // results to wrong positions.
        if (results[i].is_object() || results[i].is_array() || results[i].is_null())
            throw md::FieldError("field \"results[" + std::to_string(i) + "]\" is not a text");
        out.push_back(md::AsText(results[i]));
    }
    return out;
}

}  // namespace tables

namespace tables {

// An empty optional means the message says nothing about stakes; a list of zeros means the player
// has none. Amounts follow the order of keys, and ReplaceOwnStakes matches them to areas by
// position, so both orders must agree. With keys a, b and t, {"a": 50, "t": 10} gives 50, 0, 10.
std::optional<std::vector<int64_t>> ReadOwnStakes(const MessageDict& data,
                                                  const std::vector<std::string>& keys) {
    if (!md::Has(data, "mine")) return std::nullopt;
    const MessageDict& mine = ObjectField(data, "mine");
    return Within("mine", [&] {
        std::vector<int64_t> stakes(keys.size(), 0);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!md::Has(mine, keys[i])) continue;
            stakes[i] = md::Int(mine, keys[i]);
            // Far above any table's limit: the sum and its hundredths stay within range.
            constexpr int64_t kMaxStake = 1'000'000'000'000;
            // Both ends are allowed: 0 and exactly kMaxStake pass.
            if (stakes[i] < 0 || stakes[i] > kMaxStake)
                throw md::FieldError("field \"" + keys[i] + "\" is out of range");
        }
        return stakes;
    });
}

}  // namespace tables
