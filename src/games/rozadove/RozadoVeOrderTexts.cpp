/*
 * Builds the texts of the bet dialog, the orders list and the order detail, and does the
 * arithmetic behind them: the all-in amount, the typed stake and the estimated profit. The bet
 * dialog's texts read the camel-case fields of the records made in RozadoVeMatches, while the
 * order texts read the server's own field names. Fields are read through OrderField or a guarded
 * equivalent, so an unreadable one gives empty text or no value instead of an exception.
 * DetailLine brings the order helpers together, choosing one by key.
 */
#include "games/rozadove/RozadoVeOrderTexts.h"

#include <charconv>
#include <cmath>

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/Utils.h"
#include "games/rozadove/RozadoVeMatches.h"

namespace rozadove {

namespace {

// In seconds; it keeps the multiplication by 1000 in OrderTimeText inside int64_t.
constexpr int64_t kLatestTimestamp = 100'000'000'000;

std::string T(const char* text) {
    return LangSupport::GetText(text);
}

// Missing, null and unreadable all come back as no value, which keeps them apart from a real 0.
std::optional<double> Number(const MessageDict& record, const char* key) {
    try {
        if (!md::Has(record, key) || record[key].is_null()) return std::nullopt;
        return md::Decimal(record, key);
    } catch (const md::FieldError&) {
        return std::nullopt;
    }
}

// Amounts follow the market's decimal separator.
std::string AmountText(const MessageDict& order, const char* key) {
    return LangSupport::formatDecimal(OrderField(order, key));
}

}  // namespace

// ---- the bet dialog ----

std::string KickOffText(const MessageDict& matchInfo) {
    return T("Kick-off") + ": <color=#03A9F4>" + OrderField(matchInfo, "kickOffTime") + "</color>";
}

std::string MatchTitleText(const MessageDict& matchInfo) {
    return "<color=#4CAF50>[" + OrderField(matchInfo, "stageName") + "]</color> <color=#FFAB40>" +
           OrderField(matchInfo, "homeName") + " [" + T("Home") + "]</color> vs <color=#78909C>" +
           OrderField(matchInfo, "clientName") + "</color>";
}

std::string ScoreLineText(const MessageDict& option) {
    // Reads timeType, option and profit, the fields that OptionRecords writes.
    return "<size=30><color=#F44336>" + T("Against") + "</color></size> " + T("this match") +
           " <color=#4DD0E1>" + TimeTypeText(OrderField(option, "timeType")) + " " +
           OrderField(option, "option") + "</color>  " + T("Estimate profit") + ": <color=#FFAB40>" +
           LangSupport::formatDecimal(OrderField(option, "profit")) + "%</color>";
}

// Rounds to a whole amount, with halves going to the even neighbour: "2.5" gives 2 and "3.5" gives
// 4. No value comes back when the balance is not a plain number.
std::optional<int64_t> AllInAmount(const std::string& storedBalance) {
    std::string text = LangSupport::formatToStandardDecimal(storedBalance);
    double balance = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), balance);
    // The end pointer must reach the end of the text, or "12abc" would pass as 12. from_chars also
    // accepts "inf" and "nan", hence the finite test. Up to 9e15, below 2^53, a double holds every
    // whole number exactly and the cast to int64_t cannot overflow.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(balance) ||
        std::fabs(balance) > 9e15)
        return std::nullopt;
    // The default rounding mode takes halves to the even neighbour.
    return static_cast<int64_t>(std::nearbyint(balance));
}

std::string AmountFieldText(int64_t amount) {
    // Zero leaves the field empty, and SubmitAmount reads an empty field as no amount.
    return amount == 0 ? "" : std::to_string(amount);
}

// Takes the whole text or nothing: "12.5", " 12" and "+12" are refused, as from_chars skips no
// spaces and takes no plus sign. Above 2147483647 it reports a range error, which also gives no
// value.
std::optional<int32_t> SubmitAmount(const std::string& typed) {
    int32_t amount = 0;
    auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), amount);
    if (typed.empty() || ec != std::errc() || end != typed.data() + typed.size()) return std::nullopt;
    return amount;
}

// ---- the orders ----

std::string TimeTypeText(const std::string& selectType) {
    // Everything but "FT" reads as half time, a missing type included.
    return T(selectType == "FT" ? "Full Time" : "Half Time");
}

std::string OrderTimeText(const MessageDict& order, const char* key) {
    try {
        if (!md::Has(order, key) || order[key].is_null()) return "";
        int64_t seconds = md::Int(order, key);
        // The range is checked in seconds, before the conversion to milliseconds could overflow.
        if (seconds < -kLatestTimestamp || seconds > kLatestTimestamp) return "";
        return Utils::FormatDateFromMilliseconds(seconds * 1000);
    } catch (const md::FieldError&) {
        return "";
    }
}

std::string OrderField(const MessageDict& order, const char* key) {
    try {
        return order.is_object() ? md::TextOr(order, key, "") : "";
    } catch (const md::FieldError&) {
        return "";
    }
}

std::string OrderMatchText(const MessageDict& order) {
    return "<color=#FFAB40>" + OrderField(order, "home_name") + "</color> vs <color=#78909C>" +
           OrderField(order, "away_name") + "</color>";
}

std::string OrderSelectScoreText(const MessageDict& order) {
    return "<size=18>" + TimeTypeText(OrderField(order, "select_type")) + "</size>\n" +
           OrderField(order, "select_score");
}

std::string OrderResultText(const MessageDict& order) {
    std::string status = OrderField(order, "status");
    // Waiting and invalid orders return before change_amount is read, so they show no amount. Of
    // the rest only "S" is a success, and any other status, even an empty one, reads as a failure.
    // The plus sign is added here, while a failure shows the amount with whatever sign it came
    // with.
    if (status == "W") return "<color=#FFA726>" + T("Wait") + "</color>";
    if (status == "C") return "<color=#757575>" + T("Invalid") + "</color>";
    std::string change = AmountText(order, "change_amount");
    if (status == "S") return "<color=#00E676>" + T("Success") + ": +" + change + "</color>";
    return "<color=#FF5252>" + T("Fail") + ": " + change + "</color>";
}

double EstimatedProfit(double rate, double amount) {
    double exact = rate * amount * 0.95 * 0.01 * 100;
    if (!std::isfinite(exact)) return 0;
    // The product carries the binary error of its factors: 13.6 on 1000 comes out just below
    // 12920 hundredths. A nudge far smaller than the factors' own decimals keeps the cut on the
    // amount the player reads, without ever lifting a true fraction to the next hundredth.
    double nudge = std::fabs(exact) * 1e-13 + 1e-9;
    // The nudge takes the sign of the product and trunc cuts towards zero, so negative amounts
    // mirror positive ones.
    return std::trunc(exact + std::copysign(nudge, exact)) / 100;
}

// Needs both the rate and the stake; if either is missing the line stays empty rather than showing
// a profit of 0.
std::string EstimatedProfitText(const MessageDict& order) {
    auto rate = Number(order, "select_profit");
    auto amount = Number(order, "delivery");
    if (!rate || !amount) return "";
    return LangSupport::formatDecimal(Utils::NumberText(*rate)) + "% (" +
           LangSupport::formatDecimal(Utils::NumberText(EstimatedProfit(*rate, *amount))) + ")";
}

// Paired by position with kDetailKeys, which the detail dialog walks with the same index. A line
// added, removed or moved here needs the same change there.
const std::array<const char*, kDetailLines> kDetailLabels{
    "Match ID",        "Match Start Date", "League",        "Home Team",   "Client Team", "Amount",
    "Estimate profit", "Select Time",      "Against Score", "Match Score", "Result",      "Create Time"};
// Keys starting with two underscores are not order fields; DetailLine computes their values from
// other fields.
const std::array<const char*, kDetailLines> kDetailKeys{
    "match_id", "__start_time",  "stage_name",   "home_name",     "away_name", "delivery",
    "__profit", "__select_time", "select_score", "__match_score", "__result",  "__create_time"};

std::pair<std::string, std::string> DetailLine(const MessageDict& order, const std::string& key,
                                               const std::string& label) {
    if (key == "__start_time") return {label, OrderTimeText(order, "start_timestamp")};
    if (key == "__create_time") return {label, OrderTimeText(order, "create_timestamp")};
    if (key == "__profit") return {label, EstimatedProfitText(order)};
    if (key == "__select_time") return {label, TimeTypeText(OrderField(order, "select_type"))};
    if (key == "__result") return {label, OrderResultText(order)};
    // The passed label is dropped here, because the caption depends on which half of the bet the
    // order was for.
    if (key == "__match_score")
        return {T(OrderField(order, "select_type") == "FT" ? "Full Time Score" : "Half Time Score"),
                OrderField(order, "open_score")};
    // A real field, but an amount, so it has to be caught before the plain lookup below to get the
    // market's decimal separator.
    if (key == "delivery") return {label, AmountText(order, "delivery")};
    return {label, OrderField(order, key.c_str())};
}

}  // namespace rozadove
