// What the development server says about its outcomes when it starts: a replaying --seed is
// announced as a warning, a server without one says nothing of the kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DevServerProcess.h"

namespace {

TEST(DevServerStartTest, ASeedIsAnnouncedAsAWarning) {
    struct Case {
        std::vector<std::string> extra;
        bool warns;
    } cases[] = {{{}, false}, {{"--seed", "7"}, true}};
    for (const Case& c : cases) {
        std::vector<std::string> args{"--otp", "123456", "--db", ":memory:", "--port", "0", "--ws-port", "0"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE(c.warns ? "with --seed" : "without --seed");
        e2e::DevServerProcess server(DEVSERVER_PATH, args);
        // The socket lines come after the warnings: once one is written, so are they.
        ASSERT_GT(server.GamePort("viduvo"), 0) << server.Log();
        std::string log = server.Log();
        std::string warning = "devserver: WARNING: the games' outcomes follow --seed 7";
        EXPECT_EQ(log.find(warning) != std::string::npos, c.warns) << log;
    }
}

}  // namespace
