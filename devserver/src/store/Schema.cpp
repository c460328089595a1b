/*
 * Brings the store to the newest table layout at start-up and fills a fresh one with its starting
 * data. PrepareDatabase compares the version number kept inside the SQLite file with the number of
 * layout scripts here. A fresh store gets the base tables and then, like an older store, the
 * upgrades it lacks, in order. Seed runs after the upgrades because it writes columns they add.
 * Scripts, seed rows and the new version number share one transaction, so the number stays true to
 * the tables.
 */
#include "store/Schema.h"

#include <algorithm>
#include <iterator>

#include "accounts/Accounts.h"
#include "accounts/Market.h"
#include "accounts/Secrets.h"
#include "wallet/Ledger.h"

namespace devserver {

namespace {

// Version 1 of the layout, run on a fresh store alone; the upgrades follow it even there. A column
// added here would not reach an existing store, and a column that an upgrade adds must not appear
// here too, or its ALTER TABLE would fail on a fresh store. Money columns hold minor units, and
// their CHECKs make the database itself refuse a negative balance or a fee that eats the whole
// withdrawal. A ledger row's change_balance is positive in both directions: the type tells whether
// it adds or takes.
constexpr const char* kSchema = R"sql(
CREATE TABLE users(
    id INTEGER PRIMARY KEY,
    mobile TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    payment_hash TEXT NOT NULL,  -- empty until the player sets one
    nick_name TEXT NOT NULL,
    avatar_index INTEGER NOT NULL DEFAULT 1,
    balance INTEGER NOT NULL DEFAULT 0 CHECK(balance >= 0),
    profit INTEGER NOT NULL DEFAULT 0 CHECK(profit >= 0),
    invite_code TEXT NOT NULL UNIQUE,
    father_id INTEGER NOT NULL DEFAULT 0,
    is_simulation INTEGER NOT NULL DEFAULT 0,
    create_timestamp INTEGER NOT NULL);
CREATE INDEX users_father ON users(father_id);
CREATE TABLE sessions(
    token_digest TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    create_timestamp INTEGER NOT NULL);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE devices(
    device_id TEXT NOT NULL,
    user_id INTEGER NOT NULL REFERENCES users(id),
    verified INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY(device_id, user_id));
CREATE TABLE codes(
    mobile TEXT PRIMARY KEY,
    code_digest TEXT NOT NULL,
    expires INTEGER NOT NULL,
    tries_left INTEGER NOT NULL);
CREATE TABLE transactions(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    type TEXT NOT NULL,
    change_balance INTEGER NOT NULL CHECK(change_balance > 0),
    balance_after INTEGER NOT NULL,
    create_timestamp INTEGER NOT NULL);
CREATE INDEX transactions_user ON transactions(user_id, id);
CREATE TABLE pay_channels(
    id INTEGER PRIMARY KEY,
    key TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    fixed_amounts TEXT NOT NULL,
    min_amount INTEGER NOT NULL,
    max_amount INTEGER NOT NULL);
CREATE TABLE withdrawal_channels(
    id INTEGER PRIMARY KEY,
    key TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    bank_code_group_id INTEGER NOT NULL DEFAULT 0);
CREATE TABLE banks(
    group_id INTEGER NOT NULL,
    code TEXT NOT NULL,
    name TEXT NOT NULL,
    PRIMARY KEY(group_id, code));
CREATE TABLE recharges(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    channel_key TEXT NOT NULL,
    order_no TEXT NOT NULL UNIQUE,
    price INTEGER NOT NULL CHECK(price > 0),
    status TEXT NOT NULL,
    pay_name TEXT NOT NULL,
    pay_mobile TEXT NOT NULL,
    pay_email TEXT NOT NULL,
    pay_upi_account TEXT NOT NULL,
    create_timestamp INTEGER NOT NULL,
    paid_timestamp INTEGER);
CREATE INDEX recharges_user ON recharges(user_id, id);
CREATE TABLE bank_cards(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    account_number TEXT NOT NULL,
    actual_name TEXT NOT NULL,
    address TEXT NOT NULL,
    bank_name TEXT NOT NULL,
    city TEXT NOT NULL,
    email TEXT NOT NULL,
    ifsc_code TEXT NOT NULL,
    mobile_number TEXT NOT NULL,
    province TEXT NOT NULL,
    upi_account TEXT NOT NULL,
    deleted INTEGER NOT NULL DEFAULT 0,
    create_timestamp INTEGER NOT NULL);
CREATE TABLE withdrawals(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    channel_key TEXT NOT NULL,
    bank_card_id INTEGER NOT NULL REFERENCES bank_cards(id),
    bank_code TEXT NOT NULL,
    price INTEGER NOT NULL CHECK(price > 0),
    fee INTEGER NOT NULL CHECK(fee >= 0 AND fee < price),
    status TEXT NOT NULL,
    payout_status TEXT NOT NULL,
    create_timestamp INTEGER NOT NULL);
CREATE INDEX withdrawals_user ON withdrawals(user_id, id);
CREATE TABLE notices(
    id INTEGER PRIMARY KEY,
    content TEXT NOT NULL,
    changed_ts INTEGER NOT NULL);
CREATE TABLE gift_events(
    id INTEGER PRIMARY KEY,
    explain TEXT NOT NULL,
    prize INTEGER NOT NULL CHECK(prize > 0),
    windows TEXT NOT NULL,
    enabled INTEGER NOT NULL DEFAULT 1);
CREATE TABLE gift_joins(
    user_id INTEGER NOT NULL REFERENCES users(id),
    event_id INTEGER NOT NULL REFERENCES gift_events(id),
    day TEXT NOT NULL,
    slot INTEGER NOT NULL,
    PRIMARY KEY(user_id, event_id, day, slot));
CREATE TABLE commissions(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    from_user_id INTEGER NOT NULL REFERENCES users(id),
    level INTEGER NOT NULL CHECK(level IN (1, 2)),
    category TEXT NOT NULL,
    money INTEGER NOT NULL CHECK(money > 0),
    create_timestamp INTEGER NOT NULL);
CREATE INDEX commissions_user ON commissions(user_id, level, id);
CREATE TABLE profit_transfers(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    price INTEGER NOT NULL CHECK(price > 0),
    status TEXT NOT NULL,
    create_timestamp INTEGER NOT NULL);
CREATE INDEX profit_transfers_user ON profit_transfers(user_id, id);
)sql";

// Version 2 onwards.
constexpr const char* kUpgrades[] = {
    R"sql(
CREATE TABLE holds(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    game TEXT NOT NULL,
    round TEXT NOT NULL,
    amount INTEGER NOT NULL CHECK(amount > 0),
    create_timestamp INTEGER NOT NULL);
CREATE INDEX holds_user ON holds(user_id);
CREATE INDEX holds_round ON holds(game, round);
)sql",
    R"sql(
CREATE TABLE zaziz_draws(
    category TEXT NOT NULL,
    close_ts INTEGER NOT NULL,
    price INTEGER NOT NULL,
    PRIMARY KEY(category, close_ts));
CREATE TABLE zaziz_guesses(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    category TEXT NOT NULL,
    close_ts INTEGER NOT NULL,
    type TEXT NOT NULL,
    number INTEGER NOT NULL,
    contract_money INTEGER NOT NULL CHECK(contract_money > 0),
    contract_count INTEGER NOT NULL CHECK(contract_count > 0),
    paid INTEGER NOT NULL CHECK(paid > 0),
    fee INTEGER NOT NULL CHECK(fee >= 0),
    delivery INTEGER NOT NULL CHECK(delivery > 0),
    status TEXT NOT NULL DEFAULT 'W',
    open_price INTEGER,
    amount INTEGER NOT NULL DEFAULT 0,
    create_timestamp INTEGER NOT NULL);
CREATE INDEX zaziz_guesses_user ON zaziz_guesses(user_id, category, id);
CREATE INDEX zaziz_guesses_waiting ON zaziz_guesses(status, close_ts);
)sql",
    R"sql(
CREATE TABLE failed_tries(
    kind TEXT NOT NULL,
    mobile TEXT NOT NULL,
    at INTEGER NOT NULL);
CREATE INDEX failed_tries_mobile ON failed_tries(kind, mobile, at);
)sql",
    // A payment password copied from the login password was never set by the player.
    "UPDATE users SET payment_hash = '' WHERE payment_hash = password_hash;",
    // Aviator: finished rounds with what recomputes their result, and the players' bets.
    R"sql(
CREATE TABLE aviator_rounds(
    period INTEGER PRIMARY KEY,
    server_seed TEXT NOT NULL,
    avatar1 INTEGER NOT NULL, nickname1 TEXT NOT NULL, seed1 TEXT NOT NULL,
    avatar2 INTEGER NOT NULL, nickname2 TEXT NOT NULL, seed2 TEXT NOT NULL,
    avatar3 INTEGER NOT NULL, nickname3 TEXT NOT NULL, seed3 TEXT NOT NULL,
    sha512hash TEXT NOT NULL,
    hex TEXT NOT NULL,
    decimal TEXT NOT NULL,
    result INTEGER NOT NULL CHECK(result >= 100),
    end_timestamp INTEGER NOT NULL);
CREATE TABLE aviator_bets(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    period INTEGER NOT NULL,
    amount INTEGER NOT NULL CHECK(amount > 0),
    cash_hundredths INTEGER NOT NULL DEFAULT 0,
    change_amount INTEGER NOT NULL DEFAULT 0,
    create_timestamp INTEGER NOT NULL,
    UNIQUE(user_id, period));
CREATE INDEX aviator_bets_user ON aviator_bets(user_id, period);
)sql",
    // ViduVo takes a player's stake when they join (a ledger row) and owes it back until the match
    // starts; a stop of the server ends the matches, so what is owed here is refunded at start-up.
    R"sql(
CREATE TABLE viduvo_escrows(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    table_id INTEGER NOT NULL,
    amount INTEGER NOT NULL CHECK(amount > 0),
    create_timestamp INTEGER NOT NULL);
)sql",
    // An escrow is a hold whose money has left the balance already (Holds.h); ViduVo's move over,
    // their round being the table.
    R"sql(
ALTER TABLE holds ADD COLUMN escrow INTEGER NOT NULL DEFAULT 0;
INSERT INTO holds(user_id, game, round, amount, create_timestamp, escrow)
    SELECT user_id, 'viduvo', CAST(table_id AS TEXT), amount, create_timestamp, 1 FROM viduvo_escrows;
DROP TABLE viduvo_escrows;
)sql",
    // The rounds that played an outcome the operator chose (--qa), and Aviator's own mark, which
    // keeps such a round from passing for a verifiable one; ZazIz's the same for its draws.
    R"sql(
CREATE TABLE chosen_rounds(
    game TEXT NOT NULL,
    round TEXT NOT NULL,
    outcome TEXT NOT NULL,
    create_timestamp INTEGER NOT NULL,
    PRIMARY KEY(game, round));
ALTER TABLE aviator_rounds ADD COLUMN chosen INTEGER NOT NULL DEFAULT 0;
ALTER TABLE zaziz_draws ADD COLUMN chosen INTEGER NOT NULL DEFAULT 0;
)sql",
    // The announcement and the deposit channels belong to a market (accounts/Market.h); a store
    // seeded before gets the Brazilian announcement beside its Indian one, with the same date.
    R"sql(
ALTER TABLE notices ADD COLUMN market TEXT NOT NULL DEFAULT 'IN';
ALTER TABLE pay_channels ADD COLUMN market TEXT NOT NULL DEFAULT 'IN';
UPDATE pay_channels SET market = 'BR' WHERE key = 'pix_fast';
INSERT INTO notices(content, changed_ts, market)
    SELECT 'Bem-vindo ao servidor de desenvolvimento. Os depósitos são simulados: toque em Pay na página de '
           || 'pagamento e aprove os saques na página do operador em /dev/.', changed_ts, 'BR'
    FROM notices WHERE market = 'IN' ORDER BY id DESC LIMIT 1;
)sql",
    // The strips of latest results the live games send on connect (RecentResults.h), so that a
    // restart sends them as before; newest by id. Aviator's rounds of an older store start its strip
    // (60 is the strip's length).
    R"sql(
CREATE TABLE recent_results(
    id INTEGER PRIMARY KEY,
    game TEXT NOT NULL,
    round TEXT NOT NULL,
    entry TEXT NOT NULL,
    create_timestamp INTEGER NOT NULL);
CREATE INDEX recent_results_game ON recent_results(game, id);
INSERT INTO recent_results(game, round, entry, create_timestamp)
    SELECT 'aviator', CAST(period AS TEXT), CAST(result AS TEXT), end_timestamp
    FROM (SELECT period, result, end_timestamp FROM aviator_rounds ORDER BY period DESC LIMIT 60)
    ORDER BY period;
)sql",
};

// Needs the newest layout, since two of its inserts name the market column of a later upgrade, and
// a running transaction, since PostTransaction asks for one. The upgrade that copies the Indian
// notice finds no notice on a fresh store, so both notices are written here.
void Seed(Services& services) {
    Database& db = services.db;
    // Read once, so the notices, the player and the opening ledger row carry the same time.
    std::int64_t now = services.now();
    // The limits are minor units, but fixed_amounts is text in whole units that goes to the client
    // unchanged: upi_express runs from 10000 (100.00) to 5000000 (50000.00) and offers 100 to
    // 5000. The order of the rows sets their ids, by which PayChannels sorts channels of the same
    // market.
    db.Execute(
        "INSERT INTO pay_channels(key, name, fixed_amounts, min_amount, max_amount, market) VALUES "
        "('upi_express', 'UPI Express', '100,200,500,1000,2000,5000', 10000, 5000000, 'IN'), "
        "('pix_fast', 'PIX Fast', '50,100,200,500,1000', 2000, 2000000, 'BR')");
    // Group 0 means that no bank has to be chosen. A group above 0 makes CheckWithdrawal demand a
    // code from banks with that group_id, so bank_transfer depends on the rows of group 1 below;
    // no foreign key ties the two.
    db.Execute(
        "INSERT INTO withdrawal_channels(key, name, bank_code_group_id) VALUES "
        "('upi_payout', 'UPI payout', 0), ('bank_transfer', 'Bank transfer', 1)");
    // A code has to be unique within its group only, as the primary key is the pair. Players see
    // the banks in the order they are inserted here.
    db.Execute(
        "INSERT INTO banks(group_id, code, name) VALUES "
        "(1, 'NATB', 'National Bank'), (1, 'CITB', 'City Cooperative Bank'), (1, 'COSB', 'Coastal Savings "
        "Bank')");
    // One announcement for each market, with the values bound in the order content, time, market.
    db.Execute(
        "INSERT INTO notices(content, changed_ts, market) VALUES (?, ?, ?), (?, ?, ?)",
        "Welcome to the development server. Deposits are simulated: press Pay on the payment page, "
        "and approve withdrawals on the operator page at /dev/.",
        now, kIndianMarket,
        "Bem-vindo ao servidor de desenvolvimento. Os depósitos são simulados: toque em Pay na página de "
        "pagamento e aprove os saques na página do operador em /dev/.",
        now, kBrazilianMarket);
    // The prize is in minor units, so 500 is the 5 the text promises. The windows are separated by
    // semicolons and each ends one second before the next begins, so together they cover the day
    // without a gap or an overlap.
    db.Execute("INSERT INTO gift_events(explain, prize, windows) VALUES (?, ?, ?)",
               "Collect a gift of 5 in each of the four daily time windows.", 500,
               "00:00:00-05:59:59;06:00:00-11:59:59;12:00:00-17:59:59;18:00:00-23:59:59");

    // Hashed with the configured iteration count; the plain password is not stored.
    std::string hash = HashPassword(DemoPlayer::kPassword, services.options.hashIterations);
    // The player has to exist before the opening balance can be posted, because the ledger row
    // refers to the returned id.
    std::int64_t demo =
        CreatePlayer(db, NewPlayer{DemoPlayer::kMobile, hash, "Demo Player", 0, "DEMO01"}, now);
    // The starting balance is a ledger entry like any other, so the ledger sums to the balance.
    PostTransaction(db, demo, "HRE", DemoPlayer::kBalance, now);
}

}  // namespace

// Can run at every start: a store that is up to date is read and left alone. Scripts are found by
// position, so a new layout change goes at the end of kUpgrades. Editing or moving an older script
// would not reach stores that are already past it, and inserting one in the middle would shift the
// version numbers of those after it.
void PrepareDatabase(Services& services) {
    Database& db = services.db;
    // The base schema is version 1 and each upgrade adds one, so the ten scripts above give 11.
    // Appending a script raises the number by itself.
    constexpr std::int64_t kLatest = static_cast<std::int64_t>(std::size(kUpgrades)) + 1;
    const std::string setLatest = "PRAGMA user_version = " + std::to_string(kLatest);
    // SQLite reports 0 for a database that has never had its user_version set, which is how a
    // fresh store is recognised.
    std::int64_t version = db.ScalarInt(0, "PRAGMA user_version");
    // The comparison also covers a store whose number is higher than this server knows: it is
    // opened as it stands, with no script run and its number kept.
    if (version >= kLatest) return;
    // SQLite's table changes and user_version both belong to the transaction. Without it, a stop
    // halfway would leave tables whose version is not recorded, and the next start would fail on
    // creating them again. A fresh store runs kSchema and then kUpgrades[0] to kUpgrades[9]. A
    // store at version 5 starts at v = 5 with kUpgrades[4], the Aviator tables, which makes it
    // version 6, and goes on from there.
    db.InTransaction([&] {
        if (version == 0) db.ExecScript(kSchema);
        // The additions since the store's version, in order, so that a store of an older server opens too.
        for (std::int64_t v = std::max<std::int64_t>(version, 1); v < kLatest; ++v)
            db.ExecScript(kUpgrades[v - 1]);
        // The variable still holds the number read before the scripts ran, so 0 still means fresh
        // here. An older store is not seeded, which keeps its own channels and players and avoids
        // inserting the same unique keys twice.
        if (version == 0) Seed(services);
        db.ExecScript(setLatest.c_str());
    });
}

}  // namespace devserver
