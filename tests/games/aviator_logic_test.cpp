// The rows of the player's past bets as the records read, and round times in local time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/MessageDictHelpers.h"
#include "games/aviator/AviatorMessages.h"
#include "games/aviator/AviatorPhase.h"

namespace aviator {
namespace {

// The expected sums follow from the record. The bet column is delivery alone, and the cash-out is
// delivery plus fee plus change_amount: 98 + 2 + 110 = 210, while the bet reads 98. With
// cash_result "none" the multiplier comes from open_result and the cash-out is a dash.
TEST(AviatorMyBetRow, CashOutSumsAndTheDash) {
    struct Case {
        MessageDict record;
        std::string multiValue, cashOut, betAmount;
        bool cashedOut;
    };
    const Case cases[] = {
        {{{"period", 1},
          {"cash_result", "none"},
          {"open_result", "1.5"},
          {"delivery", 50},
          {"fee", 0},
          {"change_amount", -50}},
         "1.5x",
         "-",
         "50",
         false},
        {{{"period", 1},
          {"cash_result", "2.1"},
          {"open_result", "7.3"},
          {"delivery", 98},
          {"fee", 2},
          {"change_amount", 110}},
         "2.1x",
         "210",
         "98",
         true},
        // Summed in hundredths: no binary noise digits on screen.
        {{{"period", 1},
          {"cash_result", "1.3"},
          {"open_result", "3"},
          {"delivery", 0.1},
          {"fee", 0},
          {"change_amount", 0.2}},
         "1.3x",
         "0.3",
         "0.1",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.dump());
        MyBetRow row = ReadMyBetRow(c.record);
        EXPECT_EQ(row.multiValue, c.multiValue);
        EXPECT_EQ(row.cashOut, c.cashOut);
        EXPECT_EQ(row.betAmount, c.betAmount);
        EXPECT_EQ(row.cashedOut, c.cashedOut);
    }
    // A record that cannot be read ends in md::FieldError, so the caller gets no half-filled row.
    EXPECT_THROW(ReadMyBetRow({{"period", 1}, {"cash_result", "2"}, {"delivery", "lots"}}), md::FieldError);
}

TEST(AviatorRoundTime, PeriodsAreTenthsOfASecondInLocalTime) {
    const char* saved = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer from getenv; afterwards saved only
    // tells whether TZ was set.
    std::string restore = saved ? saved : "";
    ::setenv("TZ", "America/Sao_Paulo", 1);
    ::tzset();
    // 1,800,000,000.5 s is 2027-01-15 08:00:00.5 UTC, 05:00:00 in Brazil (UTC-3).
    EXPECT_EQ(RoundLocalTime(18'000'000'005, "%H:%M:%S"), "05:00:00");
    // The row's date puts day/month above the time and drops the half second. This record has no
    // fee or change_amount and still reads, since the bet was not cashed out.
    EXPECT_EQ(
        ReadMyBetRow(
            {{"period", 18'000'000'005LL}, {"cash_result", "none"}, {"open_result", "1"}, {"delivery", 5}})
            .date,
        "15/01\n05:00:00");
    // TZ belongs to the whole process, so a zone left behind would shift local times in later
    // tests.
    if (saved)
        ::setenv("TZ", restore.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace aviator
