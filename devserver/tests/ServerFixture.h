#pragma once
// A development server on ephemeral loopback ports with an in-memory store, a fixed one-time
// code, cheap password hashing, a manual clock and a captured log.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "Server.h"
#include "TestClient.h"
#include "wallet/Money.h"

namespace devserver::test {

inline constexpr const char* kCode = "123456";

class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override { StartServer(); }
    void TearDown() override { server.reset(); }

    // (Re)starts with the defaults changed by tweak; prepare runs before the server starts.
    void StartServer(const std::function<void(Options&)>& tweak = nullptr,
                     const std::function<void(Server&)>& prepare = nullptr);

    HttpClient& http() { return *_mHttp; }
    void Advance(std::int64_t seconds) { _mNow += seconds; }
    std::int64_t Now() const { return _mNow; }
    std::vector<std::string> LogLines();

    // A new player through the code and registration requests; returns the token.
    std::string Register(const std::string& mobile, const std::string& password = "secret1",
                         const std::string& inviteCode = "");
    // A player through the new-device step; returns the token.
    std::string Login(const std::string& mobile, const std::string& password);
    // The demonstration player, likewise.
    std::string LoginDemo() { return Login("+919876543210", "demo1234"); }
    std::int64_t UserId(const std::string& token);
    // Through the code and reset requests, as the wallet asks a player without one.
    void SetPaymentPassword(const std::string& token, const std::string& password);

    Minor Balance(const std::string& token);
    // Every ledger row of the player, all pages.
    std::vector<Json> Ledger(const std::string& token);
    // The sum of the ledger with the client's sign per type.
    Minor LedgerSum(const std::string& token);
    std::string AddCard(const std::string& token);  // an Indian card; returns its id as text
    // A deposit through the payment page; returns the order number.
    std::string Deposit(const std::string& token, int amount, bool pay = true);

    // What a browser on this server's own pages sends as Origin.
    std::string OwnOrigin() const;
    // A form posted from the server's own page, as a browser would.
    Reply PostForm(const std::string& target, const std::string& form,
                   std::vector<std::pair<std::string, std::string>> headers = {});
    // "name=value" of the cookie the operator page gives for its key (asked for once).
    std::string OperatorCookie();
    // An operator's form at /dev/<action>, with that cookie.
    Reply Operate(const std::string& action, std::int64_t id);

    std::unique_ptr<Server> server;

  private:
    std::atomic<std::int64_t> _mNow{1'800'000'000};
    std::mutex _mLogMutex;
    std::vector<std::string> _mLog;
    std::unique_ptr<HttpClient> _mHttp;
    std::string _mOperatorCookie;
};

Minor AsMinor(const Json& amount);

}  // namespace devserver::test
