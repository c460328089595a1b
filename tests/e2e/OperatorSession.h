#pragma once
// The operator of a development server started with `--operator-key`, as a browser signs in: the
// key posted to /dev/login once for the session's cookie (eight hours of the server's clock, more
// than any test runs), then every form from the server's own origin with it.
#include <string>
#include <utility>
#include <vector>

#include "TestClient.h"

namespace e2e {

class OperatorSession {
  public:
    OperatorSession(int restPort, std::string key);

    // Posts the url-encoded `form` to `target`, signing in first when no cookie is kept yet.
    devserver::test::Reply Post(const std::string& target, const std::string& form);
    // Gets `target` (a JSON listing such as /dev/qa/queue) with the session's cookie.
    devserver::test::Reply Get(const std::string& target);
    // Every socket of `game` (its catalogue key) closes now and new ones are refused for `seconds`;
    // fails the test when the server does not take it.
    void CutSockets(const std::string& game, int seconds);

  private:
    void SignIn(const std::vector<std::pair<std::string, std::string>>& headers);

    devserver::test::HttpClient _mHttp;
    std::string _mOrigin;
    std::string _mKey;
    std::string _mCookie;
};

}  // namespace e2e
