/*
 * Sends an operator's requests to the server on loopback: Post and Get first go through SignIn,
 * which fills the cookie they share, and CutSockets is a form sent through Post.
 */
#include "OperatorSession.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace e2e {

OperatorSession::OperatorSession(int restPort, std::string key)
    : _mHttp(restPort), _mOrigin("http://127.0.0.1:" + std::to_string(restPort)), _mKey(std::move(key)) {}

devserver::test::Reply OperatorSession::Post(const std::string& target, const std::string& form) {
    std::vector<std::pair<std::string, std::string>> headers{
        {"Origin", _mOrigin}, {"Content-Type", "application/x-www-form-urlencoded"}};
    SignIn(headers);
    // Added only after SignIn, which sets the cookie on the first call and passes these headers on
    // with the login.
    headers.emplace_back("Cookie", _mCookie);
    return _mHttp.Send("POST", target, form, "", headers);
}

devserver::test::Reply OperatorSession::Get(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> headers{
        {"Origin", _mOrigin}, {"Content-Type", "application/x-www-form-urlencoded"}};
    SignIn(headers);
    return _mHttp.Send("GET", target, "", "", {{"Cookie", _mCookie}});
}

void OperatorSession::SignIn(const std::vector<std::pair<std::string, std::string>>& headers) {
    if (_mCookie.empty()) {
        auto login = _mHttp.Send("POST", "/dev/login", "key=" + _mKey, "", headers);
        // A refused key (wrong, or refused after too many wrong ones) sets no session.
        EXPECT_EQ(login.status, 303) << "the operator's sign-in: " << login.body;
        // Keeps the text before the first semicolon, so "a=b; Path=/" becomes "a=b"; an empty
        // result makes the next request sign in again.
        _mCookie = login.setCookie.substr(0, login.setCookie.find(';'));
    }
}

void OperatorSession::CutSockets(const std::string& game, int seconds) {
    auto cut = Post("/dev/sockets/cut", "game=" + game + "&seconds=" + std::to_string(seconds));
    // A fatal failure returns from this method only; the calling test runs on unless it checks for
    // one.
    ASSERT_EQ(cut.status, 303) << "the cut of " << game << ": " << cut.body;
}

}  // namespace e2e
