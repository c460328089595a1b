/*
 * Checks the commission that invited players' first deposits earn, and its way into the balance.
 * Players are chained by registering with the invite code read from the inviter's profile. A paid
 * first deposit then adds to the profit of the inviter and of the inviter's inviter. Profit is
 * kept apart from the balance: a transfer request holds a part of it, and the operator's approval
 * turns that part into balance, while a rejection gives it back.
 */
#include "ServerFixture.h"

namespace devserver::test {
namespace {

class PromotionTest : public ServerFixture {
  protected:
    std::string InviteCode(const std::string& token) {
        return http().Get("/user/profile", token).json["entry"]["r_code"];
    }
    Json Info(const std::string& token) { return http().Get("/user/my_promotion_info", token).json; }
};

TEST_F(PromotionTest, FirstDepositsPayCommissionOnTwoLevels) {
    std::string top = Register("+919000000201");
    // The invite code makes top the first level above middle, and middle the first level above
    // bottom, which puts bottom on top's second level.
    std::string middle = Register("+919000000202", "secret1", InviteCode(top));
    std::string bottom = Register("+919000000203", "secret1", InviteCode(middle));
    Deposit(bottom, 1000);
    Deposit(bottom, 2000);  // not a first deposit: no commission
    Deposit(middle, 500);   // middle's first: commission for top only

    Json middleInfo = Info(middle);
    // 10 % of bottom's first 1000 is 100.00, or 10000 in hundredths. Had the second deposit
    // counted too, this would be 30000.
    EXPECT_EQ(AsMinor(middleInfo["profit"]), 10000);
    EXPECT_EQ(middleInfo["info"]["one_level_user_count"], 1);
    EXPECT_EQ(middleInfo["info"]["two_level_user_count"], 0);
    Json topInfo = Info(top);
    EXPECT_EQ(AsMinor(topInfo["profit"]), 5000 + 5000);  // 5 % of bottom's 1000, 10 % of middle's 500
    EXPECT_EQ(AsMinor(topInfo["info"]["one_level_contribution"]), 5000);
    EXPECT_EQ(AsMinor(topInfo["info"]["two_level_contribution"]), 5000);
    EXPECT_EQ(topInfo["info"]["one_level_user_count"], 1);
    EXPECT_EQ(topInfo["info"]["two_level_user_count"], 1);

    Json members = http().Get("/user/promotion_users?level=2&p=1&p_size=10", top).json;
    ASSERT_EQ(members["queryset"].size(), 1u);
    EXPECT_EQ(members["queryset"][0]["id"], UserId(bottom));
    // The first seven characters and the last four stay visible. The two digits between them
    // become four stars, so the mask does not show how many digits it hides.
    EXPECT_EQ(members["queryset"][0]["mobile"], "+919000****0203");
    // This is the first deposit of 1000 alone, not the 3000 deposited in total.
    EXPECT_EQ(AsMinor(members["queryset"][0]["first_recharge_price"]), 100000);
    Json direct = http().Get("/user/promotion_users?level=1&p=1&p_size=10", top).json["queryset"][0];
    EXPECT_EQ(direct["one_level_user_count"], 1);

    Json records = http().Get("/user/profit_transactions?level=2&p=1&p_size=10", top).json["queryset"];
    // The level filter leaves out the commission on middle's deposit, which belongs to level 1.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(AsMinor(records[0]["change"]), 5000);
    EXPECT_EQ(records[0]["bonus_infos"][0]["category"], "BFFR");
    EXPECT_EQ(records[0]["bonus_infos"][0]["nick_name"], "Player0203");
    EXPECT_FALSE(records[0]["serial_number"].get<std::string>().empty());
    // Commission is not balance until transferred.
    EXPECT_EQ(Balance(top), 0);
}

TEST_F(PromotionTest, TransfersAreHeldThenApprovedOrRejectedByTheOperator) {
    std::string top = Register("+919000000211");
    std::string invited = Register("+919000000212", "secret1", InviteCode(top));
    Deposit(invited, 1000);  // 100 commission
    auto transfer = [&](const char* amount) {
        return http().Post("/user/add_profit_transfer", {{"apply_bonus", amount}}, top);
    };
    // One hundredth above the 100.00 available is already too much.
    EXPECT_NE(transfer("100.01").Msg().find("exceeds"), std::string::npos);
    EXPECT_NE(transfer("0.5").Msg().find("minimum"), std::string::npos);
    EXPECT_NE(transfer("abc").Msg().find("valid amount"), std::string::npos);
    ASSERT_EQ(transfer("60.5").Code(), 200);
    EXPECT_NE(transfer("40").Msg().find("exceeds"), std::string::npos);  // 60.50 is held
    // 100.00 - 60.50 leaves exactly 39.50, and a request for the whole remainder is allowed.
    ASSERT_EQ(transfer("39.5").Code(), 200);
    EXPECT_EQ(AsMinor(Info(top)["profit"]), 0);

    Json list = http().Get("/user/profit_transfers?p=1&p_size=10", top).json["queryset"];
    ASSERT_EQ(list.size(), 2u);
    // The list is newest first, so row 1 is the request for 60.50 and row 0 the one for 39.50.
    EXPECT_EQ(list[1]["status"], "Wait");
    auto act = [&](const std::string& action, const Json& row) {
        return Operate("transfers/" + action, row["id"].get<int>());
    };
    EXPECT_EQ(act("approve", list[1]).location, "/dev/");
    // The request is no longer waiting, so a second approval changes nothing and says so in the
    // redirect. The balance checked below shows that 60.50 was credited once.
    EXPECT_EQ(act("approve", list[1]).location, "/dev/?nothing=1");
    EXPECT_EQ(act("reject", list[0]).location, "/dev/");
    EXPECT_EQ(Balance(top), 6050);
    // The rejected 39.50 is no longer held and can be requested again.
    EXPECT_EQ(AsMinor(Info(top)["profit"]), 3950);
    EXPECT_EQ(http().Get("/user/transactions?p=1", top).json["queryset"][0]["type"], "GUP");
    EXPECT_EQ(LedgerSum(top), Balance(top));
}

}  // namespace
}  // namespace devserver::test
