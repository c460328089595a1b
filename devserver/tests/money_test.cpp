/*
 * Pins down how money is read, written and charged, with amounts held as whole minor units, 100 to
 * the unit. Typed text becomes minor units or is refused, minor units become JSON numbers or fixed
 * text, and the withdrawal fee depends on the market of the mobile number.
 */
#include "wallet/Money.h"

#include <gtest/gtest.h>

#include "wallet/Wallet.h"

namespace devserver {
namespace {

TEST(MoneyTest, ParsesTypedAmountsIntoMinorUnits) {
    struct Case {
        const char* text;
        std::optional<Minor> expected;
    };
    // Digits are needed on both sides of the separator, and twelve before it are the limit. Outer
    // spaces are ignored, inner ones refused.
    const Case cases[] = {
        {"100", 10000},
        {"100.5", 10050},
        {"100,5", 10050},
        {"100.05", 10005},
        {" 7 ", 700},
        {"0", 0},
        {"0.01", 1},
        {"999999999999", 99999999999900},
        {"", std::nullopt},
        {".5", std::nullopt},
        {"5.", std::nullopt},
        {"1.234", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"1e3", std::nullopt},
        {"1 000", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1000000000000", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseAmountText(c.text), c.expected) << '"' << c.text << '"';
}

TEST(MoneyTest, WritesWholeAmountsAsIntegersAndOthersWithTwoDecimalsAtMost) {
    EXPECT_EQ(MoneyJson(100000).dump(), "1000");
    EXPECT_EQ(MoneyJson(10050).dump(), "100.5");
    EXPECT_EQ(MoneyJson(12345).dump(), "123.45");
    EXPECT_EQ(MoneyJson(1).dump(), "0.01");
    EXPECT_EQ(MoneyJson(0).dump(), "0");
    // Unlike the JSON number, the text keeps both decimals.
    EXPECT_EQ(MoneyText(10050), "100.50");
}

TEST(MoneyTest, WithdrawalFeeFollowsTheClientsPreviewInBothMarkets) {
    struct Case {
        const char* mobile;
        Minor amount, fee;
    };
    // The fee is flat below a threshold and 2 percent from it on: 123456 gives 2469.12, cut to
    // 2469.
    const Case cases[] = {
        {"+919876543210", 99900, 3000}, {"+919876543210", 100000, 2000}, {"+919876543210", 123456, 2469},
        {"+5511987654321", 9900, 300},  {"+5511987654321", 10000, 200},  {"+5511987654321", 10050, 201},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithdrawalFee(WithdrawalRuleFor(c.mobile), c.amount), c.fee) << c.mobile << " " << c.amount;
}

}  // namespace
}  // namespace devserver
