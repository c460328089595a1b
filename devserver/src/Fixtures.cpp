#include "Fixtures.h"

#include <fstream>
#include <set>
#include <sstream>

#include "accounts/Accounts.h"
#include "accounts/Secrets.h"
#include "games/rozadove/RozadoVeBook.h"
#include "wallet/Ledger.h"
#include "wallet/Wallet.h"

namespace devserver {

namespace fixtures {

namespace {

constexpr std::size_t kLongestText = 200;
// Invited members nest in the file as deep as the chain of invitations goes. The commission goes
// two levels up; a chain deeper than this is a generated file gone wrong, and loading it would
// take the stack.
constexpr int kDeepestMember = 10;

// Where a value is in the file ("players[1].cards[0]") and what it is refused for.
[[noreturn]] void Stop(const std::string& where, const std::string& why) {
    // Only the root object has an empty path; its errors read "the file: must be an object".
    throw FixtureError((where.empty() ? "the file" : where) + ": " + why);
}

// The server's own checks refuse as they would refuse a player; here the refusal names the entry.
template <typename Check>
auto Checked(const std::string& where, Check&& check) -> decltype(check()) {
    // Only a Refusal is reworded. Anything else, such as a FixtureError that already carries its
    // path, passes through unchanged. The deduced return type lets checks that return nothing use
    // this as well.
    try {
        return check();
    } catch (const Refusal& refusal) {
        Stop(where, refusal.msg);
    }
}

std::string Item(const std::string& where, std::size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

// One JSON object of the file. A field it does not know stops the load: a misspelt one would
// otherwise leave its default in place without a word.
class Entry {
  public:
    // Keeps a reference to the JSON value, not a copy, so the parsed file must outlive the entry.
    // All field names are checked here, before any field is read.
    Entry(const Json& value, std::string where, std::initializer_list<const char*> known)
        : _mValue(value), _mWhere(std::move(where)) {
        if (!value.is_object()) Stop(_mWhere, "must be an object");
        for (auto field = value.begin(); field != value.end(); ++field) {
            bool listed = false;
            for (const char* name : known) listed = listed || field.key() == name;
            if (!listed) Stop(At(field.key()), "unknown field");
        }
    }

    const std::string& Where() const { return _mWhere; }
    std::string At(const std::string& key) const { return _mWhere.empty() ? key : _mWhere + "." + key; }
    // A null counts as absent, so "balance": null behaves like no balance at all. Reading a
    // missing key of a const JSON object is undefined in this library, which is why contains comes
    // first and why the getters below go through Has before they index.
    bool Has(const char* key) const { return _mValue.contains(key) && !_mValue[key].is_null(); }

    // A text as a player would type it: checked as every text a player sends, blanks around it trimmed.
    std::string Text(const char* key) const {
        // The length is measured after trimming, so surrounding blanks do not count towards the
        // limit.
        std::string text = Trim(Raw(key));
        if (ShowsNothing(text)) Stop(At(key), "is empty");
        if (text.size() > kLongestText) Stop(At(key), "is longer than 200 bytes");
        return text;
    }
    // The fallback covers only an absent or null field; a value that is present still has to pass
    // Text.
    std::string TextOr(const char* key, std::string fallback) const {
        return Has(key) ? Text(key) : std::move(fallback);
    }
    // As sent, blanks included: how a password is taken.
    std::string Raw(const char* key) const {
        if (!Has(key)) Stop(At(key), "is missing");
        const Json& value = _mValue[key];
        if (!value.is_string()) Stop(At(key), "must be text");
        return Checked(At(key), [&] { return CheckedText(value); });
    }
    // Decimal text ("2500.00", "80,5"), read by the parser the wallet reads amounts with; a JSON
    // number is refused, since a binary fraction is not an amount of money.
    Minor Money(const char* key) const {
        // Tested before Raw so that a number gets this advice and not the plain "must be text". A
        // missing field falls through to Raw, which reports it.
        if (Has(key) && !_mValue[key].is_string()) Stop(At(key), "must be decimal text, such as \"250.00\"");
        auto amount = ParseAmountText(Raw(key));
        if (!amount) Stop(At(key), "is not an amount: digits with at most two decimals");
        return *amount;
    }
    Minor MoneyOr(const char* key, Minor fallback) const { return Has(key) ? Money(key) : fallback; }
    // Both bounds are inclusive, and max must not be negative because it is cast to unsigned
    // below. A number written as 3.0 is a floating-point value to the parser and is refused.
    std::int64_t Integer(const char* key, std::int64_t min, std::int64_t max) const {
        if (!Has(key)) Stop(At(key), "is missing");
        const Json& value = _mValue[key];
        if (!value.is_number_integer()) Stop(At(key), "must be a whole number");
        // The parser keeps non-negative integers as unsigned 64-bit. Without this comparison
        // 18446744073709551615 would convert to -1, and the range message would rest on a wrapped
        // value.
        bool huge =
            value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max);
        std::int64_t number = huge ? max : value.get<std::int64_t>();
        if (huge || number < min || number > max)
            Stop(At(key), "must be from " + std::to_string(min) + " to " + std::to_string(max));
        return number;
    }
    bool Flag(const char* key) const {
        if (!Has(key)) return false;
        if (!_mValue[key].is_boolean()) Stop(At(key), "must be true or false");
        return _mValue[key].get<bool>();
    }
    // The entries of a list; an absent list is empty.
    const Json& List(const char* key) const {
        // Static because the function returns a reference, which would dangle if the empty list
        // were a local.
        static const Json kNone = Json::array();
        if (!Has(key)) return kNone;
        if (!_mValue[key].is_array()) Stop(At(key), "must be a list");
        return _mValue[key];
    }

  private:
    const Json& _mValue;
    std::string _mWhere;
};

// Raised as rows are written, and reported only once the transaction has succeeded. Members listed
// under a player count as players too.
struct Counts {
    int players = 0, cards = 0, deposits = 0, withdrawals = 0, matches = 0;
};

class Loader {
  public:
    // The clock is read once, so the rows the loader stamps share one time and kick-off offsets
    // are measured from the same instant.
    explicit Loader(Services& services) : _mServices(services), _mDb(services.db), _mNow(services.now()) {}

    void Load(const Json& file) {
        Entry root(file, "", {"players", "rozadoveMatches"});
        const Json& players = root.List("players");
        for (std::size_t i = 0; i < players.size(); ++i) LoadPlayer(players[i], Item("players", i), 0, 0);
        const Json& matches = root.List("rozadoveMatches");
        for (std::size_t i = 0; i < matches.size(); ++i) LoadMatch(matches[i], Item("rozadoveMatches", i));
    }

    const Counts& counts() const { return _mCounts; }

  private:
    // A deposit that has been read but not yet written. The opening credit depends on the sum of
    // the paid ones, so all are read first; the path is kept to name the entry if the order is
    // refused later.
    struct Deposit {
        std::string where;
        std::string channel;
        Minor amount;
        Payer payer;
        bool paid;
    };

    std::string Hash(const std::string& password) {
        return HashPassword(password, _mServices.options.hashIterations);
    }

    // depth: how many inviters above it the file lists (0 for the top of the list).
    void LoadPlayer(const Json& value, const std::string& where, std::int64_t inviter, int depth) {
        if (depth > kDeepestMember)
            Stop(where, "members are listed at most " + std::to_string(kDeepestMember) +
                            " invitations deep under a player");
        Entry player(value, where,
                     {"mobile", "password", "paymentPassword", "nickname", "balance", "referrer", "cards",
                      "deposits", "withdrawals", "members"});
        std::string mobile = Checked(player.At("mobile"), [&] { return CheckMobile(player.Raw("mobile")); });
        if (!_mMobiles.insert(mobile).second) Stop(player.At("mobile"), mobile + " is listed twice");
        if (PlayerByMobile(_mDb, mobile))
            Stop(player.At("mobile"), mobile +
                                          " is registered in this store already: the file has been loaded "
                                          "into it before (a fresh --db loads it again)");
        std::string password = player.Raw("password");
        Checked(player.At("password"), [&] { CheckNewPassword(password, "must have 6 to 32 characters"); });
        std::string nickname = player.TextOr("nickname", "");
        if (!nickname.empty()) Checked(player.At("nickname"), [&] { CheckNickName(nickname); });
        Minor balance = player.MoneyOr("balance", 0);

        std::int64_t father = inviter;
        if (player.Has("referrer")) {
            if (inviter) Stop(player.At("referrer"), "a member is invited by the player it is listed under");
            std::string referrer =
                Checked(player.At("referrer"), [&] { return CheckMobile(player.Raw("referrer")); });
            father = PlayerByMobile(_mDb, referrer);
            if (!father)
                Stop(player.At("referrer"),
                     "no player has " + referrer + ": list the inviter earlier in the file");
        }
        std::int64_t userId = Checked(where, [&] {
            return CreatePlayer(_mDb, NewPlayer{mobile, Hash(password), nickname, father, ""}, _mNow);
        });
        ++_mCounts.players;
        if (player.Has("paymentPassword")) {
            std::string payment = player.Raw("paymentPassword");
            Checked(player.At("paymentPassword"),
                    [&] { CheckNewPassword(payment, "must have 6 to 32 characters"); });
            SetPaymentPassword(_mDb, userId, Hash(payment));
        }

        std::vector<std::int64_t> cards = LoadCards(player, userId);
        std::vector<Deposit> deposits = ReadDeposits(player);
        std::vector<std::pair<std::string, WithdrawalOrder>> withdrawals =
            ReadWithdrawals(player, userId, cards);

        // A balance in the file is the one the player sees once loaded: the paid deposits are part of
        // it, and the pending withdrawals have taken their amounts from it as they do. Without one the
        // player has what the paid deposits bring, and a withdrawal beyond that is refused.
        if (player.Has("balance")) {
            Minor paid = 0, withdrawn = 0;
            for (const Deposit& deposit : deposits)
                if (deposit.paid) paid += deposit.amount;
            for (const auto& withdrawal : withdrawals) withdrawn += withdrawal.second.amount;
            if (balance < paid)
                Stop(player.At("balance"), "is less than the paid deposits (" + MoneyText(paid) + ")");
            if (Minor credit = balance - paid + withdrawn; credit > 0)
                PostTransaction(_mDb, userId, "HRE", credit, _mNow);
        }

        for (const Deposit& deposit : deposits) {
            NewRecharge recharge = Checked(deposit.where, [&] {
                return AddRechargeOrder(_mDb, userId, deposit.channel, deposit.amount, deposit.payer, _mNow);
            });
            // Paid as the payment page pays it, with the inviters' commission on a first deposit.
            if (deposit.paid) PayRecharge(_mServices, recharge.id);
            ++_mCounts.deposits;
        }
        for (const auto& [at, order] : withdrawals) {
            Checked(at, [&] { return PostWithdrawal(_mDb, userId, order, _mNow); });
            ++_mCounts.withdrawals;
        }

        const Json& members = player.List("members");
        for (std::size_t i = 0; i < members.size(); ++i)
            LoadPlayer(members[i], Item(player.At("members"), i), userId, depth + 1);
    }

    std::vector<std::int64_t> LoadCards(const Entry& player, std::int64_t userId) {
        const Json& list = player.List("cards");
        // The player was created a moment ago and has no other cards, so the length of the list is
        // the full count.
        if (list.size() > static_cast<std::size_t>(kMaxBankCards))
            Stop(player.At("cards"), "a player keeps at most " + std::to_string(kMaxBankCards) + " cards");
        std::vector<std::int64_t> ids;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Entry card(list[i], Item(player.At("cards"), i),
                       {"accountNumber", "name", "address", "bankName", "city", "email", "ifsc", "mobile",
                        "province", "upi"});
            // Filled by position with ten texts, so the order must match the fields of BankCard;
            // the compiler would not notice two of them swapped.
            BankCard fields{
                card.Text("accountNumber"), card.Text("name"),  card.Text("address"), card.Text("bankName"),
                card.Text("city"),          card.Text("email"), card.Text("ifsc"),    card.Text("mobile"),
                card.Text("province"),      card.Text("upi")};
            Checked(card.Where(), [&] { CheckCardDetails(fields); });
            ids.push_back(InsertBankCard(_mDb, userId, fields, _mNow));
            ++_mCounts.cards;
        }
        // In file order, which is what lets a withdrawal name its card by position.
        return ids;
    }

    std::vector<Deposit> ReadDeposits(const Entry& player) {
        const Json& list = player.List("deposits");
        std::vector<Deposit> deposits;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Entry deposit(list[i], Item(player.At("deposits"), i),
                          {"channel", "amount", "paid", "name", "mobile", "email", "upi"});
            deposits.push_back(Deposit{deposit.Where(), deposit.Text("channel"), deposit.Money("amount"),
                                       Payer{deposit.Text("name"), deposit.Text("mobile"),
                                             deposit.Text("email"), deposit.Text("upi")},
                                       deposit.Flag("paid")});
        }
        return deposits;
    }

    // Checks each order but posts none, since the opening credit has not been written yet. Each
    // order is paired with its path for later errors.
    std::vector<std::pair<std::string, WithdrawalOrder>> ReadWithdrawals(
        const Entry& player, std::int64_t userId, const std::vector<std::int64_t>& cards) {
        const Json& list = player.List("withdrawals");
        std::vector<std::pair<std::string, WithdrawalOrder>> withdrawals;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Entry withdrawal(list[i], Item(player.At("withdrawals"), i),
                             {"channel", "card", "amount", "bankCode"});
            // Without this stop the upper bound below would be -1. With two cards, the accepted
            // positions are 0 and 1.
            if (cards.empty()) Stop(withdrawal.At("card"), "the player has no card to withdraw to");
            auto card = withdrawal.Integer("card", 0, static_cast<std::int64_t>(cards.size()) - 1);
            WithdrawalOrder order{withdrawal.Text("channel"), cards[static_cast<std::size_t>(card)],
                                  withdrawal.TextOr("bankCode", ""), withdrawal.Money("amount")};
            Checked(withdrawal.Where(), [&] { CheckWithdrawal(_mDb, userId, order); });
            withdrawals.emplace_back(withdrawal.Where(), order);
        }
        return withdrawals;
    }

    void LoadMatch(const Json& value, const std::string& where) {
        Entry match(value, where, {"league", "home", "away", "kickOffInMinutes", "kickOffAt"});
        std::string league = match.Text("league");
        rozadove::Fixture fixture;
        std::string names;
        // Runs through all leagues even after a match, to collect the names for the error message.
        // A stageId still zero afterwards means that none had this exact name.
        for (const rozadove::League& known : rozadove::Leagues()) {
            if (league == known.name) fixture.stageId = known.stageId;
            names += std::string(names.empty() ? "" : ", ") + known.name;
        }
        if (!fixture.stageId) Stop(match.At("league"), "unknown league; the leagues are " + names);
        fixture.home = match.Text("home");
        fixture.away = match.Text("away");
        if (fixture.home == fixture.away) Stop(match.At("away"), "is the home team as well");

        constexpr std::int64_t kAhead = rozadove::kFixtureDays * rozadove::kSecondsPerDay;
        // Equal answers mean both fields are given or neither is, and both cases are refused.
        if (match.Has("kickOffInMinutes") == match.Has("kickOffAt"))
            Stop(where, "give one of kickOffInMinutes (from the server's time) and kickOffAt (Unix seconds)");
        // Either way the kick-off lies after now and at most kAhead seconds ahead: 90 minutes
        // becomes now + 5400, while kickOffAt is checked against the same limits as an absolute
        // time.
        if (match.Has("kickOffInMinutes"))
            fixture.startTimestamp = _mNow + 60 * match.Integer("kickOffInMinutes", 1, kAhead / 60);
        else
            fixture.startTimestamp = match.Integer("kickOffAt", _mNow + 1, _mNow + kAhead);
        Checked(where, [&] { return rozadove::AddMatch(_mDb, _mServices.options.seed, fixture); });
        ++_mCounts.matches;
    }

    Services& _mServices;
    Database& _mDb;
    std::int64_t _mNow;
    // Numbers as CheckMobile returned them, from the whole file including nested members.
    std::set<std::string> _mMobiles;
    Counts _mCounts;
};

}  // namespace

}  // namespace fixtures

void LoadFixtures(Services& services, const std::string& path) {
    const std::string name = "fixtures " + path;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FixtureError(name + ": cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    Json file;
    try {
        file = Json::parse(text.str());
    } catch (const Json::parse_error& error) {
        // The parser's account says where it went wrong (line and column).
        throw FixtureError(name + ": not valid JSON: " + error.what());
    }
    // Created outside the transaction so that its counts can still be read for the log line
    // afterwards.
    fixtures::Loader loader(services);
    try {
        // The handlers sit outside InTransaction, so an error passes through it before being given
        // the file's name. A Refusal that was not wrapped in Checked, such as one from
        // PayRecharge, gets the file's name but no entry.
        services.db.InTransaction([&] { loader.Load(file); });
    } catch (const FixtureError& error) {
        throw FixtureError(name + ": " + error.what());
    } catch (const Refusal& refusal) {
        throw FixtureError(name + ": " + refusal.msg);
    }
    const fixtures::Counts& n = loader.counts();
    services.log(name + ": loaded players " + std::to_string(n.players) + ", bank cards " +
                 std::to_string(n.cards) + ", deposits " + std::to_string(n.deposits) + ", withdrawals " +
                 std::to_string(n.withdrawals) + ", RozadoVe matches " + std::to_string(n.matches));
}

}  // namespace devserver
