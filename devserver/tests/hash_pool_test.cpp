#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "accounts/Secrets.h"

namespace devserver {
namespace {

// A burst beyond what the queue holds is turned away at once, and what was taken still runs.
TEST(HashPoolTest, WorkBeyondTheQueueIsRefusedAndQueuedWorkRuns) {
    HashPool pool(1, 1);
    std::promise<void> started, release, queuedRan;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(pool.Post([&, released] {
        started.set_value();
        released.wait();
    }));
    started.get_future().wait();  // the only thread is busy now
    EXPECT_TRUE(pool.Post([&] { queuedRan.set_value(); }));
    std::atomic<bool> refusedRan{false};
    EXPECT_FALSE(pool.Post([&] { refusedRan = true; }));
    release.set_value();
    queuedRan.get_future().wait();
    pool.Stop();
    EXPECT_FALSE(refusedRan);
    EXPECT_FALSE(pool.Post([] {}));  // stopped
}

}  // namespace
}  // namespace devserver
