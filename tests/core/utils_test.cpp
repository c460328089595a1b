/*
 * Covers the small helpers shared by the screens: session caching, number and date text, trimming,
 * the base address, serial numbers, random text, sound and scrolling. Those that use settings,
 * clock or audio run in UtilsTest, whose test screen supplies controllable versions through the
 * installed engine. The plain text helpers need no fixture. Date formatting has its own, because
 * it changes the time zone of the whole process.
 */
#include "core/Utils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <set>

#include "core/CoreBehaviours.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "kit/ScreenTest.h"

namespace {

// The registry stays empty because no scene is loaded here; only the screen's services are used.
// It is declared before the screen, which takes it in its constructor, and the engine is
// uninstalled before the screen is destroyed.
class UtilsTest : public ::testing::Test {
  protected:
    UtilsTest() : screen(registry, CORE_TEST_ASSETS) { core::InstallEngine(&screen.engine); }
    ~UtilsTest() override { core::InstallEngine(nullptr); }
    ui::BehaviourRegistry registry;
    testkit::Screen screen;
};

// Mixes texts, numbers and a boolean, because the cache has to store each of them as text.
MessageDict UserInfo() {
    return MessageDict::parse(R"({"token":"tok","nick_name":"Ana","avatar_index":3,"balance":12.5,
        "is_simulation":false,"mobile":"+5511999","r_code":"R1","father_id":9,"saas_id":"1","id":77})");
}

TEST_F(UtilsTest, CacheAndClearTheSessionOnly) {
    auto& s = screen.settings;
    // These settings belong to the device or the app and not to the user, so clearing the session
    // must leave them alone.
    for (const char* key : {Keys::DeviceId, Keys::AppDomain, Keys::RechargeName}) s.SetString(key, "kept");
    s.SetFloat(Keys::BgmVolume, 0.7);

    Utils::CacheUserInfo(UserInfo());
    // Listed in the order of Keys::UserKeys, as the loop below pairs the two by index. A key added
    // there needs its value at the same place here.
    const std::vector<std::string> expected{"tok",      "Ana", "3", "12.5", "false",
                                            "+5511999", "R1",  "9", "1",    "77"};
    for (size_t i = 0; i < Keys::UserKeys.size(); ++i)
        EXPECT_EQ(s.GetString(Keys::UserKeys[i]), expected[i]) << i;

    // The short form refreshes only name, avatar and balance. The avatar index comes as text here
    // and as a number in UserInfo, and both are accepted.
    Utils::CacheUserInfoMini(
        MessageDict::parse(R"({"nick_name":"Bia","avatar_index":"5","balance":"0.01"})"));
    EXPECT_EQ(s.GetString(Keys::UserNickName), "Bia");
    EXPECT_EQ(s.GetString(Keys::UserImgUrl), "5");
    EXPECT_EQ(s.GetString(Keys::UserBalance), "0.01");

    Utils::ClearUserCache();
    for (const char* key : Keys::UserKeys) EXPECT_FALSE(s.HasKey(key)) << key;
    // Reading a removed key gives an empty string, so HasKey is needed to tell it from a stored
    // empty one.
    EXPECT_EQ(s.GetString(Keys::UserToken), "");
    for (const char* key : {Keys::DeviceId, Keys::AppDomain, Keys::RechargeName})
        EXPECT_EQ(s.GetString(key), "kept");
    EXPECT_DOUBLE_EQ(s.GetFloat(Keys::BgmVolume), 0.7);
}

TEST_F(UtilsTest, AMissingFieldStopsCachingThereAndNamesIt) {
    MessageDict user = UserInfo();
    user.erase("mobile");
    try {
        Utils::CacheUserInfo(user);
        FAIL() << "no error";
    } catch (const md::FieldError& e) {
        EXPECT_NE(std::string(e.what()).find("\"mobile\""), std::string::npos);
    }
    // Fields are written one by one and nothing is rolled back. Those before the gap keep their
    // new values, so a caller that gets this error is left with a partly written session.
    EXPECT_EQ(screen.settings.GetString(Keys::UserIsSimu), "false");  // written before the gap
    EXPECT_FALSE(screen.settings.HasKey(Keys::UserPhone));
}

TEST_F(UtilsTest, KeepTwoDecimalCutsTowardZero) {
    struct Case {
        double in, out;
    };
    // The value is scaled by 100, cut and scaled back: -1.239 becomes -123.9, then -123, then
    // -1.23, where rounding down would give -1.24. 1e12 is too large for a 32-bit count of
    // hundredths and ends at 2147483647, which gives 21474836.47.
    const Case cases[] = {{12.349, 12.34}, {-1.239, -1.23},  {0.0, 0.0},         {5.0, 5.0},
                          {0.999, 0.99},   {100.005, 100.0}, {1e12, 21474836.47}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Utils::KeepTwoDecimal(c.in), c.out) << c.in;
}

TEST(Utils, NumberTextIsTheShortestPlainTextAtTheValuesOwnPrecision) {
    struct Case {
        double value;
        bool single;  // passed as a float
        const char* text;
    };
    const double nan = std::nan("");
    // The text must be just long enough to read back as the same value in its own type. Large
    // whole numbers such as 2000000 are written out, while 1e+20 and 1e-12 keep their exponent.
    // NaN and infinity become "0", so neither word can reach the screen.
    const Case cases[] = {
        {20, true, "20"},
        {969, true, "969"},
        {0.1, true, "0.1"},
        {-3.5, true, "-3.5"},
        {1.99, true, "1.99"},  // not the double's 1.99000000953674
        {1.99, false, "1.99"},
        {0.1 + 0.2, false, "0.30000000000000004"},
        {2000000, true, "2000000"},  // the shortest form would be 2e+06
        {1000000, false, "1000000"},
        {123456789.12, false, "123456789.12"},  // a float would lose the cents
        {0.00001, false, "0.00001"},
        {0, false, "0"},
        {1e20, false, "1e+20"},
        {1e-12, false, "1e-12"},
        {nan, false, "0"},
        {HUGE_VAL, true, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.single ? Utils::NumberText(static_cast<float>(c.value)) : Utils::NumberText(c.value),
                  c.text)
            << c.value;
}

TEST(Utils, TrimRemovesOnlyTheGivenCharactersAtBothEnds) {
    struct Case {
        const char* in;
        const char* spaces;
        const char* out;
    };
    // A character outside the given set stops the trimming, so "\n12\n" is untouched when only
    // blank and tab are listed. Blanks between other characters stay, and a text made up of
    // nothing else becomes empty.
    const Case cases[] = {{"  12 34\t", " \t", "12 34"},
                          {"\r\n code \n", " \t\r\n", "code"},
                          {"\n12\n", " \t", "\n12\n"},
                          {" \t ", " \t", ""},
                          {"", " \t", ""},
                          {"x", " \t", "x"}};
    for (const Case& c : cases) EXPECT_EQ(Utils::Trim(c.in, c.spaces), c.out) << '"' << c.in << '"';
    EXPECT_EQ(Utils::Trim("\r\n code \t"), "code") << "the default is every blank";
}

TEST_F(UtilsTest, AppBaseUrl) {
    struct Case {
        const char* domain;
        bool dev;
        std::string expected;
    };
    const Case cases[] = {{"", false, Net::mProdBasePath},
                          {"", true, "http://127.0.0.1:8000"},
                          {"play.example.org", false, "https://play.example.org"},
                          {"play.example.org", true, "https://play.example.org"}};
    for (const Case& c : cases) {
        Net::SetDevMode(c.dev);
        screen.settings.SetString(Keys::AppDomain, c.domain);
        EXPECT_EQ(Utils::GetAppBaseUrl(), c.expected) << c.domain << " " << c.dev;
    }
    // Dev mode is process-wide, so it is switched off again for the tests that follow.
    Net::SetDevMode(false);
}

TEST_F(UtilsTest, TimestampAndSerialNumberFollowTheDeviceClock) {
    struct Case {
        int64_t millis;
        int32_t seconds;
        std::string prefix;
    };
    // Milliseconds are cut and not rounded, so 999 of them do not reach the next second.
    // 2,000,000,000 seconds still fit in int32_t, whose limit is 2,147,483,647.
    const Case cases[] = {{1'700'000'000'999, 1'700'000'000, "1700000000"},
                          {2'000'000'000'000, 2'000'000'000, "2000000000"}};
    for (const Case& c : cases) {
        screen.clock.SetUnixMillis(c.millis);
        EXPECT_EQ(Utils::CurrentTimestampSeconds(), c.seconds);
        std::string sn = Utils::GenerateSn();
        // Ten digits of seconds and six capital letters make 16 characters. The length is asserted
        // first because substr(10) throws on a shorter text.
        ASSERT_EQ(sn.size(), 16u);
        EXPECT_EQ(sn.substr(0, 10), c.prefix);
        for (char ch : sn.substr(10)) EXPECT_TRUE(ch >= 'A' && ch <= 'Z') << sn;
    }
    // One clock tick, many bets: serial numbers must still differ.
    std::set<std::string> sameTick;
    // The test clock is not moved in this loop, so the ten digits are the same in each number and
    // only the six letters, with 26^6 = 308,915,776 combinations, can make them differ.
    for (int i = 0; i < 200; ++i) sameTick.insert(Utils::GenerateSn());
    EXPECT_EQ(sameTick.size(), 200u);
}

TEST_F(UtilsTest, RandomTextsKeepTheirAlphabets) {
    std::string seed = Utils::RandomClientSeed(20);
    ASSERT_EQ(seed.size(), 20u);
    for (char c : seed) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << seed;
    EXPECT_NE(Utils::RandomClientSeed(20), seed);

    // Over many draws every letter of the alphabet shows up and nothing else does.
    std::set<char> seen;
    // 50 draws of 26 give 1300 letters, enough to make a missing one practically impossible. The
    // set is sorted, so 26 distinct characters starting at 'A' and ending at 'Z' must be exactly
    // the capital letters.
    for (int i = 0; i < 50; ++i)
        for (char c : Utils::RandomString(26, false)) seen.insert(c);
    EXPECT_EQ(seen.size(), 26u);
    EXPECT_EQ(*seen.begin(), 'A');
    EXPECT_EQ(*seen.rbegin(), 'Z');
    EXPECT_EQ(Utils::RandomString(0, false), "");
}

TEST_F(UtilsTest, EffectSoundAndScrollReset) {
    Utils::PlayEffectSound("tap", ui::Vec3{});
    ASSERT_EQ(screen.audio.plays.size(), 1u);
    EXPECT_EQ(screen.audio.plays[0].clip, "tap");
    EXPECT_TRUE(screen.audio.plays[0].atPoint);
    EXPECT_FLOAT_EQ(screen.audio.plays[0].volume, 1.0f);  // the effect volume setting does not apply

    struct Case {
        ui::Vec3 before, after;
    };
    // Only a positive y is set to 0. A negative y such as -40 is left alone, and x and z keep
    // their values in each case.
    const Case cases[] = {{{5, 120, 1}, {5, 0, 1}}, {{5, -40, 1}, {5, -40, 1}}, {{0, 0, 0}, {0, 0, 0}}};
    for (const Case& c : cases) {
        ui::Element content("content");
        content.localPosition = c.before;
        Utils::ResetScrollContentToTop(content);
        EXPECT_EQ(content.localPosition, c.after) << c.before.y;
    }
}

// The zone is process-wide; each case sets it and the fixture restores it.
class DateFormatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The value is copied into a string because setenv may invalidate the pointer that getenv
        // returned. The flag keeps an unset TZ apart from an empty one, so TearDown knows whether
        // to restore the variable or remove it.
        const char* tz = std::getenv("TZ");
        _mHadTz = tz != nullptr;
        if (tz) _mTz = tz;
    }
    void TearDown() override {
        if (_mHadTz)
            setenv("TZ", _mTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void Zone(const char* tz) {
        setenv("TZ", tz, 1);
        // tzset makes the C library read TZ again; without it a conversion could go on using the
        // zone of the previous case.
        tzset();
    }
    bool _mHadTz = false;
    std::string _mTz;
};

TEST_F(DateFormatTest, UsesTheOffsetInForceAtTheDateShown) {
    struct Case {
        const char* zone;
        int64_t millis;
        const char* text;
    };
    // The second and third cases are the same second: 22:13:20 UTC plus 5:30 passes midnight and
    // gives 03:43:20 on the next day, with the extra 999 ms cut off. The two New York instants are
    // both 12:00 UTC and differ by an hour in local time only because of daylight saving.
    const Case cases[] = {
        {"Asia/Kolkata", 0, "1970-01-01 05:30:00"},
        {"UTC", 1'700'000'000'000, "2023-11-14 22:13:20"},
        {"Asia/Kolkata", 1'700'000'000'999, "2023-11-15 03:43:20"},
        // New York: winter offset -5, summer -4. The 1970 offset would put the summer date an hour off.
        {"America/New_York", 1'689'422'400'000, "2023-07-15 08:00:00"},
        {"America/New_York", 1'705'320'000'000, "2024-01-15 07:00:00"},
        // Sao Paulo dropped daylight saving in 2019; 1970 was -3 too, a summer 2018 date was -2.
        {"America/Sao_Paulo", 1'514'808'000'000, "2018-01-01 10:00:00"},
    };
    for (const Case& c : cases) {
        Zone(c.zone);
        EXPECT_EQ(Utils::FormatDateFromMilliseconds(c.millis), c.text) << c.zone << " " << c.millis;
    }
}

}  // namespace
