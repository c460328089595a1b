/*
 * Turns an order record into the coloured texts of the order list and the detail dialog. The
 * functions keep no state: FieldText reads a field leniently, and the status codes W, S and F
 * decide which texts are built on top of it. Missing or mistyped fields mostly end as empty text,
 * so one bad field does not cost the whole row.
 */
#include "games/zaziz/ZazIzOrderTexts.h"

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/Utils.h"

namespace zaziz {

namespace {

// Each opening tag here needs kEnd after the text, or the colour runs on into what follows.
constexpr const char* kWon = "<color=#00E676>";
constexpr const char* kLost = "<color=#FF5252>";
constexpr const char* kEnd = "</color>";

std::string Amount(const MessageDict& order) {
    return LangSupport::formatDecimal(FieldText(order, "amount"));
}

// A waiting order gives empty text here, which never shows because OrderDetailRows leaves the
// status row out for it.
std::string StatusText(const std::string& status) {
    if (status == "S") return kWon + LangSupport::GetText("Success") + kEnd;
    if (status == "F") return kLost + LangSupport::GetText("Fail") + kEnd;
    return "";
}

// The amount alone, without the word that ListResultText puts before it, since the detail has its
// own status row. An unknown status gives empty text.
std::string ResultAmountText(const MessageDict& order, const std::string& status) {
    if (status == "W") return WaitText();
    if (status == "S") return kWon + Amount(order) + kEnd;
    if (status == "F") return kLost + Amount(order) + kEnd;
    return "";
}

std::string CreateTimeText(const MessageDict& order) {
    try {
        if (!md::Has(order, "create_timestamp") || order["create_timestamp"].is_null()) return "";
        // The record holds seconds and the formatter takes milliseconds: 1700000000 becomes
        // 1700000000000. A missing or null time is caught above, a mistyped one by the handler
        // below.
        return Utils::FormatDateFromMilliseconds(md::Int(order, "create_timestamp") * 1000);
    } catch (const md::FieldError&) {
        return "";
    }
}

std::string ResultText(const MessageDict& order) {
    try {
        return NumberAndColourText(static_cast<int>(md::Int(order, "result")));
    } catch (const md::FieldError&) {
        return "";
    }
}

}  // namespace

// Any name other than Green or Red gets the violet code. The space at the end keeps two colours
// apart when they are joined, as for 0 and 5.
std::string ColourText(const std::string& colour) {
    const char* code = colour == "Green" ? "#5AC561" : colour == "Red" ? "#EC5F59" : "#5C25F5";
    return std::string("<color=") + code + ">" + LangSupport::GetText(colour) + kEnd + " ";
}

// The category goes in after translation, so each language can place {0} where it needs it: "My
// {0} Orders" with "Parity" gives "My Parity Orders". Only the first {0} is replaced, and a text
// without one stays as it is.
std::string CategoryTitle(const std::string& pattern, const std::string& category) {
    std::string title = LangSupport::GetText(pattern);
    std::string::size_type at = title.find("{0}");
    if (at != std::string::npos) title.replace(at, 3, category);
    return title;
}

// Accepts numbers as well as strings, so callers need not know how the server typed a field. A
// record that is no object, an absent key or a nested value gives empty text.
std::string FieldText(const MessageDict& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return "";
    const MessageDict& value = record[key];
    if (value.is_object() || value.is_array()) return "";
    return md::AsText(value);
}

std::string SelectText(const MessageDict& order) {
    std::string type = FieldText(order, "type");
    if (type == "V") return ColourText("Violet");
    if (type == "G") return ColourText("Green");
    if (type == "R") return ColourText("Red");
    if (type == "N")
        return LangSupport::GetText("Number") + " <color=#42A5F5>" + FieldText(order, "number") + "</color> ";
    return "";
}

std::string WaitText() {
    return "<color=#FFA726>" + LangSupport::GetText("Wait") + kEnd;
}

// None for an unknown status lets the caller tell it from a text to show.
std::optional<std::string> ListResultText(const MessageDict& order) {
    std::string status = FieldText(order, "status");
    if (status == "W") return WaitText();
    if (status == "S") return kWon + LangSupport::GetText("Success") + ": " + Amount(order) + kEnd;
    if (status == "F") return kLost + LangSupport::GetText("Fail") + ": " + Amount(order) + kEnd;
    return std::nullopt;
}

// 0 and 5 carry two colours: 5 reads as the number, then Green, then Violet. A number outside 0 to
// 9 is shown without a colour.
std::string NumberAndColourText(int number) {
    std::string text = "<color=#42A5F5>" + std::to_string(number) + "</color> ";
    switch (number) {
        case 1:
        case 3:
        case 7:
        case 9:
            return text + ColourText("Green");
        case 2:
        case 4:
        case 6:
        case 8:
            return text + ColourText("Red");
        case 0:
            return text + ColourText("Red") + ColourText("Violet");
        case 5:
            return text + ColourText("Green") + ColourText("Violet");
        default:
            return text;
    }
}

// The order of the calls is the order on screen. A settled order gives eleven rows; a waiting one
// gives eight, without the open price, the drawn number and the status, which have no outcome to
// show yet.
std::vector<std::pair<std::string, std::string>> OrderDetailRows(const MessageDict& order) {
    std::string status = FieldText(order, "status");
    bool waiting = status == "W";
    std::vector<std::pair<std::string, std::string>> rows;
    auto row = [&](const char* label, std::string value) {
        rows.emplace_back(LangSupport::GetText(label), std::move(value));
    };
    row("Period", FieldText(order, "period"));
    row("Contract Money", FieldText(order, "contract_money"));
    row("Contract Count", FieldText(order, "contract_count"));
    // Amounts read as everywhere else in the player's market, with a decimal comma in Portuguese.
    row("Delivery", LangSupport::formatDecimal(FieldText(order, "delivery")));
    row("Fee", LangSupport::formatDecimal(FieldText(order, "fee")));
    if (!waiting) row("Open Price", FieldText(order, "open_price"));
    if (!waiting) row("Number & Color", ResultText(order));
    row("Select", SelectText(order));
    if (!waiting) row("Status", StatusText(status));
    // Kept for a waiting order too, where it reads as the wait text instead of an amount.
    row("Result", ResultAmountText(order, status));
    row("Create Time", CreateTimeText(order));
    return rows;
}

}  // namespace zaziz
