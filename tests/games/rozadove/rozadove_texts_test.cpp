// What the RozadoVe screens make of the server's records, without a screen: matches and their
// drop-down entries, the filters' path, the option records, the bet's amount rules and the order
// texts in both markets.
#include <gtest/gtest.h>

#include <ctime>

#include "core/NetConfig.h"
#include "core/Utils.h"
#include "games/rozadove/RozadoVeMatches.h"
#include "games/rozadove/RozadoVeOrderTexts.h"

namespace rozadove {
namespace {

// Unix seconds of a local wall-clock time.
int64_t LocalTime(int year, int month, int day, int hour, int minute) {
    // The tm struct counts years from 1900 and months from 0, so June 2024 goes in as 124 and 5.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // A negative value makes mktime work out for itself whether daylight saving applies on that
    // date; a fixed 0 could shift the result by an hour in some time zones.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

// The kick-off is taken as a MessageDict rather than a number so that a test can pass seconds, the
// same seconds as text, or text that is no time at all.
MessageDict Match(int64_t id, const std::string& home, const std::string& away, MessageDict start) {
    MessageDict m{{"match_id", id},
                  {"stage_name", "Highland Cup"},
                  {"home_name", home},
                  {"away_name", away},
                  {"start_timestamp", std::move(start)}};
    // Each score gets a rate that can be worked out from it: 1-2 pays 10 + 1 + 2 * 0.5 = 12 and
    // 0-0 pays 10. Full time covers 0 to 3 goals a side, sixteen scores.
    for (int h = 0; h <= 3; ++h)
        for (int a = 0; a <= 3; ++a)
            m["ft_" + std::to_string(h) + "_" + std::to_string(a)] = 10 + h + a * 0.5;
    // Half time stops at 2 goals a side, nine scores, and its rates start at 20, so they can't be
    // confused with full-time ones.
    for (int h = 0; h <= 2; ++h)
        for (int a = 0; a <= 2; ++a) m["ht_" + std::to_string(h) + "_" + std::to_string(a)] = 20 + h;
    return m;
}

class RozadoVeTexts : public ::testing::Test {
  protected:
    // The language is global state that outlives a test. Resetting it in the destructor also
    // covers a test that stops early at a failed ASSERT.
    ~RozadoVeTexts() override { Net::SetLanguage("English"); }
};

TEST_F(RozadoVeTexts, UnreadableMatchesLeaveTheEntriesAndRecordsAligned) {
    // Built from local wall-clock parts because the entries are expected to show local time; the
    // literals below then hold in whichever time zone the test runs.
    int64_t start = LocalTime(2024, 6, 14, 21, 0);
    MessageDict noId = Match(0, "Glenrock", "Pinecrest", start);
    // The key is removed, not left at 0, so this case is a missing id.
    noId.erase("match_id");
    // Only the first and last elements are complete. The four between them each break in a
    // different way, so a reader that skipped an entry but kept its record would be caught.
    MessageDict list = MessageDict::array({
        Match(11, "Glenrock", "Pinecrest", start), Match(12, "Eagle Ridge", "", start),  // no away team
        Match(13, "Loch Farran", "Thornfield", "soon"),  // no readable kick-off
        noId,                                            // no id
        "not a match",
        Match(14, "Cairnmoor", "Braeside", std::to_string(start + 3600)),  // a kick-off as text reads
    });
    MatchList matches = ReadMatches(list);
    // Fatal checks, since the lines below index both lists and would read past the end if one were
    // shorter.
    ASSERT_EQ(matches.entries.size(), 2u);
    ASSERT_EQ(matches.records.size(), 2u);
    EXPECT_EQ(matches.entries[0], "[06-14 21:00] Glenrock vs Pinecrest");
    EXPECT_EQ(matches.entries[1], "[06-14 22:00] Cairnmoor vs Braeside");
    // Match 14 was the sixth element sent, yet it is record 1 just as it is entry 1: a position in
    // the drop-down leads to the right record.
    EXPECT_EQ(matches.records[1]["matchId"], 14);
    EXPECT_EQ(matches.records[1]["clientName"], "Braeside");
    // The server sends seconds and the record keeps milliseconds, hence the factor of 1000.
    EXPECT_EQ(matches.records[0]["kickOffTimestamp"], start * 1000);
    EXPECT_EQ(matches.records[0]["kickOffTime"], "2024-06-14 21:00:00");

    for (const MessageDict& notAList : {MessageDict(), MessageDict::object(), MessageDict("x")})
        EXPECT_TRUE(ReadMatches(notAList).entries.empty());
}

TEST_F(RozadoVeTexts, EveryScoreOfBothMarketsInOrderAndUnreadableRatesLeftOut) {
    MessageDict match = Match(11, "Glenrock", "Pinecrest", 1'800'000'000);
    // Replaces the builder's 12 with a rate that has a fraction, which the record at index 6 must
    // then show as "12.5".
    match["ft_1_2"] = 12.5;
    auto record = MatchRecord(match);
    ASSERT_TRUE(record);
    auto full = OptionRecords(*record, 3, "FT");
    auto half = OptionRecords(*record, 3, "HT");
    ASSERT_EQ(full.size(), 16u);
    ASSERT_EQ(half.size(), 9u);
    std::vector<std::string> labels;
    for (auto& o : full) labels.push_back(o["option"]);
    EXPECT_EQ(labels, ScoreLabels(3));
    // Home goals are the outer count and away goals the inner one, so with four away values a
    // score sits at home * 4 + away: 1-0 at 4, and 1-2 at 6 below.
    EXPECT_EQ(labels[4], "1-0");
    EXPECT_EQ(half.back()["option"], "2-2");
    // The index of 3 is the second argument given to OptionRecords, not the option's own place in
    // the list, which is 6.
    EXPECT_EQ(full[6],
              (MessageDict{{"index", 3}, {"timeType", "FT"}, {"option", "1-2"}, {"profit", "12.5"}}));
    EXPECT_EQ(full[0]["profit"], "10");
    EXPECT_EQ(half[3]["timeType"], "HT");

    // Four kinds of unreadable rate: missing, text, null and a number far too large. Two fall in
    // each market, which leaves 16 - 2 = 14 and 9 - 2 = 7 options.
    match.erase("ft_0_0");
    match["ft_3_3"] = "lots";
    match["ht_2_2"] = nullptr;
    match["ht_2_1"] = 1e300;
    auto partial = MatchRecord(match);
    ASSERT_TRUE(partial);
    auto fewer = OptionRecords(*partial, 0, "FT");
    ASSERT_EQ(fewer.size(), 14u);
    EXPECT_EQ(fewer.front()["option"], "0-1");
    EXPECT_EQ(OptionRecords(*partial, 0, "HT").size(), 7u);
}

TEST_F(RozadoVeTexts, TheMatchPathFollowsBothFilters) {
    MessageDict dates = MessageDict::array({"20240614", "20240615", "20240616"});
    // One stage id is a number and the other is text; both must come out the same way in the path.
    MessageDict stages = MessageDict::array({{{"stage_id", 3}, {"stage_name", "Highland Cup"}},
                                             {{"stage_id", "7"}, {"stage_name", "Liga Costeira"}}});
    struct Case {
        int date, league;
        const char* tail;
    };
    // Position 0 of each filter is "All", so position n stands for element n - 1: date 2 gives
    // 20240615. The last case points one past the end of both lists and falls back to everything.
    for (const Case& c : std::vector<Case>{{0, 0, "&date=all&stage_id=0"},
                                           {2, 0, "&date=20240615&stage_id=0"},
                                           {0, 1, "&date=all&stage_id=3"},
                                           {3, 2, "&date=20240616&stage_id=7"},
                                           {4, 3, "&date=all&stage_id=0"}}) {
        SCOPED_TRACE(c.tail);
        EXPECT_EQ(MatchesPath(c.date, dates, c.league, stages),
                  std::string("/rozadove/matches?t=0") + c.tail);
    }
    EXPECT_EQ(MatchesPath(1, MessageDict(), 1, MessageDict()), "/rozadove/matches?t=0&date=all&stage_id=0");

    EXPECT_EQ(DateOptions(dates),
              (std::vector<std::string>{"All", "2024-06-14", "2024-06-15", "2024-06-16"}));
    EXPECT_EQ(StageOptions(stages), (std::vector<std::string>{"All", "Highland Cup", "Liga Costeira"}));
    // Null, an object and an empty array still leave "All", so the drop-downs keep one entry to
    // select.
    for (const MessageDict& notAList : {MessageDict(), MessageDict::object(), MessageDict::array()}) {
        EXPECT_EQ(DateOptions(notAList), std::vector<std::string>{"All"});
        EXPECT_EQ(StageOptions(notAList), std::vector<std::string>{"All"});
    }
}

TEST_F(RozadoVeTexts, RatesAndProfitsTakeTheMarketsDecimalSeparator) {
    MessageDict order{{"select_profit", 12.5}, {"delivery", 100}};
    EXPECT_EQ(ProfitPercent("12.5"), "12.5%");
    EXPECT_EQ(EstimatedProfitText(order), "12.5% (11.87)");
    Net::SetLanguage("Portuguese");
    EXPECT_EQ(ProfitPercent("12.5"), "12,5%");
    EXPECT_EQ(EstimatedProfitText(order), "12,5% (11,87)");
}

TEST_F(RozadoVeTexts, TheEstimatedProfitIsCutNotRounded) {
    struct Case {
        double rate, amount, estimate;
    };
    // The expected values fit amount * rate / 100 * 0.95, cut to two decimals: 100 at 12.5 gives
    // 11.875, so 11.87, and 10 at 3 gives 0.285, so 0.28. The 129.2 case matters because a
    // floating-point product a hair below it would be cut to 129.19.
    for (const Case& c :
         std::vector<Case>{{12.5, 100, 11.87}, {3, 10, 0.28}, {13.6, 1000, 129.2}, {0.1, 10, 0}}) {
        SCOPED_TRACE(c.rate);
        EXPECT_DOUBLE_EQ(EstimatedProfit(c.rate, c.amount), c.estimate);
    }
    EXPECT_EQ(EstimatedProfitText({{"select_profit", 12.5}}), "") << "no amount, no estimate";
    EXPECT_EQ(EstimatedProfitText({{"select_profit", "x"}, {"delivery", 10}}), "");
}

// Uses TEST without the fixture, as nothing here changes the language.
TEST(RozadoVeAmount, AllInRoundsHalvesToEvenAndSubmitTakesOnlyWholeNumbers) {
    struct AllIn {
        const char* balance;
        std::optional<int64_t> amount;
    };
    // A half goes to the even neighbour: 1234.5 drops to 1234 while 1235.5 rises to 1236, and 0.5
    // becomes 0. An unreadable balance gives no amount, which is distinct from 0.
    for (const AllIn& c : std::vector<AllIn>{{"1234.5", 1234},
                                             {"1235.5", 1236},
                                             {"999.49", 999},
                                             {"0.5", 0},
                                             {"1000", 1000},
                                             {"", std::nullopt},
                                             {"lots", std::nullopt}}) {
        SCOPED_TRACE(c.balance);
        EXPECT_EQ(AllInAmount(c.balance), c.amount);
    }
    // Zero is written as an empty field, and SubmitAmount reads an empty field as no amount.
    EXPECT_EQ(AmountFieldText(0), "");
    EXPECT_EQ(AmountFieldText(1000), "1000");

    struct Typed {
        const char* text;
        std::optional<int32_t> amount;
    };
    // 2147483647 is the largest int32_t; one more must be refused, not wrapped to a negative bet.
    // The whole text has to be digits, so a leading space or a trailing letter is refused too.
    for (const Typed& c : std::vector<Typed>{{"250", 250},
                                             {"2147483647", 2147483647},
                                             {"2147483648", std::nullopt},
                                             {"12.5", std::nullopt},
                                             {"", std::nullopt},
                                             {"12a", std::nullopt},
                                             {" 12", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SubmitAmount(c.text), c.amount);
    }
}

TEST_F(RozadoVeTexts, TheBetDialogsThreeLines) {
    MessageDict info{{"kickOffTime", "2024-06-14 21:00:00"},
                     {"stageName", "Highland Cup"},
                     {"homeName", "Glenrock"},
                     {"clientName", "Pinecrest"}};
    EXPECT_EQ(KickOffText(info), "Kick-off: <color=#03A9F4>2024-06-14 21:00:00</color>");
    EXPECT_EQ(MatchTitleText(info),
              "<color=#4CAF50>[Highland Cup]</color> <color=#FFAB40>Glenrock [Home]</color> vs "
              "<color=#78909C>Pinecrest</color>");
    MessageDict option{{"index", 0}, {"timeType", "HT"}, {"option", "2-1"}, {"profit", "12.5"}};
    EXPECT_EQ(
        ScoreLineText(option),
        "<size=30><color=#F44336>Against</color></size> this match <color=#4DD0E1>Half Time 2-1</color>  "
        "Estimate profit: <color=#FFAB40>12.5%</color>");
    Net::SetLanguage("Portuguese");
    option["timeType"] = "FT";
    EXPECT_EQ(ScoreLineText(option),
              "<size=30><color=#F44336>Contra</color></size> esta partida <color=#4DD0E1>Tempo integral "
              "2-1</color>  Lucro estimado: <color=#FFAB40>12,5%</color>");
}

TEST_F(RozadoVeTexts, TheResultOfAnOrderByStatus) {
    struct Case {
        MessageDict status;
        const char* text;
    };
    // An unknown status and a missing one both read as a failure. The null stands for a missing
    // status.
    for (const Case& c : std::vector<Case>{{"W", "<color=#FFA726>Wait</color>"},
                                           {"C", "<color=#757575>Invalid</color>"},
                                           {"S", "<color=#00E676>Success: +12.5</color>"},
                                           {"F", "<color=#FF5252>Fail: 12.5</color>"},
                                           {"X", "<color=#FF5252>Fail: 12.5</color>"},
                                           {nullptr, "<color=#FF5252>Fail: 12.5</color>"}}) {
        SCOPED_TRACE(c.text);
        MessageDict order{{"change_amount", 12.5}};
        // For the null case the key is left out of the order altogether, not stored as null.
        if (!c.status.is_null()) order["status"] = c.status;
        EXPECT_EQ(OrderResultText(order), c.text);
    }
    Net::SetLanguage("Portuguese");
    EXPECT_EQ(OrderResultText({{"status", "S"}, {"change_amount", 12.5}}),
              "<color=#00E676>Sucesso: +12,5</color>");
    // This order has no change_amount, which the text for status C doesn't need.
    EXPECT_EQ(OrderResultText({{"status", "C"}}), "<color=#757575>Inválido</color>");
}

TEST_F(RozadoVeTexts, TheTwelveDetailLinesOfAnOrder) {
    const int64_t start = 1'800'000'000, created = 1'799'990'000;
    MessageDict order{{"match_id", 2083301},
                      {"stage_name", "Highland Cup"},
                      {"home_name", "Glenrock"},
                      {"away_name", "Pinecrest"},
                      {"start_timestamp", start},
                      {"create_timestamp", created},
                      {"select_type", "HT"},
                      {"select_score", "1-0"},
                      {"select_profit", 12.5},
                      {"delivery", 100},
                      {"fee", 0},
                      {"open_score", "1-1"},
                      {"status", "S"},
                      {"change_amount", 12.5}};
    std::vector<std::pair<std::string, std::string>> lines;
    // Keys and labels are parallel arrays read by the same index, so the list below pins the order
    // of both; moving an item in one means moving it in the other.
    for (size_t i = 0; i < kDetailLines; ++i)
        lines.push_back(DetailLine(order, kDetailKeys[i], kDetailLabels[i]));
    // Dates are expected through the same formatter the app uses, which keeps the test independent
    // of the time zone. "Half Time Score" follows from select_type, as the switch to FT further
    // down shows.
    std::vector<std::pair<std::string, std::string>> expected{
        {"Match ID", "2083301"},
        {"Match Start Date", Utils::FormatDateFromMilliseconds(start * 1000)},
        {"League", "Highland Cup"},
        {"Home Team", "Glenrock"},
        {"Client Team", "Pinecrest"},
        {"Amount", "100"},
        {"Estimate profit", "12.5% (11.87)"},
        {"Select Time", "Half Time"},
        {"Against Score", "1-0"},
        {"Half Time Score", "1-1"},
        {"Result", "<color=#00E676>Success: +12.5</color>"},
        {"Create Time", Utils::FormatDateFromMilliseconds(created * 1000)}};
    EXPECT_EQ(lines, expected);

    order["select_type"] = "FT";
    EXPECT_EQ(DetailLine(order, "__match_score", "Match Score").first, "Full Time Score");
    EXPECT_EQ(DetailLine(order, "__select_time", "Select Time").second, "Full Time");

    // A record with nothing readable still gives its twelve lines.
    MessageDict odd{
        {"start_timestamp", "soon"}, {"delivery", MessageDict::array()}, {"select_profit", 1e300}};
    for (size_t i = 0; i < kDetailLines; ++i) {
        auto [label, value] = DetailLine(odd, kDetailKeys[i], kDetailLabels[i]);
        EXPECT_FALSE(label.empty());
    }
    EXPECT_EQ(DetailLine(odd, "__start_time", "Match Start Date").second, "");
    // The value fits in an int64_t as seconds, but turning it into milliseconds would overflow, so
    // the time must come back empty.
    EXPECT_EQ(OrderTimeText({{"start_timestamp", 9'000'000'000'000'000'000}}, "start_timestamp"), "");
}

}  // namespace
}  // namespace rozadove
