// The settings file: values survive a reopen and a killed process, absent keys read as zero.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/store/SqliteSettingsStore.h"

namespace {

// Checks a key-value store backed by a SQLite file, by writing through one instance and reading
// back through another on the same path. The fixture wipes a per-test directory before and after
// but does not create it, so the first two tests also need the store to open with its parent
// folder missing. One reader follows a normal close, another a killed child process.
class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("settings-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        path = (dir / "settings.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(SettingsStoreTest, ValuesSurviveAReopenAndAbsentOrOtherKindsReadAsZero) {
    {
        platform::SqliteSettingsStore store(path);
        store.SetString("user.token", "abc");
        store.SetInt("user.id", 42);
        store.SetFloat("bgmVolume", 0.75);
        store.SetString("user.nickname", "Zé 💰");
        store.SetInt("overwritten", 1);
        store.SetString("overwritten", "now text");
        store.SetString("gone", "x");
        store.DeleteKey("gone");
    }
    platform::SqliteSettingsStore store(path);
    EXPECT_EQ(store.GetString("user.token"), "abc");
    EXPECT_EQ(store.GetInt("user.id"), 42);
    EXPECT_DOUBLE_EQ(store.GetFloat("bgmVolume"), 0.75);
    EXPECT_EQ(store.GetString("user.nickname"), "Zé 💰");
    EXPECT_EQ(store.GetString("overwritten"), "now text");
    // The last write decides the kind: text replaced the integer 1, so the integer reader gives 0,
    // not the old 1.
    EXPECT_EQ(store.GetInt("overwritten"), 0);
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetString("absent"), "");
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetFloat("absent"), 0.0);
    // Kinds are not converted: 42 was stored as an integer, so it reads as 0.0 here.
    EXPECT_EQ(store.GetFloat("user.id"), 0.0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsStoreTest, AcknowledgedWritesSurviveAKilledProcess) {
    // The child sends one byte only after its counted writes have returned, so the kill cannot
    // land before them.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::SqliteSettingsStore store(path);
        for (int i = 0; i < 50; ++i) store.SetInt("count", i);
        store.SetString("last", "written");
        char ok = 1;
        (void)!::write(ready[1], &ok, 1);
        // Keep writing until killed mid-way.
        for (int i = 0;; ++i) store.SetString("busy", std::string(static_cast<size_t>(1000 + i % 500), 'x'));
    }
    ::close(ready[1]);
    char ok = 0;
    // The parent has closed its own write end, so a child that dies early gives a read of 0 and a
    // failed test, not a hang.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::usleep(20'000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    platform::SqliteSettingsStore store(path);
    EXPECT_EQ(store.GetInt("count"), 49);
    EXPECT_EQ(store.GetString("last"), "written");
    std::string busy = store.GetString("busy");
    // The kill can land before the first busy write or during a later one, so empty and all-x
    // values both pass.
    EXPECT_TRUE(busy.empty() || busy.find_first_not_of('x') == std::string::npos) << "a torn value";
}

TEST_F(SettingsStoreTest, AFileThatCannotBeOpenedNamesItsPath) {
    std::filesystem::create_directories(dir);
    // A regular file standing where the path needs a directory makes the open fail whatever the
    // user's permissions.
    std::string blocked = (dir / "not-a-dir").string();
    {
        FILE* f = std::fopen(blocked.c_str(), "w");
        std::fclose(f);
    }
    std::string bad = blocked + "/settings.db";
    try {
        platform::SqliteSettingsStore store(bad);
        FAIL() << "opened";
    } catch (const platform::SettingsFileError& e) {
        EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
}

}  // namespace
