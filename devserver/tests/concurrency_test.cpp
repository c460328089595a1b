/*
 * Sends overlapping requests to a running server to check what has to hold whatever order they are
 * served in: money adds up, wrong passwords are limited, and a slow password check doesn't hold up
 * other requests. Threads talk to the server through HttpClients of their own, and their tallies
 * are judged after the threads are joined. The tests that need special options call StartServer
 * first, and log in and add the card after it.
 */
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
    // The numbers make refusals certain. The 48 withdrawals of 150.00 ask for 7200.00, while the
    // opening 1000.00 and six deposits of 100.00 give 1600.00, so at most ten can be accepted.
    // Amounts here are in hundredths: 15000 is the "150" sent below.
    constexpr int kWithdrawers = 6, kTries = 8, kDepositors = 2, kDeposits = 3;
    constexpr Minor kAmount = 15000, kDeposit = 10000;
    std::atomic<int> accepted{0}, refused{0}, errors{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kWithdrawers; ++t)
        threads.emplace_back([&] {
            // A client for each thread, so that requests travel side by side instead of queueing
            // on one connection.
            HttpClient client(server->HttpPort());
            for (int i = 0; i < kTries; ++i) {
                Reply reply = client.Post("/user/add_withdrawal",
                                          {{"withdrawal_key", "upi_payout"},
                                           {"bank_card_id", std::stoll(card)},
                                           {"amount", "150"},
                                           {"password", "paypass1"},
                                           {"bank_code", ""}},
                                          token);
                // Running out of money is the one refusal expected here. Anything else, such as a
                // failed request or a database error caused by the race, counts as an error and
                // fails the test.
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
                // If the order was refused, the number is empty and nothing gets paid; the balance
                // check at the end then fails, because it counts on every deposit.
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
    // Each order is counted once although its payment is sent twice, so a second press that
    // credited again would leave the balance too high.
    Minor deposited = kDepositors * kDeposits * kDeposit;
    EXPECT_GE(balance, 0);
    // With ten accepted, for example, 100000 + 60000 - 150000 leaves 10000. A lost update or a
    // withdrawal charged twice would break the equation even with the balance above zero.
    EXPECT_EQ(balance, 100000 + deposited - accepted * kAmount);
    EXPECT_EQ(LedgerSum(token), balance);
    // Refused withdrawals must leave no record, so the list is as long as the count of accepted
    // ones.
    EXPECT_EQ(http().Get("/user/withdrawals?p=1", token).json["page"]["count"], accepted.load());
}

// Guesses sent all at once, each on a connection of its own: no more of them may be compared with
// the stored hash than the lock-out allows, however many arrive before the first is answered.
TEST_F(ConcurrencyTest, GuessesSentAtOnceGetNoMoreThanTheLimitChecked) {
    // Threads enough that every guess is read at once, and real hashing, so that they overlap.
    StartServer([](Options& options) {
        options.threads = 8;
        options.hashIterations = 50000;
    });
    std::string token = LoginDemo();
    SetPaymentPassword(token, "paypass1");
    std::string card = AddCard(token);
    struct Case {
        const char* kind;
        const char* path;
        Json body;
        const char* token;
        const char* wrong;
        const char* locked;
    };
    // The token was taken before either case runs, so the payment guesses need no new login after
    // the login guesses have used up their tries.
    const Case cases[] = {
        {"login",
         "/user/login",
         {{"mobile_number", "+919876543210"}, {"password", "wrong-pass"}},
         "",
         "Wrong mobile number or password",
         "Too many wrong passwords; please try again in 15 minutes"},
        {"payment",
         "/user/add_withdrawal",
         {{"withdrawal_key", "upi_payout"},
          {"bank_card_id", std::stoll(card)},
          {"amount", "200"},
          {"password", "wrong-pass"},
          {"bank_code", ""}},
         "player",
         "Wrong payment password",
         "Too many wrong payment passwords; please try again in 15 minutes"},
    };
    constexpr int kGuesses = 40;
    for (const Case& c : cases) {
        // The clients are all created before the first thread starts. The threads keep references
        // into this vector, and growing it later could move the clients from under them.
        std::vector<HttpClient> clients;
        for (int i = 0; i < kGuesses; ++i) clients.emplace_back(server->HttpPort());
        std::atomic<int> ready{0}, checked{0}, locked{0}, other{0};
        std::vector<std::thread> threads;
        for (auto& client : clients)
            threads.emplace_back([&] {
                // A starting line: every thread waits here until all 40 have arrived, so the
                // guesses go out together and not as the threads happen to be created.
                ++ready;
                while (ready < kGuesses) std::this_thread::yield();
                // The case's token is just a switch: an empty text sends no session, and any other
                // text sends the real token.
                Reply reply = client.Post(c.path, c.body, *c.token ? token : "");
                if (reply.Msg() == c.wrong)
                    ++checked;
                else if (reply.Msg() == c.locked)
                    ++locked;
                else
                    ++other;
            });
        for (auto& thread : threads) thread.join();
        // Exactly five guesses are told the password is wrong and the other 35 meet the lock-out.
        // If tries were counted after the comparison, guesses already under way would slip past
        // the limit and raise the first number.
        EXPECT_EQ(checked, 5) << c.kind;
        EXPECT_EQ(locked, kGuesses - 5) << c.kind;
        EXPECT_EQ(other, 0) << c.kind;
    }
    EXPECT_EQ(Balance(token), 100000);
}

// One request thread and a payment password that takes long to check: the balance is still
// answered while the check runs.
TEST_F(ConcurrencyTest, APasswordBeingCheckedHoldsNoRequestThread) {
    // With a single request thread, a password compared on that thread would keep the balance
    // request waiting until it was done.
    StartServer([](Options& options) { options.threads = 1; });
    std::string token = LoginDemo();
    std::string card = AddCard(token);
    std::int64_t userId = UserId(token);
    {
        // Stored as the hash of some password with three million rounds: about a second to compare.
        auto lock = server->services().db.Lock();
        // The database lock lasts to the end of this block, so it is released before the guess
        // below is sent.
        server->services().db.Execute(
            "UPDATE users SET payment_hash = ? WHERE id = ?",
            "pbkdf2-sha256$3000000$" + std::string(32, '1') + "$" + std::string(64, '2'), userId);
    }
    // The flag is atomic because this thread reads it while the guess is running. The message can
    // be a plain string, as it is read after the join.
    std::atomic<bool> answered{false};
    std::string msg;
    std::thread guess([&] {
        HttpClient client(server->HttpPort());
        msg = client
                  .Post("/user/add_withdrawal",
                        {{"withdrawal_key", "upi_payout"},
                         {"bank_card_id", std::stoll(card)},
                         {"amount", "200"},
                         {"password", "wrong-pass"},
                         {"bank_code", ""}},
                        token)
                  .Msg();
        answered = true;
    });
    // The try is counted before the hash is compared.
    auto counted = [&] {
        // The lock is taken anew for each look and dropped on return, which leaves the server room
        // to write the row being waited for.
        auto lock = server->services().db.Lock();
        return server->services().db.ScalarInt(0, "SELECT COUNT(*) FROM failed_tries WHERE kind = 'payment'");
    };
    while (counted() == 0 && !answered) std::this_thread::yield();
    EXPECT_EQ(Balance(token), 100000);
    // Must come straight after the balance: it shows that the balance was answered while the check
    // was still running. The slow hash gives it about a second to do so.
    EXPECT_FALSE(answered);
    guess.join();
    EXPECT_EQ(msg, "Wrong payment password");
}

}  // namespace
}  // namespace devserver::test
