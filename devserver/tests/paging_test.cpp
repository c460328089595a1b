/*
 * Checks the paged lists over REST: which rows a page holds, how many pages are reported and which
 * page numbers, sizes and levels are refused. The tests log in as the demo player, and the first
 * fills the recharge list with deposits whose prices rise by one, so the price of a page's first
 * row shows where the page starts.
 */
#include "ServerFixture.h"

namespace devserver::test {
namespace {

class PagingTest : public ServerFixture {};

TEST_F(PagingTest, PagesHoldTheRecordsNewestFirstAndStopAtTheLast) {
    std::string token = LoginDemo();
    for (int i = 0; i < 24; ++i) Deposit(token, 100 + i, /*pay=*/false);  // 24 deposits, 1 + 0 ledger rows
    struct Case {
        const char* query;
        std::size_t rows;
        int numPages;
        int firstPrice;
    };
    // The prices run from 100 to 123, newest first, so page 2 of ten starts at 123 - 10 = 113.
    // Rows are rounded up to pages: 24 by 10 gives 3. A page past the last is empty rather than an
    // error, and an empty query means page 1 of ten.
    const Case cases[] = {
        {"p=1&p_size=10", 10, 3, 123},
        {"p=2&p_size=10", 10, 3, 113},
        {"p=3&p_size=10", 4, 3, 103},
        {"p=4&p_size=10", 0, 3, 0},
        {"p=1&p_size=50", 24, 1, 123},
        {"p=24&p_size=1", 1, 24, 100},
        {"", 10, 3, 123},
    };
    for (const auto& c : cases) {
        Reply reply = http().Get(std::string("/user/recharges?") + c.query, token);
        ASSERT_EQ(reply.Code(), 200) << c.query << reply.body;
        EXPECT_EQ(reply.json["queryset"].size(), c.rows) << c.query;
        EXPECT_EQ(reply.json["page"]["num_pages"], c.numPages) << c.query;
        if (c.rows) {
            EXPECT_EQ(AsMinor(reply.json["queryset"][0]["price"]), c.firstPrice * 100) << c.query;
        }
    }
    Reply empty = http().Get("/user/withdrawals?p=1&p_size=10", token);
    EXPECT_EQ(empty.json["queryset"].size(), 0u);
    // A list without rows still reports one page, not zero.
    EXPECT_EQ(empty.json["page"]["num_pages"], 1);
}

TEST_F(PagingTest, BadPageNumbersAndSizesAreRefused) {
    std::string token = LoginDemo();
    // The largest size is 50, so 51 fails. The last number has twenty digits and overflows a
    // signed 64-bit integer; it must be refused, not wrapped.
    for (const char* query :
         {"p=0", "p=-1", "p=x", "p=1.5", "p_size=0", "p_size=51", "p_size=ten", "p=99999999999999999999"}) {
        std::string target = std::string("/user/transactions?") + query;
        Reply reply = http().Get(target, token);
        // The refusal is carried in the body's code while the HTTP status stays 200.
        EXPECT_EQ(reply.status, 200) << query;
        EXPECT_EQ(reply.Code(), 400) << query;
        EXPECT_NE(reply.Msg().find("Invalid p"), std::string::npos) << query << ": " << reply.Msg();
    }
    // The first two queries fail on the level, out of range and then missing; the third has a
    // valid level, so only its page number can be at fault.
    for (const char* path : {"/user/promotion_users", "/user/profit_transactions"}) {
        EXPECT_EQ(http().Get(std::string(path) + "?level=3&p=1", token).Code(), 400) << path;
        EXPECT_EQ(http().Get(std::string(path) + "?p=1", token).Code(), 400) << path;
        EXPECT_EQ(http().Get(std::string(path) + "?level=2&p=0", token).Code(), 400) << path;
    }
}

}  // namespace
}  // namespace devserver::test
