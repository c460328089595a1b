#include <thread>

#include "ServerFixture.h"

namespace devserver::test {
namespace {

class ConcurrencyTest : public ServerFixture {};

// Many clients at once on one account: withdrawals race each other and deposits being paid.
TEST_F(ConcurrencyTest, ThreadsHammeringOneAccountNeverOverdrawAndTheLedgerAlwaysSums) {
    std::string token = LoginDemo();
    SetPaymentPassword(token, "paypass1");
    std::string card = AddCard(token);
    constexpr int kWithdrawers = 6, kTries = 8, kDepositors = 2, kDeposits = 3;
    constexpr Minor kAmount = 15000, kDeposit = 10000;
    std::atomic<int> accepted{0}, refused{0}, errors{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kWithdrawers; ++t)
        threads.emplace_back([&] {
            HttpClient client(server->HttpPort());
            for (int i = 0; i < kTries; ++i) {
                Reply reply = client.Post("/user/add_withdrawal",
                                          {{"withdrawal_key", "upi_payout"},
                                           {"bank_card_id", std::stoll(card)},
                                           {"amount", "150"},
                                           {"password", "paypass1"},
                                           {"bank_code", ""}},
                                          token);
                if (reply.Code() == 200)
                    ++accepted;
                else if (reply.Msg() == "Insufficient balance")
                    ++refused;
                else
                    ++errors;
            }
        });
    for (int t = 0; t < kDepositors; ++t)
        threads.emplace_back([&] {
            HttpClient client(server->HttpPort());
            for (int i = 0; i < kDeposits; ++i) {
                Reply order = client.Post("/user/add_recharge",
                                          {{"pay_key", "upi_express"},
                                           {"price", 100},
                                           {"pay_name", "A"},
                                           {"pay_mobile", "1"},
                                           {"pay_email", "e"},
                                           {"pay_upi_account", "u"}},
                                          token);
                std::string form = "order_no=" + order.json.value("order_no", "");
                // Pressed twice, as an impatient player would.
                for (int press = 0; press < 2; ++press)
                    client.Send(
                        "POST", "/shop/form_recharge/pay", form, "",
                        {{"Content-Type", "application/x-www-form-urlencoded"}, {"Origin", OwnOrigin()}});
            }
        });
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(errors, 0);
    EXPECT_EQ(accepted + refused, kWithdrawers * kTries);
    Minor balance = Balance(token);
    Minor deposited = kDepositors * kDeposits * kDeposit;
    EXPECT_GE(balance, 0);
    EXPECT_EQ(balance, 100000 + deposited - accepted * kAmount);
    EXPECT_EQ(LedgerSum(token), balance);
    EXPECT_EQ(http().Get("/user/withdrawals?p=1", token).json["page"]["count"], accepted.load());
}

}  // namespace
}  // namespace devserver::test
