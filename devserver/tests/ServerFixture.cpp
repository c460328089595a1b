#include "ServerFixture.h"

#include <cmath>

namespace devserver::test {

Minor AsMinor(const Json& amount) {
    return std::llround(amount.get<double>() * 100.0);
}

void ServerFixture::StartServer(const std::function<void(Options&)>& tweak,
                                const std::function<void(Server&)>& prepare) {
    _mHttp.reset();
    _mOperatorCookie.clear();
    server.reset();
    Options options;
    options.dbPath = ":memory:";
    options.otp = kCode;
    options.httpPort = 0;
    options.wsPort = 0;
    options.threads = 4;
    options.hashIterations = 1000;
    options.logLevel = LogLevel::debug;  // the captured log has every line, the requests' too
    if (tweak) tweak(options);
    Server::Config config{options, [this] { return _mNow.load(); },
                          [this](const std::string& line) {
                              std::lock_guard<std::mutex> guard(_mLogMutex);
                              _mLog.push_back(line);
                          }};
    server = std::make_unique<Server>(std::move(config));
    if (prepare) prepare(*server);
    server->Start();
    _mHttp = std::make_unique<HttpClient>(server->HttpPort());
}

// Returns a copy taken under the lock, so the caller can walk it while the server keeps logging.
std::vector<std::string> ServerFixture::LogLines() {
    std::lock_guard<std::mutex> guard(_mLogMutex);
    return _mLog;
}

// The code has to be requested before it is used; it is kCode because StartServer set that as the
// server's one-time code.
std::string ServerFixture::Register(const std::string& mobile, const std::string& password,
                                    const std::string& inviteCode) {
    Reply sent =
        http().Post("/user/send_verify_code", {{"mobile_number", mobile}, {"verify_type", "register"}});
    EXPECT_EQ(sent.Code(), 200) << sent.body;
    Reply reply = http().Post(
        "/user/register",
        {{"mobile_number", mobile}, {"password", password}, {"verify_code", kCode}, {"r_code", inviteCode}});
    EXPECT_EQ(reply.Code(), 200) << reply.body;
    return reply.Code() == 200 ? reply.json["user_info"]["token"].get<std::string>() : "";
}

// Login takes two rounds: the first, without a code, must be refused with 403 and supplies a
// device id; the second repeats the body with the code and that id.
std::string ServerFixture::Login(const std::string& mobile, const std::string& password) {
    Json body{{"mobile_number", mobile},
              {"password", password},
              {"is_app_login", "yes"},
              {"verify_code", ""},
              {"device_id", ""}};
    Reply first = http().Post("/user/login", body);
    EXPECT_EQ(first.Code(), 403) << first.body;
    body["verify_code"] = kCode;
    body["device_id"] = first.json.value("device_id", "");
    Reply second = http().Post("/user/login", body);
    EXPECT_EQ(second.Code(), 200) << second.body;
    return second.Code() == 200 ? second.json["user_info"]["token"].get<std::string>() : "";
}

// Has no fallback: a reply without a numeric id throws here.
std::int64_t ServerFixture::UserId(const std::string& token) {
    return http().Get("/user/profile", token).json["entry"]["id"].get<std::int64_t>();
}

void ServerFixture::SetPaymentPassword(const std::string& token, const std::string& password) {
    EXPECT_EQ(http().Post("/user/send_reset_payment_pwd_verify_code", Json::object(), token).Code(), 200);
    Reply reply = http().Post("/user/reset_payment_pwd", {{"otp", kCode}, {"paymentPwd", password}}, token);
    EXPECT_EQ(reply.Code(), 200) << reply.body;
}

// -1 marks a failed request, since 0 can be a real balance.
Minor ServerFixture::Balance(const std::string& token) {
    Reply reply = http().Get("/user/get_balance", token);
    EXPECT_EQ(reply.Code(), 200) << reply.body;
    return reply.Code() == 200 ? AsMinor(reply.json["balance"]) : -1;
}

// Collects the pages from 1 up to the reply's num_pages: with 120 rows and three pages, 50 + 50 +
// 20. An empty ledger ends after its first page.
std::vector<Json> ServerFixture::Ledger(const std::string& token) {
    std::vector<Json> rows;
    for (int page = 1;; ++page) {
        Reply reply = http().Get("/user/transactions?p=" + std::to_string(page) + "&p_size=50", token);
        EXPECT_EQ(reply.Code(), 200) << reply.body;
        // A failed reply has no page count to rely on, so the rows read so far are returned.
        if (reply.Code() != 200) break;
        for (const auto& row : reply.json["queryset"]) rows.push_back(row);
        if (page >= reply.json["page"]["num_pages"].get<int>()) break;
    }
    return rows;
}

// Each row's sign comes from its type: an RE of 500.00 and a WD of 120.50 give 50000 - 12050 =
// 37950. A type missing from the map fails the test and is left out of the sum.
Minor ServerFixture::LedgerSum(const std::string& token) {
    // The client's reading of the types this server writes.
    static const std::map<std::string, int> signs = {{"HRE", 1},   {"RE", 1},   {"WD", -1},  {"WDR", 1},
                                                     {"GUP", 1},   {"REG", 1},  {"ABFW", 1}, {"ABFL", -1},
                                                     {"GU", -1},   {"GUW", 1},  {"AVIW", 1}, {"AVIL", -1},
                                                     {"LDGJ", -1}, {"LDGE", 1}, {"LDGW", 1}};
    Minor sum = 0;
    for (const auto& row : Ledger(token)) {
        auto sign = signs.find(row["type"].get<std::string>());
        EXPECT_NE(sign, signs.end()) << row.dump();
        // The EXPECT above does not stop the function, so the end iterator must not be
        // dereferenced.
        if (sign != signs.end()) sum += sign->second * AsMinor(row["change_balance"]);
    }
    return sum;
}

// Sends the Indian set of details, an IFSC code and a UPI account. The id comes back as text.
std::string ServerFixture::AddCard(const std::string& token) {
    Reply reply = http().Post("/user/edit_bank_card",
                              {{"account_number", "123456789012"},
                               {"actual_name", "Asha Rao"},
                               {"address", "1 Main Road"},
                               {"bank_name", "National Bank"},
                               {"city", "Pune"},
                               {"email", "asha@example.org"},
                               {"ifsc_code", "NATB0001234"},
                               {"mobile_number", "+919000000001"},
                               {"province", "Maharashtra"},
                               {"upi_account", "asha@upi"},
                               {"verify_code", ""}},
                              token);
    EXPECT_EQ(reply.Code(), 200) << reply.body;
    return reply.Code() == 200 ? std::to_string(reply.json["id"].get<std::int64_t>()) : "";
}

// With `pay` false the order is left waiting for its payment. Paying posts the payment page's
// form, which names the order by its number alone.
std::string ServerFixture::Deposit(const std::string& token, int amount, bool pay) {
    Reply reply = http().Post("/user/add_recharge",
                              {{"pay_key", "upi_express"},
                               {"price", amount},
                               {"pay_name", "Asha Rao"},
                               {"pay_mobile", "+919000000001"},
                               {"pay_email", "asha@example.org"},
                               {"pay_upi_account", "asha@upi"}},
                              token);
    EXPECT_EQ(reply.Code(), 200) << reply.body;
    std::string orderNo = reply.json.value("order_no", "");
    if (pay) {
        Reply paid = PostForm("/shop/form_recharge/pay", "order_no=" + orderNo);
        EXPECT_EQ(paid.status, 200) << paid.body;
    }
    return orderNo;
}

std::string ServerFixture::OwnOrigin() const {
    return "http://127.0.0.1:" + std::to_string(server->HttpPort());
}

// `form` is sent as it stands, so values must already be URL-encoded. The Origin header makes the
// post look like one from the server's own pages.
Reply ServerFixture::PostForm(const std::string& target, const std::string& form,
                              std::vector<std::pair<std::string, std::string>> headers) {
    headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    headers.emplace_back("Origin", OwnOrigin());
    return http().Send("POST", target, form, "", headers);
}

// Logs in on first use and keeps the cookie until StartServer clears it.
std::string ServerFixture::OperatorCookie() {
    if (_mOperatorCookie.empty()) {
        Reply login = PostForm("/dev/login", "key=" + server->services().options.operatorKey);
        EXPECT_EQ(login.status, 303) << login.body;
        // Only the name=value pair goes back to the server: "a=b; Path=/" becomes "a=b". Without a
        // semicolon the whole text is kept.
        _mOperatorCookie = login.setCookie.substr(0, login.setCookie.find(';'));
    }
    return _mOperatorCookie;
}

// Leaves the reply unchecked, so a test can also expect a refusal.
Reply ServerFixture::Operate(const std::string& action, std::int64_t id) {
    return PostForm("/dev/" + action, "id=" + std::to_string(id), {{"Cookie", OperatorCookie()}});
}

}  // namespace devserver::test
