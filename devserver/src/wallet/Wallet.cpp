/*
 * Handles a player's money outside the games: deposits, withdrawals, bank cards, the lists of past
 * entries and the payment password. The handlers read and check a request, then leave the lasting
 * changes mostly to the functions after the unnamed namespace, which work without a request. A
 * deposit starts as a waiting order that moves no money; paying it on the HTML page credits the
 * balance. A withdrawal goes the other way: CheckWithdrawal completes the order, then
 * PostWithdrawal debits it at once. A status of Wait is what allows a deposit order to be paid or
 * cancelled, so neither can happen twice.
 */
#include "wallet/Wallet.h"

#include "accounts/Accounts.h"
#include "accounts/Market.h"
#include "accounts/Secrets.h"
#include "wallet/Ledger.h"
#include "wallet/Promotion.h"

namespace devserver {

namespace {

// Returns the trimmed text, or refuses with the caller's own message when nothing visible is left,
// so the player learns which field to fill in.
std::string RequiredText(Call& call, const char* key, const char* refusal) {
    std::string value = Trim(call.BodyText(key));
    if (ShowsNothing(value)) Refuse(refusal);
    // The limit counts bytes after trimming, not letters: 67 letters of three UTF-8 bytes each
    // make 201 and are refused.
    if (value.size() > 200) Refuse(std::string("Too long: ") + key);
    return value;
}

// ---- channels ----

// What the deposit dialog shows while the payment page is open, in the player's market.
const char* RechargeNotice(std::string_view market) {
    // Any market other than the Brazilian one gets the English text.
    if (market == kBrazilianMarket)
        return "Conclua o pagamento na página que se abre, depois volte e toque em Pagamento concluído.";
    return "Complete the payment on the page that opens, then come back and press Completed payment.";
}

// Lists the channels of all markets; the player's market changes only their order and the notice.
Json PayChannels(Call& call) {
    Json list = Json::array();
    // The market follows from the player's mobile number, not from anything in the request.
    const char* market = MarketOfMobile(MobileOf(call.db, call.UserId()));
    // The player's own market's channels first: the dialog preselects the first one.
    auto row = call.db.Select(
        "SELECT id, key, name, fixed_amounts, min_amount, max_amount FROM pay_channels "
        "ORDER BY market = ? DESC, id",
        market);
    // The comparison in ORDER BY gives 1 or 0, so DESC puts matching channels on top: with the
    // seeded rows a Brazilian player sees pix_fast before upi_express, although its id is higher.
    // The limits are converted from minor units (10000 is sent as 100), while fixed_amounts is
    // whole units already.
    while (row.Next())
        list.push_back(Json{{"id", row.Int(0)},
                            {"key", row.Text(1)},
                            {"name", row.Text(2)},
                            {"fixed_amounts", row.Text(3)},
                            {"min_amount", MoneyJson(row.Int(4))},
                            {"max_amount", MoneyJson(row.Int(5))}});
    const std::string& origin = call.services.origin;
    // Both links lead to the same support page and are absolute, built on the server's own origin.
    return Json{{"contact_url", origin + "/support"},
                {"livechat_url", origin + "/support"},
                {"recharge_notice", RechargeNotice(market)},
                {"queryset", list}};
}

// Lists the ways to be paid out, each with its banks where one must be chosen, and says whether
// the player still has to set a payment password.
Json WithdrawalChannels(Call& call) {
    Json list = Json::array();
    auto row =
        call.db.Select("SELECT id, key, name, bank_code_group_id FROM withdrawal_channels ORDER BY id");
    while (row.Next()) {
        Json channel{{"id", row.Int(0)},
                     {"key", row.Text(1)},
                     {"name", row.Text(2)},
                     {"bank_code_group_id", row.Int(3)}};
        // A channel of group 0 has no bank_codes key at all, rather than an empty list. This is
        // the same test by which CheckWithdrawal decides whether a bank code is required.
        if (row.Int(3) > 0) {
            Json banks = Json::array();
            auto bank =
                call.db.Select("SELECT code, name FROM banks WHERE group_id = ? ORDER BY rowid", row.Int(3));
            while (bank.Next()) banks.push_back(Json{{"name", bank.Text(1)}, {"code", bank.Text(0)}});
            channel["bank_codes"] = banks;
        }
        list.push_back(channel);
    }
    // A player has no payment password until setting one; the client then opens its reset panel.
    bool unset = call.db.ScalarInt(0, "SELECT payment_hash = '' FROM users WHERE id = ?", call.UserId()) == 1;
    return Json{{"queryset", list}, {"payment_pwd_needs_reset", unset}};
}

// Refuse does not return, so the function needs no reply after the last line.
Json Channels(Call& call) {
    std::string type = call.QueryText("type");
    if (type == "pay") return PayChannels(call);
    if (type == "withdrawal") return WithdrawalChannels(call);
    Refuse("Unknown channel type: " + type);
}

// ---- deposits ----

Json AddRecharge(Call& call) {
    std::string key = call.BodyText("pay_key");
    // The price comes in whole units, so 500 becomes 50000. A negative price, or one that would
    // overflow when multiplied by 100, becomes -1, which lies below the seeded channels' minimums
    // and is refused by the range check in AddRechargeOrder.
    std::int64_t price = call.BodyInt("price");
    std::string name = RequiredText(call, "pay_name", "Please enter your real name");
    std::string mobile = RequiredText(call, "pay_mobile", "Please enter your phone");
    std::string email = RequiredText(call, "pay_email", "Please enter your Email");
    std::string upi = RequiredText(call, "pay_upi_account", "Please enter your UPI account");
    // Whole units; one beyond any channel's range stays beyond it.
    Minor minor = price < 0 || price > INT64_MAX / kMinorPerUnit ? -1 : price * kMinorPerUnit;
    // Only a waiting order is written here; the balance changes when PayRecharge runs from the
    // payment page.
    std::string orderNo =
        AddRechargeOrder(call.db, call.UserId(), key, minor, Payer{name, mobile, email, upi}, call.Now())
            .orderNo;
    // The order number consists of digits and lower-case letters, so it can stand in the address
    // without escaping.
    return Json{{"pay_url", "/shop/form_recharge?order_no=" + orderNo}, {"order_no", orderNo}};
}

Json Recharges(Call& call) {
    // Both statements must filter alike, or the page count would not fit the rows. The lambda
    // reads columns by position, so a change to the SELECT list has to be matched in it.
    return PlayerPage(
        call, "SELECT COUNT(*) FROM recharges WHERE user_id = ?",
        "SELECT id, price, status, create_timestamp, channel_key, order_no FROM recharges WHERE user_id = ? "
        "ORDER BY id DESC LIMIT ? OFFSET ?",
        [](const Query& row) {
            return Json{{"id", row.Int(0)},       {"price", MoneyJson(row.Int(1))},
                        {"status", row.Text(2)},  {"create_timestamp", row.Int(3)},
                        {"channel", row.Text(4)}, {"order_no", row.Text(5)}};
        });
}

// Gives 0 when there is no such order, which the callers test for; ids that SQLite assigns in an
// empty table start at 1.
std::int64_t RechargeByOrder(Database& db, const std::string& orderNo) {
    return db.ScalarInt(0, "SELECT id FROM recharges WHERE order_no = ?", orderNo);
}

// Shows an order and changes nothing. The order is found by its number alone, without a player's
// session, as the page is opened from a link.
HttpResponse PaymentPage(Call& call) {
    std::string orderNo = call.QueryText("order_no");
    auto row = call.db.Select("SELECT price, status, channel_key FROM recharges WHERE order_no = ?", orderNo);
    if (orderNo.empty() || !row.Next())
        return HtmlResponse(404, "Payment", "<h1>Payment</h1><p>No such order.</p>");
    std::string status = row.Text(1);
    // Text from the request and the store is escaped before it enters the HTML.
    std::string html = "<h1>Payment</h1><p>Order " + HtmlEscape(orderNo) + " through " +
                       HtmlEscape(row.Text(2)) + "</p><p>Amount: <b>" + MoneyText(row.Int(0)) + "</b></p>";
    // The buttons appear only while the order waits. Opening the page again after paying or
    // cancelling shows the status instead.
    if (status == "Wait") {
        // The forms post to other addresses without the query string, so each carries the order
        // number in this field.
        std::string hidden =
            "<input type=\"hidden\" name=\"order_no\" value=\"" + HtmlEscape(orderNo) + "\">";
        html += "<form method=\"post\" action=\"/shop/form_recharge/pay\">" + hidden +
                "<button id=\"pay\">Pay</button></form><form method=\"post\" "
                "action=\"/shop/form_recharge/cancel\">" +
                hidden + "<button id=\"cancel\">Cancel</button></form>";
    } else {
        html += "<p>Status: " + HtmlEscape(status) + "</p>";
    }
    return HtmlResponse(200, "Payment", html);
}

// Pressing Pay twice or reloading the result is harmless to the balance: PayRecharge returns false
// the second time, and the page says that nothing more was charged.
HttpResponse PaymentPay(Call& call) {
    std::int64_t id = RechargeByOrder(call.db, call.Form()["order_no"]);
    if (!id) return HtmlResponse(404, "Payment", "<h1>Payment</h1><p>No such order.</p>");
    bool paid = PayRecharge(call.services, id);
    return HtmlResponse(
        200, "Payment",
        paid ? "<h1>Payment successful</h1><p>The amount has been added to your balance. You can "
               "return to the app.</p>"
             : "<h1>Payment</h1><p>This order is no longer waiting for payment; nothing was charged "
               "again.</p>");
}

HttpResponse PaymentCancel(Call& call) {
    std::int64_t id = RechargeByOrder(call.db, call.Form()["order_no"]);
    if (!id) return HtmlResponse(404, "Payment", "<h1>Payment</h1><p>No such order.</p>");
    // Paying and cancelling both require a waiting order, so whichever comes first decides and the
    // other gets the second message.
    bool cancelled = CancelRecharge(call.services, id);
    return HtmlResponse(200, "Payment",
                        cancelled ? "<h1>Payment cancelled</h1><p>You can return to the app.</p>"
                                  : "<h1>Payment</h1><p>This order is no longer waiting for payment.</p>");
}

// ---- bank cards ----

Json CardJson(Query& row) {
    // The numbers follow the column order of the SELECT in BankCards; inserting a column in the
    // middle there shifts every field after it.
    return Json{{"id", row.Int(0)},         {"actual_name", row.Text(1)}, {"account_number", row.Text(2)},
                {"bank_name", row.Text(3)}, {"ifsc_code", row.Text(4)},   {"province", row.Text(5)},
                {"city", row.Text(6)},      {"address", row.Text(7)},     {"mobile_number", row.Text(8)},
                {"email", row.Text(9)},     {"upi_account", row.Text(10)}};
}

Json BankCards(Call& call) {
    Json list = Json::array();
    auto row = call.db.Select(
        "SELECT id, actual_name, account_number, bank_name, ifsc_code, province, city, address, "
        "mobile_number, "
        "email, upi_account FROM bank_cards WHERE user_id = ? AND deleted = 0 ORDER BY id",
        call.UserId());
    while (row.Next()) list.push_back(CardJson(row));
    // The flag is the same option that makes EditBankCard ask for a code, so the client knows
    // beforehand to request one.
    return Json{{"queryset", list}, {"otp_required", call.services.options.cardOtp}};
}

// Compares the text exactly, including upper and lower case and surrounding spaces.
bool OneOf(const std::string& value, std::initializer_list<const char*> allowed) {
    for (const char* candidate : allowed)
        if (value == candidate) return true;
    return false;
}

// The Brazilian form packs its bank and PIX details into upi_account and sends the IFSC as "None".
void CheckBrazilianDetails(const std::string& packed) {
    // Splits at each semicolon and keeps empty parts: "a;;b" gives "a", "" and "b", and an empty
    // text gives one empty part. Seven parts therefore mean exactly six semicolons.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        auto end = packed.find(';', start);
        parts.push_back(packed.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Must come before the checks below, which index up to parts[6].
    if (parts.size() != 7) Refuse("The bank details must have seven parts");
    // These four are free text and need only be filled in; the other three must match a fixed
    // list.
    for (std::size_t i : {0u, 2u, 5u, 6u})
        if (Trim(parts[i]).empty()) Refuse("Please complete the bank details");
    if (!OneOf(parts[1], {"CPF", "CPFJ"})) Refuse("Unknown document type");
    if (!OneOf(parts[3], {"SAVING", "CHECKING"})) Refuse("Unknown account type");
    if (!OneOf(parts[4], {"CPF", "CNPJ", "PHONE", "EMAIL", "EVP"})) Refuse("Unknown PIX key type");
}

void CheckIndianDetails(const std::string& ifsc, const std::string& upi) {
    // Four letters, a zero, then six letters or digits.
    bool ok = ifsc.size() == 11 && ifsc[4] == '0';
    // The length is tested first, so reading the fifth character is within bounds, and the loop
    // ends at the first character that does not fit. "ABCD0123456" passes; "ABCDO123456", with a
    // letter O in fifth place, does not.
    for (std::size_t i = 0; ok && i < ifsc.size(); ++i) {
        // Lower-case letters are accepted, but the code is stored as typed, since only this copy
        // is raised. The cast is needed because std::toupper is undefined for negative char
        // values.
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ifsc[i])));
        ok = i < 4 ? (c >= 'A' && c <= 'Z') : ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    }
    if (!ok) Refuse("Please enter a valid IFSC code");
    // At least one character must stand on each side of the first @: "name@bank" passes, "@bank"
    // and "name@" are refused.
    auto at = upi.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == upi.size())
        Refuse("Please enter a valid UPI account");
}

// Adds a card, or replaces one when the body has an "id". An edit overwrites all ten details, so
// the client has to send every one of them again, not just those that changed.
Json EditBankCard(Call& call) {
    std::string accountNumber = RequiredText(call, "account_number", "Please enter Card Number");
    std::string actualName = RequiredText(call, "actual_name", "Please enter your Name");
    std::string address = RequiredText(call, "address", "Please enter your Address");
    std::string bankName = RequiredText(call, "bank_name", "Please enter Bank Name");
    std::string city = RequiredText(call, "city", "Please enter your City");
    std::string email = RequiredText(call, "email", "Please enter your Email");
    std::string ifsc = RequiredText(call, "ifsc_code", "Please enter IFSC code");
    std::string mobile = RequiredText(call, "mobile_number", "Please enter your Phone Number");
    std::string province = RequiredText(call, "province", "Please enter State/Territory");
    std::string upi = RequiredText(call, "upi_account", "Please enter your UPI Account");
    std::string code = Trim(call.BodyTextOr("verify_code", ""));
    bool editing = call.Body().contains("id");
    std::int64_t cardId = editing ? call.BodyInt("id") : 0;
    // The values are matched by position and are all strings, so two swapped names would compile
    // without complaint.
    BankCard card{accountNumber, actualName, address, bankName, city, email, ifsc, mobile, province, upi};
    CheckCardDetails(card);
    // Another player's card and a deleted one get the same answer as one that does not exist.
    if (editing &&
        !call.db.ScalarInt(0, "SELECT 1 FROM bank_cards WHERE id = ? AND user_id = ? AND deleted = 0", cardId,
                           call.UserId()))
        Refuse("There is no such bank card");
    // Deleted cards do not count, and a player who is at the limit can still edit. The 5 in the
    // message is written out and does not follow a change of kMaxBankCards.
    if (!editing && call.db.ScalarInt(0, "SELECT COUNT(*) FROM bank_cards WHERE user_id = ? AND deleted = 0",
                                      call.UserId()) >= kMaxBankCards)
        Refuse("You can keep at most 5 bank cards");
    // Stands after the other refusals, so a form with wrong details is turned away before its code
    // is looked at. The code is checked against the account's own mobile, not the number typed for
    // the card.
    if (call.services.options.cardOtp) UseCode(call.services, MobileOf(call.db, call.UserId()), code);
    if (editing) {
        // Withdrawals store the card's id and not its details, so an edit also changes what
        // earlier withdrawals point to.
        call.db.Execute(
            "UPDATE bank_cards SET account_number = ?, actual_name = ?, address = ?, bank_name = ?, city = "
            "?, "
            "email = ?, ifsc_code = ?, mobile_number = ?, province = ?, upi_account = ? WHERE id = ? AND "
            "user_id = ?",
            accountNumber, actualName, address, bankName, city, email, ifsc, mobile, province, upi, cardId,
            call.UserId());
    } else {
        cardId = InsertBankCard(call.db, call.UserId(), card, call.Now());
    }
    return Json{{"id", cardId}};
}

Json DeleteBankCard(Call& call) {
    // An already deleted card matches no row, so deleting it a second time is refused.
    std::int64_t cardId = call.BodyInt("id");
    // Kept, marked deleted: past withdrawals still name the card they were paid to.
    if (call.db.Execute("UPDATE bank_cards SET deleted = 1 WHERE id = ? AND user_id = ? AND deleted = 0",
                        cardId, call.UserId()) == 0)
        Refuse("There is no such bank card");
    return Json::object();
}

// ---- withdrawals ----

Json AddWithdrawal(Call& call) {
    // The order's details are checked first, then the payment password, and the money moves last;
    // a refusal on the way leaves the balance as it was.
    std::string key = call.BodyText("withdrawal_key");
    std::int64_t cardId = call.BodyInt("bank_card_id");
    std::string amountText = call.BodyText("amount");
    std::string password = ReadPassword(call, "password");
    std::string bankCode = Trim(call.BodyTextOr("bank_code", ""));

    // Text that is no amount becomes 0, which CheckWithdrawal refuses as invalid; "12.5" becomes
    // 1250. The fee is not given here because CheckWithdrawal works it out.
    WithdrawalOrder order{key, cardId, bankCode, ParseAmountText(amountText).value_or(0)};
    // Changes the order it is given: it sets the fee and clears a bank code the channel has no use
    // for. PostWithdrawal relies on both.
    CheckWithdrawal(call.db, call.UserId(), order);
    auto user = call.db.Select("SELECT mobile, payment_hash FROM users WHERE id = ?", call.UserId());
    if (!user.Next()) Refuse("No such player", 404);
    std::string mobile = user.Text(0);
    std::string hash = user.Text(1);
    // Both values are copied out first, so the statement can end before the password check and the
    // writes that follow.
    user.Done();
    // An empty hash means that the player has not set a payment password, so there is nothing to
    // compare with.
    if (hash.empty()) Refuse("Please set a payment password first");
    if (password.empty()) Refuse("Please enter your payment password");
    if (!CheckPassword(call, PasswordKind::Payment, mobile, password, hash)) Refuse("Wrong payment password");

    // The balance was not looked at until now: PostTransaction refuses when the spendable part is
    // too small, and then no withdrawal is written.
    std::int64_t id = PostWithdrawal(call.db, call.UserId(), order, call.Now());
    return Json{
        {"id", id}, {"fee", MoneyJson(order.fee)}, {"actual_price", MoneyJson(order.amount - order.fee)}};
}

Json Withdrawals(Call& call) {
    return PlayerPage(
        call, "SELECT COUNT(*) FROM withdrawals WHERE user_id = ?",
        "SELECT id, price, fee, status, payout_status, create_timestamp, channel_key FROM withdrawals "
        "WHERE user_id = ? ORDER BY id DESC LIMIT ? OFFSET ?",
        [](const Query& row) {
            // The sum paid out is not stored but worked out as price less fee, the same way as in
            // the reply of AddWithdrawal.
            return Json{{"id", row.Int(0)},
                        {"price", MoneyJson(row.Int(1))},
                        {"actual_price", MoneyJson(row.Int(1) - row.Int(2))},
                        {"fee", MoneyJson(row.Int(2))},
                        {"status", row.Text(3)},
                        {"payout_status", row.Text(4)},
                        {"create_timestamp", row.Int(5)},
                        {"channel", row.Text(6)}};
        });
}

Json Transactions(Call& call) {
    return PlayerPage(
        call, "SELECT COUNT(*) FROM transactions WHERE user_id = ?",
        "SELECT id, type, change_balance, balance_after, create_timestamp FROM transactions WHERE user_id = "
        "? "
        "ORDER BY id DESC LIMIT ? OFFSET ?",
        [](const Query& row) {
            // The change is positive for debits too, so the client has to take the direction from
            // the type. The balance is the one right after that entry, not today's.
            return Json{{"id", row.Int(0)},
                        {"type", row.Text(1)},
                        {"change_balance", MoneyJson(row.Int(2))},
                        {"balance", MoneyJson(row.Int(3))},
                        {"create_timestamp", row.Int(4)}};
        });
}

// ---- payment password ----

Json SendResetPaymentPasswordCode(Call& call) {
    // The code goes to the mobile stored for the account; the request cannot name another one.
    SendCode(call.services, MobileOf(call.db, call.UserId()));
    return Json::object();
}

Json ResetPaymentPassword(Call& call) {
    std::string code = Trim(call.BodyText("otp"));
    // Checked before the code, so a password of the wrong length is refused without reaching
    // UseCode.
    std::string password =
        ReadNewPassword(call, "paymentPwd", "The payment password must have 6 to 32 characters");
    UseCode(call.services, MobileOf(call.db, call.UserId()), code);
    int iterations = call.services.options.hashIterations;
    // The iteration count is read beforehand and the lambda uses local values only, so it touches
    // neither the database nor the options while it runs in Unlocked.
    std::string hash = call.Unlocked([&] { return HashPassword(password, iterations); });
    SetPaymentPassword(call.db, call.UserId(), hash);
    return Json::object();
}

}  // namespace

// Writes a waiting order and moves no money. A channel of either market is accepted, in line with
// the list PayChannels sends.
NewRecharge AddRechargeOrder(Database& db, std::int64_t userId, const std::string& channelKey, Minor price,
                             const Payer& payer, std::int64_t now) {
    auto channel = db.Select("SELECT min_amount, max_amount FROM pay_channels WHERE key = ?", channelKey);
    if (!channel.Next()) Refuse("Unknown payment channel");
    Minor min = channel.Int(0), max = channel.Int(1);
    channel.Done();
    // Both limits are inclusive: with the seeded upi_express, exactly 10000 is accepted and 9999
    // is not.
    if (price < min || price > max)
        Refuse("The amount must be between " + MoneyText(min) + " and " + MoneyText(max));
    // The number is what the payment page finds the order by. The column is UNIQUE, so a repeated
    // number would make the insert fail instead of giving two orders one number.
    std::string orderNo = RandomText(24, "0123456789abcdefghijklmnopqrstuvwxyz");
    db.Execute(
        "INSERT INTO recharges(user_id, channel_key, order_no, price, status, pay_name, pay_mobile, "
        "pay_email, pay_upi_account, create_timestamp) VALUES (?, ?, ?, ?, 'Wait', ?, ?, ?, ?, ?)",
        userId, channelKey, orderNo, price, payer.name, payer.mobile, payer.email, payer.upiAccount, now);
    // Has to follow the insert directly, as another insert on the connection would change the id
    // it returns.
    return NewRecharge{db.LastInsertId(), orderNo};
}

void CheckCardDetails(const BankCard& card) {
    // The form decides which rules apply, not the player's market: an IFSC of exactly "None"
    // selects the Brazilian ones.
    if (card.ifscCode == "None")
        CheckBrazilianDetails(card.upiAccount);
    else
        CheckIndianDetails(card.ifscCode, card.upiAccount);
}

// Checks nothing itself; EditBankCard has run CheckCardDetails and the limit on the number of
// cards before it gets here.
std::int64_t InsertBankCard(Database& db, std::int64_t userId, const BankCard& card, std::int64_t now) {
    db.Execute(
        "INSERT INTO bank_cards(user_id, account_number, actual_name, address, bank_name, city, email, "
        "ifsc_code, mobile_number, province, upi_account, create_timestamp) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        userId, card.accountNumber, card.actualName, card.address, card.bankName, card.city, card.email,
        card.ifscCode, card.mobileNumber, card.province, card.upiAccount, now);
    return db.LastInsertId();
}

// Refuses an order that cannot be carried out and completes one that can. The fee is set on the
// last line, so it holds good only once the function has returned. The balance is left to
// PostWithdrawal.
void CheckWithdrawal(Database& db, std::int64_t userId, WithdrawalOrder& order) {
    auto channel =
        db.Select("SELECT bank_code_group_id FROM withdrawal_channels WHERE key = ?", order.channelKey);
    if (!channel.Next()) Refuse("Unknown withdrawal channel");
    std::int64_t bankGroup = channel.Int(0);
    channel.Done();
    // The code must belong to this channel's own group. For a channel without banks, whatever the
    // client sent is dropped, so it does not end up in the stored withdrawal.
    if (bankGroup > 0) {
        if (!db.ScalarInt(0, "SELECT 1 FROM banks WHERE group_id = ? AND code = ?", bankGroup,
                          order.bankCode))
            Refuse("Please choose a bank");
    } else {
        order.bankCode.clear();
    }
    if (!db.ScalarInt(0, "SELECT 1 FROM bank_cards WHERE id = ? AND user_id = ? AND deleted = 0",
                      order.cardId, userId))
        Refuse("No bank card, please add a bank card first");
    // Comes before the minimum, so that an unreadable amount, passed in as 0, is called invalid
    // and not too small.
    if (order.amount <= 0) Refuse("Please enter a valid amount");
    WithdrawalRule rule = WithdrawalRuleFor(MobileOf(db, userId));
    if (order.amount < rule.minimum) Refuse("The minimum withdrawal is " + MoneyText(rule.minimum));
    order.fee = WithdrawalFee(rule, order.amount);
}

std::int64_t PostWithdrawal(Database& db, std::int64_t userId, const WithdrawalOrder& order,
                            std::int64_t now) {
    // Debit and withdrawal row succeed or fail together, so there is no debit without a withdrawal
    // to show for it. The whole amount is debited; the fee comes out of it and is not added on
    // top.
    return db.InTransaction([&] {
        // The amount is held at once; a rejection gives it back.
        PostTransaction(db, userId, "WD", order.amount, now);
        db.Execute(
            "INSERT INTO withdrawals(user_id, channel_key, bank_card_id, bank_code, price, fee, status, "
            "payout_status, create_timestamp) VALUES (?, ?, ?, ?, ?, ?, 'Wait', 'Wait', ?)",
            userId, order.channelKey, order.cardId, order.bankCode, order.amount, order.fee, now);
        // Read after the second insert, since PostTransaction writes a ledger row with an id of
        // its own.
        return db.LastInsertId();
    });
}

// Expects a finished hash, not the password. Storing an empty text would mean that no payment
// password is set.
void SetPaymentPassword(Database& db, std::int64_t userId, const std::string& hash) {
    db.Execute("UPDATE users SET payment_hash = ? WHERE id = ?", hash, userId);
}

// The country code +55 selects the first rule and any other number the second. The figures are
// whole units turned into minor ones, so 3 becomes 300.
WithdrawalRule WithdrawalRuleFor(const std::string& mobile) {
    if (mobile.starts_with("+55")) return {100 * kMinorPerUnit, 3 * kMinorPerUnit, 10 * kMinorPerUnit};
    return {1000 * kMinorPerUnit, 30 * kMinorPerUnit, 100 * kMinorPerUnit};
}

Minor WithdrawalFee(const WithdrawalRule& rule, Minor amount) {
    if (amount < rule.threshold) return rule.flatFee;
    // Adding 50 before the integer division rounds halves up: 123475 gives 247000 / 100 = 2470
    // where the exact fee is 2469.5, and 123456 gives 2469. An amount equal to the threshold
    // already pays the percentage.
    return (amount * 2 + 50) / 100;  // 2 %, to the nearest minor unit
}

// Marks the order paid, credits the player and pays any first-deposit commission in one
// transaction, so a failure in one step undoes the others. Returns false when the order is no
// longer waiting.
bool PayRecharge(Services& services, std::int64_t rechargeId) {
    Database& db = services.db;
    return db.InTransaction([&] {
        std::int64_t now = services.now();
        // The condition on the status makes this update the test and the claim in one step. A
        // second call changes no row and leaves before anything is credited.
        if (db.Execute("UPDATE recharges SET status = 'Success', paid_timestamp = ? WHERE id = ? AND status "
                       "= 'Wait'",
                       now, rechargeId) == 0)
            return false;
        auto [userId, price] =
            ReadOwnedAmount(db, "SELECT user_id, price FROM recharges WHERE id = ?", rechargeId);
        PostTransaction(db, userId, "RE", price, now);
        // This order is already marked as paid and counts itself, so 1 means the player's first
        // deposit; from the second on the count is 2 or more and no commission is due. Moving the
        // count above the update would break this.
        if (db.ScalarInt(0, "SELECT COUNT(*) FROM recharges WHERE user_id = ? AND status = 'Success'",
                         userId) == 1)
            CreditFirstDepositCommission(db, userId, price, now);
        return true;
    });
}

// No ledger row is needed, because a waiting order has not moved any money. A paid order does not
// match and stays paid.
bool CancelRecharge(Services& services, std::int64_t rechargeId) {
    return services.db.Execute("UPDATE recharges SET status = 'Cancel' WHERE id = ? AND status = 'Wait'",
                               rechargeId) == 1;
}

// The two routes that check or create a payment password are marked as hashing work. The JSON
// routes need a player, while the payment pages are registered without an access level and go by
// the order number.
void AddWalletRoutes(Router& router) {
    router.AddJson("GET", "/user/channels", Access::Player, Channels);
    router.AddJson("POST", "/user/add_recharge", Access::Player, AddRecharge);
    router.AddJson("GET", "/user/recharges", Access::Player, Recharges);
    router.AddJson("GET", "/user/withdrawals", Access::Player, Withdrawals);
    router.AddJson("GET", "/user/transactions", Access::Player, Transactions);
    router.AddJson("GET", "/user/bank_cards", Access::Player, BankCards);
    router.AddJson("POST", "/user/edit_bank_card", Access::Player, EditBankCard);
    router.AddJson("PUT", "/user/delete_bank_card", Access::Player, DeleteBankCard);
    router.AddJson("POST", "/user/add_withdrawal", Access::Player, AddWithdrawal, Work::Hashing);
    router.AddJson("POST", "/user/send_reset_payment_pwd_verify_code", Access::Player,
                   SendResetPaymentPasswordCode);
    router.AddJson("POST", "/user/reset_payment_pwd", Access::Player, ResetPaymentPassword, Work::Hashing);

    router.AddPage("GET", "/shop/form_recharge", PaymentPage);
    router.AddPage("POST", "/shop/form_recharge/pay", PaymentPay);
    router.AddPage("POST", "/shop/form_recharge/cancel", PaymentCancel);
}

}  // namespace devserver
