// The desktop opener gets web addresses only, as one argument, never through a shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/sdl/SdlPlatform.h"

namespace {

TEST(OpenUrl, OnlyWebAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://pay.example.org/checkout?id=7&amount=100", true},
        {"HTTP://example.org", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:help@example.org", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nrm", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::sdl::IsOpenableUrl(c.url), c.openable) << c.url;
}

std::string WaitForFile(const std::string& path) {
    // The opener runs apart from the test, so its file may come late. This waits up to 200 times
    // 10 ms, about two seconds; if no file comes, the result is empty and the comparison fails.
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(OpenUrl, HandsTheAddressToTheOpenerAsOneArgument) {
    // The process id keeps test processes running at the same time out of each other's files.
    auto dir = std::filesystem::path(testing::TempDir()) / ("opener_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string record = (dir / "args").string(), opener = (dir / "opener").string();
    {
        std::ofstream script(opener);
        // Records the argument count and then each argument, all ended by "|", so a split address
        // would show a count above 1. The rename at the end means WaitForFile finds only a
        // finished record.
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << record << ".tmp' && mv '" << record
               << ".tmp' '" << record << "'\n";
    }
    // A file written by a stream is not executable until this.
    chmod(opener.c_str(), 0755);
    platform::sdl::SdlPlatform platform("1.0.0", opener);

    platform.OpenUrl("file:///etc/passwd");
    const std::string url = "https://example.org/pay?a=1;touch${IFS}$HOME/x&b=`id`|cat";
    platform.OpenUrl(url);
    EXPECT_EQ(WaitForFile(record), "1|" + url + "|") << "exactly one argument, taken literally";
}

}  // namespace
