// The adapters' one URL reading. Several rows are places where the HTTP and the WebSocket
// adapters used to read the same text differently; `why` says which reading holds.
#include "platform/net/Url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::UrlFamily;

// Runs a table of URL texts through platform::ParseUrl, one loop in one test. A row describes
// either an accepted URL, with the parts it must split into, or a refused one, with a fragment its
// error must contain. An empty errorHas marks the accepted kind, and the loop branches on it. The
// same text can be good for one family and refused for the other, so the family is part of the
// input.
struct UrlCase {
    const char* url;
    UrlFamily family;
    const char* why;
    const char* errorHas;  // what the refusal says; empty when the URL is accepted
    // Refusal rows stop at errorHas, so this member and those below keep their defaults, which the
    // test does not compare for such rows.
    bool tls = false;
    const char* host = "";
    int port = 0;
    const char* target = "";
    // Differs from host and port in two ways: a port that is the scheme's default is dropped, and
    // an IPv6 host regains its brackets. So "::1" with port 8000 gives "[::1]:8000".
    const char* authority = "";
};

constexpr UrlFamily kHttp = UrlFamily::Http;
constexpr UrlFamily kWs = UrlFamily::WebSocket;

const UrlCase kCases[] = {
    {"https://example.com/user/profile?id=3", kHttp, "plain https", "", true, "example.com", 443,
     "/user/profile?id=3", "example.com"},
    {"ws://127.0.0.1:10090", kWs, "no path: the target is /", "", false, "127.0.0.1", 10090, "/",
     "127.0.0.1:10090"},
    {"wss://games.example/ws?token=a%2Bb#top", kWs,
     "the default port stays out of Host (it used to be added)", "", true, "games.example", 443,
     "/ws?token=a%2Bb", "games.example"},
    {"http://example.com:80/", kHttp, "an explicit default port stays out of Host", "", false, "example.com",
     80, "/", "example.com"},
    {"https://example.com:80/", kHttp, "another scheme's default port is kept", "", true, "example.com", 80,
     "/", "example.com:80"},
    {"http://example.com#part", kHttp, "a fragment ends the host (it used to be part of it)", "", false,
     "example.com", 80, "/", "example.com"},
    {"http://example.com?p=1", kHttp, "a query without a path", "", false, "example.com", 80, "/?p=1",
     "example.com"},
    {"http://example.com:/x", kHttp, "an empty port is the default (it used to be refused)", "", false,
     "example.com", 80, "/x", "example.com"},
    {"http://[::1]:8000/p", kHttp, "IPv6 literal with a port", "", false, "::1", 8000, "/p", "[::1]:8000"},
    {"wss://[2001:db8::7]/ws", kWs, "IPv6 literal, default port", "", true, "2001:db8::7", 443, "/ws",
     "[2001:db8::7]"},

    {"http://[::1]x/", kHttp, "text after the IPv6 literal (it used to be ignored)", "IPv6"},
    {"http://[::1/?token=secret", kHttp, "unclosed IPv6 literal", "IPv6"},
    {"ws://[games.example]/", kWs, "brackets hold only an IPv6 address (a name used to pass)", "IPv6"},
    {"ws://::1/?token=secret", kWs, "an unbracketed IPv6 literal (it used to split at the last colon)",
     "host"},
    {"http://a:80:90/", kHttp, "two ports (the host used to be \"a:80\")", "port"},
    {"http:///user/profile", kHttp, "no host", "host"},
    {"wss://user:pw@games.example/?token=secret", kWs, "user info", "user info"},
    {"http://example.com:65536/", kHttp, "port above 65535 (a host name used to pass it to the resolver)",
     "port"},
    {"http://example.com:123456789012345678901/", kHttp, "port too long to convert (it used to throw)",
     "port"},
    {"ws://example.com:0/", kWs, "port 0", "port"},
    {"ws://example.com:8o/", kWs, "port with a letter", "port"},
    {"http://example.com/a\r\nX-Injected: 1", kHttp, "a line break would split the request line", "control"},
    {"wss://games.example/ws?token=se cret", kWs, "a space", "space"},
    {"ws://example.com/", kHttp, "a socket URL given to the HTTP client", "http://"},
    {"https://example.com/?token=secret", kWs, "a REST URL given to a socket", "ws://"},
    {"ftp://example.com/", kHttp, "another scheme", "http://"},
};

TEST(Url, ReadsEachAddressOneWay) {
    for (const UrlCase& c : kCases) {
        SCOPED_TRACE(std::string(c.url) + ": " + c.why);
        std::string error;
        auto url = platform::ParseUrl(c.url, c.family, error);
        // Looks at the first character: an empty string holds just the terminator, which is false,
        // and so the row goes on to the acceptance checks.
        if (*c.errorHas) {
            EXPECT_FALSE(url.has_value());
            EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
            // Refused rows with "token=secret" in the URL give this check its force: an error that
            // quoted the whole address would contain the word and fail here.
            EXPECT_EQ(error.find("secret"), std::string::npos) << "the URL may carry a token: " << error;
            continue;
        }
        // ASSERT leaves the test, so the rows after a failing one are not run. It has to stop here
        // because the lines below dereference the optional.
        ASSERT_TRUE(url.has_value()) << error;
        EXPECT_EQ(url->tls, c.tls);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->target, c.target);
        EXPECT_EQ(url->Authority(), c.authority);
    }
}

}  // namespace
