// The player's orders: the list, its rows, paging and the detail of one order.
#include "ZazIzTest.h"
#include "core/Utils.h"
#include "games/zaziz/ZazIzOrderTexts.h"

namespace zaziztest {
namespace {

// Feeds made-up order records to the order text functions, first by direct call and then through
// the orders dialog and its detail dialog, and compares the exact texts. Order builds one record
// and Page wraps records in a list reply. The screen tests open the dialog, which sends a list
// request, and then hand it such a reply. Status decides the layout: a waiting order "W" gets
// eight detail rows and a settled one eleven, so the row indices in the checks depend on it.
MessageDict Order(const std::string& status, const std::string& type, int number, const MessageDict& amount,
                  const MessageDict& result) {
    // The fixed amounts fit together: 10 times 2 is a stake of 20, which is the delivery of 19.6
    // plus the fee of 0.4. The timestamp is in seconds.
    return {
        {"period", "20270115161"}, {"type", type},     {"number", number}, {"contract_money", 10},
        {"contract_count", 2},     {"delivery", 19.6}, {"fee", 0.4},       {"open_price", 31238},
        {"result", result},        {"status", status}, {"amount", amount}, {"create_timestamp", 1800000040}};
}

// The page count is independent of how many orders are passed, so a short list can still claim a
// second page.
MessageDict Page(const std::vector<MessageDict>& orders, int numPages = 1) {
    return HistoryReply(orders, numPages);
}

// Keeps the rows' order, so comparing the labels checks both which rows exist and where they
// stand.
std::vector<std::string> Labels(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::vector<std::string> out;
    for (auto& row : rows) out.push_back(row.first);
    return out;
}

TEST(ZazIzOrderTexts, TheDetailLeavesOutWhatAWaitingOrderCannotKnowYet) {
    // No result has been drawn, so the result is null and the amount 0. The open price, status and
    // amount rows are left out, which puts the selection at index 5; in a settled order it is at
    // index 7.
    auto waiting = zaziz::OrderDetailRows(Order("W", "N", 7, 0, nullptr));
    EXPECT_EQ(Labels(waiting),
              (std::vector<std::string>{"Period", "Contract Money", "Contract Count", "Delivery", "Fee",
                                        "Select", "Result", "Create Time"}));
    EXPECT_EQ(waiting[5].second, "Number <color=#42A5F5>7</color> ");
    EXPECT_EQ(waiting[6].second, "<color=#FFA726>Wait</color>");
    // The record holds 1800000040 seconds, and the formatter takes milliseconds, hence the three
    // extra zeros. Calling the formatter here checks the conversion without fixing the date
    // format.
    EXPECT_EQ(waiting[7].second, Utils::FormatDateFromMilliseconds(1800000040000));

    auto won = zaziz::OrderDetailRows(Order("S", "G", -1, 39.2, 8));
    // Stops the test on a wrong count, because the slice below needs at least ten values.
    ASSERT_EQ(won.size(), 11u);
    std::vector<std::string> values;
    for (auto& row : won) values.push_back(row.second);
    // The order chose green and the number 8 is red, yet the row reads Success: the text follows
    // the order's status and does not work out the win from the number.
    EXPECT_EQ(std::vector<std::string>(values.begin(), values.begin() + 10),
              (std::vector<std::string>{"20270115161", "10", "2", "19.6", "0.4", "31238",
                                        "<color=#42A5F5>8</color> <color=#EC5F59>Red</color> ",
                                        "<color=#5AC561>Green</color> ", "<color=#00E676>Success</color>",
                                        "<color=#00E676>39.2</color>"}));
    // A lost order shows its amount, here the stake of 20, in the failure colour.
    auto lost = zaziz::OrderDetailRows(Order("F", "V", -1, 20, 3));
    EXPECT_EQ(lost[7].second, "<color=#5C25F5>Violet</color> ");
    EXPECT_EQ(lost[8].second, "<color=#FF5252>Fail</color>");
    EXPECT_EQ(lost[9].second, "<color=#FF5252>20</color>");

    // Fields the server left out or sent oddly show empty, and the rest still shows.
    auto odd = zaziz::OrderDetailRows(MessageDict{{"status", "S"}, {"result", "x"}, {"period", {1, 2}}});
    // The status "S" alone settles the layout, so all eleven rows appear even though nearly every
    // field is missing.
    ASSERT_EQ(odd.size(), 11u);
    for (auto& row : odd) {
        // Status was sent properly and so has text. Result came as text instead of a number, and
        // its value is left unchecked.
        if (row.first != "Status" && row.first != "Result") {
            EXPECT_EQ(row.second, "") << row.first;
        }
    }
}

TEST(ZazIzOrderTexts, NumbersCarryTheirColoursInTheDetail) {
    struct Case {
        int number;
        const char* text;
    };
    // 0 and 5 carry two colours, with violet second. 12 and -1 lie outside the digits 0 to 9 and
    // show the number without a colour. The space at the end belongs to the expected text.
    const Case cases[] = {
        {0, "<color=#42A5F5>0</color> <color=#EC5F59>Red</color> <color=#5C25F5>Violet</color> "},
        {5, "<color=#42A5F5>5</color> <color=#5AC561>Green</color> <color=#5C25F5>Violet</color> "},
        {8, "<color=#42A5F5>8</color> <color=#EC5F59>Red</color> "},
        {7, "<color=#42A5F5>7</color> <color=#5AC561>Green</color> "},
        {12, "<color=#42A5F5>12</color> "},
        {-1, "<color=#42A5F5>-1</color> "},
    };
    for (const Case& c : cases) EXPECT_EQ(zaziz::NumberAndColourText(c.number), c.text) << c.number;
}

class ZazIzOrdersTest : public ZazIzTest {
  protected:
    // Leaves the list request unanswered, so a test can check its path before replying. Language
    // and saved tab have to be set before this call, because it opens the scene.
    void OpenOrders() {
        OpenAt(100);
        Settle();
        screen.Tap("myOrdersButton");
        screen.Frame();
    }
};

TEST_F(ZazIzOrdersTest, TheListShowsTheOrdersOfTheSelectedCategory) {
    OpenOrders();
    EXPECT_TRUE(screen.IsActive("myOrdersDialog"));
    EXPECT_TRUE(screen.IsActive("dialogBg"));
    EXPECT_FALSE(screen.IsActive("orderDetailDialog"));
    EXPECT_EQ(screen.TextOf("myOrdersDialog/titleText"), "My Platinum Orders");
    EXPECT_EQ(LastPath(), "/win/my_guesses?category=P&p=1&p_size=10");
    // One order for each status the list knows, then one with an unknown status and type, which
    // must still get a row.
    Reply("/win/my_guesses", Page({Order("W", "N", 7, 0, nullptr), Order("S", "G", -1, 39.2, 3),
                                   Order("F", "R", -1, 20, 3), Order("X", "Q", -1, 1, 3)},
                                  2));
    ASSERT_EQ(Rows("myOrdersContent"), 4u);
    EXPECT_EQ(RowText("myOrdersContent", 0, "joinText"), "Number <color=#42A5F5>7</color> ");
    EXPECT_EQ(RowText("myOrdersContent", 0, "resultText"), "<color=#FFA726>Wait</color>");
    EXPECT_EQ(RowText("myOrdersContent", 1, "resultText"), "<color=#00E676>Success: 39.2</color>");
    EXPECT_EQ(RowText("myOrdersContent", 2, "joinText"), "<color=#EC5F59>Red</color> ");
    EXPECT_EQ(RowText("myOrdersContent", 2, "resultText"), "<color=#FF5252>Fail: 20</color>");
    EXPECT_EQ(RowText("myOrdersContent", 3, "joinText"), "");
    EXPECT_EQ(RowText("myOrdersContent", 3, "resultText"), "");  // another status leaves the row's text
    EXPECT_EQ(RowText("myOrdersContent", 1, "deliveryText"), "19.6");
    EXPECT_EQ(screen.TextOf("myOrdersDialog/pageInfoText"), "Page 1 of 2");

    screen.Tap("myOrdersDialog/nextButton");
    EXPECT_EQ(LastPath(), "/win/my_guesses?category=P&p=2&p_size=10");
    // The rows of page 1 stay while the page text moves on to 2. That is the last page, so the
    // next button is disabled.
    Reply("/win/my_guesses", MessageDict{{"code", 200}, {"page", {{"num_pages", 2}}}});  // no queryset
    EXPECT_EQ(Rows("myOrdersContent"), 4u);
    EXPECT_EQ(screen.TextOf("myOrdersDialog/pageInfoText"), "Page 2 of 2");
    EXPECT_FALSE(Interactable("myOrdersDialog/nextButton"));

    screen.Tap("myOrdersDialog/backButton");
    EXPECT_FALSE(screen.IsActive("myOrdersDialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));
    // Another tab, another list from page 1.
    screen.Tap("periodCategoryButtons[3]");
    screen.Tap("myOrdersButton");
    EXPECT_EQ(screen.TextOf("myOrdersDialog/titleText"), "My Emerald Orders");
    // The Platinum list was left on page 2, so p=1 shows that the page number does not carry over
    // to another category.
    EXPECT_EQ(LastPath(), "/win/my_guesses?category=E&p=1&p_size=10");
}

// English puts the category before the noun, Portuguese after it with "de", so a title cannot be
// built by joining the parts in one fixed order.
TEST_F(ZazIzOrdersTest, TitlesPutTheCategoryWhereEachLanguageDoes) {
    struct Case {
        const char* language;
        int tab;
        const char* record;
        const char* myRecord;
        const char* orders;
    };
    const Case cases[] = {
        {"English", 0, "Platinum Record", "My Platinum Record", "My Platinum Orders"},
        {"English", 3, "Emerald Record", "My Emerald Record", "My Emerald Orders"},
        {"Portuguese", 0, "Registro de Platina", "Meu registro de Platina", "Meus pedidos de Platina"},
        {"Portuguese", 1, "Registro de Safira", "Meu registro de Safira", "Meus pedidos de Safira"},
        {"Portuguese", 3, "Registro de Esmeralda", "Meu registro de Esmeralda", "Meus pedidos de Esmeralda"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.record);
        Net::SetLanguage(c.language);
        // The tab is chosen through the saved setting, which the scene picks up when OpenOrders
        // opens it.
        screen.settings.SetInt(Keys::ZazIzTabIndex, c.tab);
        OpenOrders();
        EXPECT_EQ(screen.TextOf("periodRecordTitleText"), c.record);
        EXPECT_EQ(screen.TextOf("myPeriodRecordTitleText"), c.myRecord);
        EXPECT_EQ(screen.TextOf("myOrdersDialog/titleText"), c.orders);
    }
}

TEST_F(ZazIzOrdersTest, TheViewButtonOpensTheOrdersDetail) {
    Net::SetLanguage("Portuguese");
    OpenOrders();
    Reply("/win/my_guesses", Page({Order("W", "G", -1, 0, nullptr), Order("F", "N", 5, 19.6, 0)}));
    screen.Tap("myOrdersContent/#1/viewButton");
    EXPECT_TRUE(screen.IsActive("orderDetailDialog"));
    EXPECT_TRUE(screen.IsActive("orderDetailPanel"));
    ASSERT_EQ(Rows("detailScrollViewContent"), 11u);
    EXPECT_EQ(RowText("detailScrollViewContent", 0, "labelText"), "Período");
    // Result is row 6 in both layouts: a settled order has the open price in row 5 and its
    // selection after the result, while a waiting one has the selection in row 5.
    EXPECT_EQ(RowText("detailScrollViewContent", 6, "valueText"),
              "<color=#42A5F5>0</color> <color=#EC5F59>Vermelho</color> <color=#5C25F5>Violeta</color> ");
    EXPECT_EQ(RowText("detailScrollViewContent", 7, "valueText"), "Número <color=#42A5F5>5</color> ");
    // The decimal comma applies to the amount, delivery and fee, and to the list's row as well.
    EXPECT_EQ(RowText("detailScrollViewContent", 9, "valueText"), "<color=#FF5252>19,6</color>");
    EXPECT_EQ(RowText("detailScrollViewContent", 3, "valueText"), "19,6");
    EXPECT_EQ(RowText("detailScrollViewContent", 4, "valueText"), "0,4");
    EXPECT_EQ(RowText("myOrdersContent", 1, "resultText"), "<color=#FF5252>Falhou: 19,6</color>");

    screen.Frame();
    // Both dialogs have a backButton, so the path names the one meant. Closing the detail leaves
    // the list open beneath it.
    screen.Tap("orderDetailDialog/backButton");
    EXPECT_FALSE(screen.IsActive("orderDetailDialog"));
    EXPECT_TRUE(screen.IsActive("myOrdersDialog"));
    screen.Tap("myOrdersContent/#0/viewButton");
    EXPECT_EQ(Rows("detailScrollViewContent"), 8u);  // rebuilt for the waiting order
    EXPECT_EQ(RowText("detailScrollViewContent", 6, "valueText"), "<color=#FFA726>Aguardando</color>");
}

}  // namespace
}  // namespace zaziztest
