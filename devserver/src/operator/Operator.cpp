/*
 * Builds the operator's pages under /dev/, where waiting deposits, withdrawals and commission
 * transfers are settled and a game's connections are cut. Signing in trades the operator key for a
 * random token in a cookie, whose digest is a row in a temporary table; WithKey looks that row up
 * before it runs a handler. The row buttons post an id to a handler made by Action, which calls
 * one settling function, stores a one-time line in the session row and redirects to the list. The
 * withdrawal and transfer functions change a row only while it still waits.
 */
#include "operator/Operator.h"

#include <charconv>
#include <ctime>

#include "TimeText.h"
#include "accounts/Accounts.h"
#include "accounts/Secrets.h"
#include "core/protocol/GameCatalog.h"
#include "wallet/Ledger.h"
#include "wallet/Wallet.h"

namespace devserver {

namespace {

// The whole text must be one number of at least 1: "12" gives 12, while an empty field, "12x",
// "0", "-3" and a number beyond 64 bits are refused.
std::int64_t FormId(const Call& call) {
    std::string text = call.Form()["id"];
    std::int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || id < 1) Refuse("Missing or bad id");
    return id;
}

// action and label go into the markup unescaped, so only fixed texts belong here. Each button is a
// form of its own, which posts just the id of its row.
std::string Button(const std::string& action, std::int64_t id, const std::string& label) {
    return "<form method=\"post\" action=\"/dev/" + action +
           "\"><input type=\"hidden\" name=\"id\" value=\"" + std::to_string(id) + "\"><button>" + label +
           "</button></form>";
}

std::string Cell(const std::string& text) {
    return "<td>" + HtmlEscape(text) + "</td>";
}

// Long enough for any reconnect test, short enough that a slip of the hand costs little.
constexpr int kMaxCutSeconds = 600;

// The choice list and the state table are built in one pass over the games with a socket. cutUntil
// may be empty, and then each game shows as open. The end second itself no longer counts as cut:
// at second 100 an until of 100 reads open.
std::string SocketCutForm(Call& call, const SocketCutUntil& cutUntil) {
    std::string options, states;
    for (const protocol::GameEntry& game : protocol::kGames)
        if (game.HasSocket()) {
            std::string key(game.key), title = HtmlEscape(std::string(game.title));
            options += "<option value=\"" + key + "\">" + title + "</option>";
            std::int64_t until = cutUntil ? cutUntil(key) : 0;
            states +=
                "<tr><td>" + title + "</td><td>" +
                (until > call.Now() ? "<b>cut until " + ClockText(until) + "</b>" : std::string("open")) +
                "</td></tr>";
        }
    return "<h2>Cut a game's connections</h2><table><tr><th>Game</th><th>Connections</th></tr>" + states +
           "</table><form method=\"post\" action=\"/dev/sockets/cut\"><p>"
           "<label>Game <select name=\"game\">" +
           options +
           "</select></label> <label>Refuse new ones for <input name=\"seconds\" value=\"3\" size=\"4\"> "
           "seconds</label> <button>Cut now</button></p></form>";
}

Router::PageHandler SocketCutAction(SocketCut cut) {
    return [cut = std::move(cut)](Call& call) {
        std::string game = call.Form()["game"];
        auto form = call.Form();
        std::string text = form["seconds"];
        // The whole text must be a number from 0 to 600, so "3s", an empty field and 601 are
        // refused before anything is cut.
        int seconds = -1;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (ec != std::errc() || end != text.data() + text.size() || seconds < 0 || seconds > kMaxCutSeconds)
            Refuse("Missing or bad seconds (0 to " + std::to_string(kMaxCutSeconds) + ")");
        if (!cut(form["game"], seconds)) Refuse("No such game with a socket");
        call.services.log("operator: cut " + form["game"] + " for " + std::to_string(seconds) + " s");
        FlashOperator(call, GameTitle(game) + " cut until " + ClockText(call.Now() + seconds));
        HttpResponse response = HtmlResponse(303, "Operator", "<p>Cut.</p>");
        response.headers.emplace_back("Location", "/dev/");
        return response;
    };
}

std::string TakeFlash(Call& call);

HttpResponse OperatorPage(Call& call, const OperatorSections& sections, const SocketCutUntil& cutUntil) {
    Database& db = call.db;
    std::string html = "<h1>Operator</h1>" + TakeFlash(call) +
                       "<form method=\"post\" action=\"/dev/logout\"><button>Sign out</button></form>"
                       "<h2>Deposits waiting for payment</h2><table><tr><th>Id</th><th>Player</th>"
                       "<th>Channel</th><th>Amount</th><th></th></tr>";
    auto recharge = db.Select(
        "SELECT r.id, u.mobile, r.channel_key, r.price FROM recharges r JOIN users u ON u.id = r.user_id "
        "WHERE r.status = 'Wait' ORDER BY r.id");
    while (recharge.Next()) {
        std::int64_t id = recharge.Int(0);
        html += "<tr>" + Cell(std::to_string(id)) + Cell(recharge.Text(1)) + Cell(recharge.Text(2)) +
                Cell(MoneyText(recharge.Int(3))) + "<td>" + Button("recharges/pay", id, "Mark paid") +
                Button("recharges/cancel", id, "Cancel") + "</td></tr>";
    }
    recharge.Done();
    html +=
        "</table><h2>Withdrawals</h2><table><tr><th>Id</th><th>Player</th><th>Card</th><th>Bank</th>"
        "<th>Amount</th><th>Fee</th><th>Status</th><th>Payout</th><th></th></tr>";
    // A withdrawal waits twice: for review while status is Wait, and for payment while status is
    // Success and payout_status is Wait. It leaves the list once it is rejected, paid out or
    // failed.
    auto withdrawal = db.Select(
        "SELECT w.id, u.mobile, c.actual_name || ' ' || c.account_number, w.bank_code, w.price, w.fee, "
        "w.status, "
        "w.payout_status FROM withdrawals w JOIN users u ON u.id = w.user_id JOIN bank_cards c ON c.id = "
        "w.bank_card_id WHERE w.status = 'Wait' OR (w.status = 'Success' AND w.payout_status = 'Wait') ORDER "
        "BY w.id");
    while (withdrawal.Next()) {
        std::int64_t id = withdrawal.Int(0);
        // Column 6 is w.status. It chooses between Approve and Pay out; Reject is offered in both
        // stages because RejectWithdrawal handles both.
        bool reviewed = withdrawal.Text(6) == "Success";
        html += "<tr>" + Cell(std::to_string(id)) + Cell(withdrawal.Text(1)) + Cell(withdrawal.Text(2)) +
                Cell(withdrawal.Text(3)) + Cell(MoneyText(withdrawal.Int(4))) +
                Cell(MoneyText(withdrawal.Int(5))) + Cell(withdrawal.Text(6)) + Cell(withdrawal.Text(7)) +
                "<td>" +
                (reviewed ? Button("withdrawals/payout", id, "Pay out")
                          : Button("withdrawals/approve", id, "Approve")) +
                Button("withdrawals/reject", id, "Reject") + "</td></tr>";
    }
    withdrawal.Done();
    html +=
        "</table><h2>Commission "
        "transfers</h2><table><tr><th>Id</th><th>Player</th><th>Amount</th><th></th></tr>";
    auto transfer = db.Select(
        "SELECT t.id, u.mobile, t.price FROM profit_transfers t JOIN users u ON u.id = t.user_id "
        "WHERE t.status = 'Wait' ORDER BY t.id");
    while (transfer.Next()) {
        std::int64_t id = transfer.Int(0);
        html += "<tr>" + Cell(std::to_string(id)) + Cell(transfer.Text(1)) +
                Cell(MoneyText(transfer.Int(2))) + "<td>" + Button("transfers/approve", id, "Approve") +
                Button("transfers/reject", id, "Reject") + "</td></tr>";
    }
    transfer.Done();
    html += "</table>" + SocketCutForm(call, cutUntil);
    if (sections) html += sections(call.services);
    return HtmlResponse(200, "Operator", html);
}

// ---- the key ----

constexpr const char* kCookie = "devserver_operator";
// A working day; the operator gives the key again after it, or after the server restarts.
constexpr std::int64_t kSessionSeconds = 8 * 3600;
// As many wrong keys as wrong passwords for one mobile number: five in a quarter of an hour.
constexpr TryLimit kKeyGuesses{"operator key", 5, 15 * 60, "Too many wrong keys; please try again in "};
// The key is the page's, not a player's: its wrong tries are counted under no mobile number.
const std::string kKeySubject;

// A random token per sign-in, kept by digest in a temporary table of the store's connection: it
// lives as long as this server, under the store's lock that every request holds, and no file keeps
// it. The cookie is worth nothing once signed out, expired or restarted.
void PrepareSessions(Database& db) {
    // A new connection starts without its temporary tables, so the functions here that touch this
    // one call PrepareSessions first; repeated calls change nothing.
    db.Execute(
        "CREATE TEMP TABLE IF NOT EXISTS operator_sessions(token_digest TEXT PRIMARY KEY, "
        "expires INTEGER NOT NULL, flash TEXT, flash_error INTEGER NOT NULL DEFAULT 0)");
}

// Empty when the cookie is missing or its value is not 64 characters long; callers take that as no
// session and skip the store. A digest alone does not tell whether the session exists or has
// expired.
std::string SessionDigest(const Call& call) {
    std::string token = CookieValue(call.request.cookie, kCookie);
    return token.size() == 64 ? Digest(token) : std::string();
}

// After a sign-in at second 1000 the row expires at 29800: the session holds up to 29799 and no
// longer at 29800.
bool HasKey(Call& call) {
    std::string digest = SessionDigest(call);
    if (digest.empty()) return false;
    PrepareSessions(call.db);
    return call.db.ScalarInt(0, "SELECT 1 FROM operator_sessions WHERE token_digest = ? AND expires > ?",
                             digest, call.Now()) == 1;
}

// Zero seconds make the browser drop the cookie, provided the path is the one it was set with.
// HttpOnly hides it from scripts, and SameSite=Strict keeps it off requests that other sites
// start.
std::string SessionCookie(const std::string& value, std::int64_t seconds) {
    return std::string(kCookie) + "=" + value + "; Path=/dev/; Max-Age=" + std::to_string(seconds) +
           "; HttpOnly; SameSite=Strict";
}

HttpResponse KeyForm(int status, const std::string& note) {
    return HtmlResponse(
        status, "Operator",
        "<h1>Operator</h1>" + note +
            "<form method=\"post\" action=\"/dev/login\"><p><label>Operator key (printed by the "
            "server at start-up) <input name=\"key\" type=\"password\" autofocus></label> "
            "<button>Open</button></p></form>");
}

// Answers 429 while locked, 403 for a wrong key, and a redirect with the cookie for the right one.
// A try made while locked returns before CountFailure and is not counted.
HttpResponse OperatorLogin(Call& call) {
    try {
        RefuseWhileLocked(call.services, kKeyGuesses, kKeySubject);
    } catch (const Refusal& refusal) {
        return KeyForm(429, "<p>" + HtmlEscape(refusal.msg) + ".</p>");
    }
    // Counted before the comparison, so that guesses sent at once are held to the limit as well.
    CountFailure(call.services, kKeyGuesses, kKeySubject);
    // Digests of equal length, so that the comparison tells nothing about the key.
    if (Digest(call.Form()["key"]) != Digest(call.services.options.operatorKey))
        return KeyForm(403, "<p>That is not the operator key.</p>");
    // Also takes back the failure counted above for this successful try.
    ClearFailures(call.services, kKeyGuesses, kKeySubject);
    std::string token = NewToken();
    PrepareSessions(call.db);
    call.db.Execute("DELETE FROM operator_sessions WHERE expires <= ?", call.Now());
    // The store gets only the digest. The token itself goes to the browser, and later requests are
    // matched by digesting it again.
    call.db.Execute("INSERT INTO operator_sessions(token_digest, expires) VALUES (?, ?)", Digest(token),
                    call.Now() + kSessionSeconds);
    HttpResponse response = HtmlResponse(303, "Operator", "<p>Opened.</p>");
    response.headers.emplace_back("Location", "/dev/");
    response.headers.emplace_back("Set-Cookie", SessionCookie(token, kSessionSeconds));
    return response;
}

// The line the last form left, shown once: escaped text, in red when it is a refusal.
std::string TakeFlash(Call& call) {
    // The line is read first and then set to NULL, which the query skips next time. No session or
    // no line gives an empty string, which adds nothing to the page.
    std::string digest = SessionDigest(call);
    if (digest.empty()) return "";
    PrepareSessions(call.db);
    auto row = call.db.Select(
        "SELECT flash, flash_error FROM operator_sessions WHERE token_digest = ? AND flash IS NOT NULL",
        digest);
    if (!row.Next()) return "";
    std::string line = row.Text(0);
    bool error = row.Int(1) != 0;
    row.Done();
    call.db.Execute("UPDATE operator_sessions SET flash = NULL, flash_error = 0 WHERE token_digest = ?",
                    digest);
    return error ? "<p class=\"error\" style=\"color:#b00020\"><b>" + HtmlEscape(line) + "</b></p>"
                 : "<p class=\"done\"><b>" + HtmlEscape(line) + "</b></p>";
}

// Needs no valid session: without one it only tells the browser to drop the cookie. The row is
// deleted too, so a copy of the cookie stops working at once.
HttpResponse OperatorLogout(Call& call) {
    std::string digest = SessionDigest(call);
    if (!digest.empty()) {
        PrepareSessions(call.db);
        call.db.Execute("DELETE FROM operator_sessions WHERE token_digest = ?", digest);
    }
    HttpResponse response = HtmlResponse(303, "Operator", "<p>Signed out.</p>");
    response.headers.emplace_back("Location", "/dev/");
    response.headers.emplace_back("Set-Cookie", SessionCookie("", 0));
    return response;
}

// No page of another site may show these in a frame, where a click meant for that page would
// press one of their buttons.
Router::PageHandler Unframed(Router::PageHandler handler) {
    // Refusals are caught here, not left to RunPage, so that the refusal page carries the two
    // headers as well. Other exceptions pass through to Dispatch.
    return [handler = std::move(handler)](Call& call) {
        HttpResponse response;
        try {
            response = handler(call);
        } catch (const Refusal& refusal) {
            response = HtmlResponse(400, "Refused", "<p>" + HtmlEscape(refusal.msg) + "</p>");
        }
        response.headers.emplace_back("X-Frame-Options", "DENY");
        response.headers.emplace_back("Content-Security-Policy", "frame-ancestors 'none'");
        return response;
    };
}

// The session is checked on every request before the handler runs. Without one a GET gets the key
// form with 401 and anything else gets 403, so a form posted after expiry is not carried out.
// Unframed is outermost, so those answers carry its headers too.
Router::PageHandler WithKey(Router::PageHandler handler) {
    return Unframed([handler = std::move(handler)](Call& call) {
        if (HasKey(call)) {
            // Only a form posted from a browser page is redirected on refusal. For other callers
            // the Refusal passes on to Unframed, which answers 400 with the reason.
            if (call.request.method != "POST" || !FromBrowserPage(call.request)) return handler(call);
            // A refused form lands back on the page with the reason in red.
            try {
                return handler(call);
            } catch (const Refusal& refusal) {
                return BackToPage(call, refusal.msg, true);
            }
        }
        if (call.request.method == "GET") return KeyForm(401, "");
        return HtmlResponse(403, "Refused",
                            "<p>Open the <a href=\"/dev/\">operator page</a> with its key first.</p>");
    });
}

// Every action answers with a redirect to the list, so a reload of the page never repeats it.
// `what` names the row ("Deposit"), `done` what the action did to it ("marked paid").
Router::PageHandler Action(bool (*act)(Services&, std::int64_t), std::string what, std::string doneText) {
    // act must itself check that the row still waits and return whether it changed it; nothing is
    // checked here. On false the line is stored as an error and Location carries ?nothing=1, so a
    // client that does not show the page can tell the outcomes apart.
    return [act, what = std::move(what), doneText = std::move(doneText)](Call& call) {
        std::int64_t id = FormId(call);
        bool done = act(call.services, id);
        std::string row = what + " " + std::to_string(id);
        if (done)
            FlashOperator(call, row + " " + doneText);
        else
            FlashOperator(call, row + ": nothing to do (settled already, or no such one waiting)", true);
        HttpResponse response =
            HtmlResponse(303, "Operator", done ? "<p>Done.</p>" : "<p>Nothing to do.</p>");
        response.headers.emplace_back("Location", done ? "/dev/" : "/dev/?nothing=1");
        return response;
    };
}

HttpResponse SupportPage(Call&) {
    return HtmlResponse(200, "Support",
                        "<h1>Support</h1><p>This is the development server; there is no one on the line. "
                        "The operator page is at <a href=\"/dev/\">/dev/</a>.</p>");
}

HttpResponse DownloadPage(Call& call) {
    return HtmlResponse(200, "Download",
                        "<h1>Download</h1><p>The current version is " +
                            HtmlEscape(call.services.options.appVersion) +
                            ". Build it from the source tree.</p>");
}

}  // namespace

// The status test sits in the UPDATE, so check and change are one statement, and a count of 1
// means this call made the change. Approval posts no money; it only opens the payout step.
bool ApproveWithdrawal(Services& services, std::int64_t id) {
    return services.db.Execute("UPDATE withdrawals SET status = 'Success' WHERE id = ? AND status = 'Wait'",
                               id) == 1;
}

// Takes only an approved withdrawal whose payout still waits, so approval cannot be skipped and a
// second payout returns false. No ledger entry is posted here.
bool PayOutWithdrawal(Services& services, std::int64_t id) {
    return services.db.Execute(
               "UPDATE withdrawals SET payout_status = 'Success' WHERE id = ? AND status = 'Success' AND "
               "payout_status = 'Wait'",
               id) == 1;
}

// Rejects at either stage: a waiting row becomes Reject, and an approved but unpaid one keeps
// Success and gets payout_status Fail. The second UPDATE runs only if the first changed nothing.
// The status change and the WDR posting of the price share one transaction, so neither is stored
// without the other.
bool RejectWithdrawal(Services& services, std::int64_t id) {
    Database& db = services.db;
    return db.InTransaction([&] {
        bool changed =
            db.Execute("UPDATE withdrawals SET status = 'Reject' WHERE id = ? AND status = 'Wait'", id) ==
                1 ||
            db.Execute(
                "UPDATE withdrawals SET payout_status = 'Fail' WHERE id = ? AND status = 'Success' AND "
                "payout_status = 'Wait'",
                id) == 1;
        // A row already rejected, failed or paid out matches neither UPDATE; returning here
        // prevents a second posting for it.
        if (!changed) return false;
        auto [userId, price] = ReadOwnedAmount(db, "SELECT user_id, price FROM withdrawals WHERE id = ?", id);
        PostTransaction(db, userId, "WDR", price, services.now());
        return true;
    });
}

// The UPDATE goes first and acts as the guard: only the call that moves the row out of Wait
// reaches the GUP posting, so a repeated approval posts nothing.
bool ApproveProfitTransfer(Services& services, std::int64_t id) {
    Database& db = services.db;
    return db.InTransaction([&] {
        if (db.Execute("UPDATE profit_transfers SET status = 'Success' WHERE id = ? AND status = 'Wait'",
                       id) == 0)
            return false;
        auto [userId, price] =
            ReadOwnedAmount(db, "SELECT user_id, price FROM profit_transfers WHERE id = ?", id);
        PostTransaction(db, userId, "GUP", price, services.now());
        return true;
    });
}

// Puts the amount back into the player's profit and posts no ledger entry: a profit of 200 and a
// rejected transfer of 500 give 700. The guard on Wait keeps it from being added twice.
bool RejectProfitTransfer(Services& services, std::int64_t id) {
    Database& db = services.db;
    return db.InTransaction([&] {
        if (db.Execute("UPDATE profit_transfers SET status = 'Reject' WHERE id = ? AND status = 'Wait'",
                       id) == 0)
            return false;
        db.Execute(
            "UPDATE users SET profit = profit + (SELECT price FROM profit_transfers WHERE id = ?1) "
            "WHERE id = (SELECT user_id FROM profit_transfers WHERE id = ?1)",
            id);
        return true;
    });
}

// An unknown key is returned as it is, so a message still names something.
std::string GameTitle(const std::string& key) {
    for (const protocol::GameEntry& game : protocol::kGames)
        if (game.key == key) return std::string(game.title);
    return key;
}

bool FromBrowserPage(const HttpRequest& request) {
    return request.accept.find("text/html") != std::string::npos &&
           request.accept.find("application/json") == std::string::npos;
}

// Stores the raw text, since TakeFlash escapes it on output. A newer line replaces one not yet
// shown, and without a session cookie the line is dropped silently.
void FlashOperator(Call& call, const std::string& line, bool error) {
    std::string digest = SessionDigest(call);
    if (digest.empty()) return;
    PrepareSessions(call.db);
    call.db.Execute("UPDATE operator_sessions SET flash = ?, flash_error = ? WHERE token_digest = ?",
                    line.substr(0, 300), error ? 1 : 0, digest);
}

HttpResponse BackToPage(Call& call, const std::string& line, bool error) {
    FlashOperator(call, line, error);
    HttpResponse response = HtmlResponse(303, "Operator", "<p>" + HtmlEscape(line) + "</p>");
    response.headers.emplace_back("Location", "/dev/");
    return response;
}

std::string ClockText(std::int64_t seconds) {
    return LocalTimeText(seconds, "%H:%M:%S");
}

Router::PageHandler WithOperatorKey(Router::PageHandler handler) {
    return WithKey(std::move(handler));
}

// Login and logout go without WithKey, because they must work when no session exists, but keep the
// frame headers. A new operator action belongs inside WithKey, since the router adds page routes
// as public and itself checks only the origin of a POST.
void AddOperatorRoutes(Router& router, OperatorSections sections, SocketCut cut, SocketCutUntil cutUntil) {
    router.AddPage("POST", "/dev/sockets/cut", WithKey(SocketCutAction(std::move(cut))));
    router.AddPage("POST", "/dev/login", Unframed(OperatorLogin));
    router.AddPage("POST", "/dev/logout", Unframed(OperatorLogout));
    router.AddPage("GET", "/dev/",
                   WithKey([sections = std::move(sections), cutUntil = std::move(cutUntil)](Call& call) {
                       return OperatorPage(call, sections, cutUntil);
                   }));
    router.AddPage("POST", "/dev/recharges/pay", WithKey(Action(PayRecharge, "Deposit", "marked paid")));
    router.AddPage("POST", "/dev/recharges/cancel", WithKey(Action(CancelRecharge, "Deposit", "cancelled")));
    router.AddPage("POST", "/dev/withdrawals/approve",
                   WithKey(Action(ApproveWithdrawal, "Withdrawal", "approved")));
    router.AddPage("POST", "/dev/withdrawals/payout",
                   WithKey(Action(PayOutWithdrawal, "Withdrawal", "paid out")));
    router.AddPage("POST", "/dev/withdrawals/reject",
                   WithKey(Action(RejectWithdrawal, "Withdrawal", "rejected")));
    router.AddPage("POST", "/dev/transfers/approve",
                   WithKey(Action(ApproveProfitTransfer, "Commission transfer", "approved")));
    router.AddPage("POST", "/dev/transfers/reject",
                   WithKey(Action(RejectProfitTransfer, "Commission transfer", "rejected")));
    router.AddPage("GET", "/support", SupportPage);
    router.AddPage("GET", "/download", DownloadPage);
}

}  // namespace devserver
