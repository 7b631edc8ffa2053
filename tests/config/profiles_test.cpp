/*
 * Tests how profile state is read from and kept in the configuration file: the current profile,
 * the language, per-language profile names, the profile reported by a device status byte, and the
 * single startup read that gathers them. Each test uses a fresh AppFolder holding either literal
 * INI text or the installed fixture file. Several tests compare the whole file before and after a
 * call to show that reading or selecting writes nothing, while following the device's profile does
 * write it.
 */
#include "config/profiles.h"

#include <gtest/gtest.h>

#include "config/config_file.h"
#include "config_fixture.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {
namespace {

using test::AppFolder;

// Values are not range-checked: -2 comes back unchanged, a missing key or non-numeric text gives
// 0, and 12345 is expected as 1234, as if only four characters were read.
TEST(CurrentProfile, ReadAsStoredWithoutARangeTest) {
    const struct {
        const char* file;
        std::int32_t expected;
    } cases[] = {
        {"", 0},
        {"[Init]\r\n", 0},
        {"[Init]\r\nCurConfig=3\r\n", 3},
        {"[Init]\r\nCurConfig=7\r\n", 7},
        {"[Init]\r\nCurConfig=-2\r\n", -2},
        {"[Init]\r\nCurConfig=12345\r\n", 1234},
        {"[Init]\r\nCurConfig=x1\r\n", 0},
    };
    for (const auto& c : cases) {
        AppFolder app;
        app.writeConfig(c.file);
        EXPECT_EQ(ReadCurrentProfile(app.configFile()), c.expected) << c.file;
    }
}

// The language is the low byte of the stored number: 257 gives 1, -1 gives 255, and 10001 gives
// 232, which matches 1000 read from four characters minus 3 x 256. Only language 1 counts as
// English.
TEST(CurrentProfile, LanguageIsTheLowByteOfVerSel) {
    const struct {
        const char* value;
        std::int32_t language;
        bool english;
    } cases[] = {{nullptr, 0, false}, {"", 0, false},  {"0", 0, false},    {"1", 1, true},
                 {"257", 1, true},    {"-1", 255, false}, {"10001", 232, false}};
    for (const auto& c : cases) {
        AppFolder app;
        app.writeConfig(c.value ? std::string("[Init]\r\nVER_SEL=") + c.value + "\r\n" : "");
        const std::int32_t language = ReadLanguage(app.configFile());
        EXPECT_EQ(language, c.language) << (c.value ? c.value : "(missing)");
        EXPECT_EQ(isEnglish(language), c.english);
    }
}

TEST(ProfileNames, TheNamesOfTheLanguageAtMostFourteenUnits) {
    AppFolder app;
    app.installConfig();
    EXPECT_EQ(LoadProfileNames(app.configFile(), 0),
              (ProfileNames{u"办公", u"游戏", u"射击", u"设计"}));
    EXPECT_EQ(LoadProfileNames(app.configFile(), 1),
              (ProfileNames{u"Office", u"Gaming", u"Shooter", u"Design"}));

    // Index 1 is stored under ConfigName2_EN; its 24-unit name comes back cut to its first 14
    // units, and the Chinese name at the same index is unaffected.
    ini::writeString(app.configFile(), u"Init", u"ConfigName2_EN", u"A very long profile name");
    const std::string before = test::readAll(app.configFile());
    const ProfileNames english = LoadProfileNames(app.configFile(), 1);
    EXPECT_EQ(english[1], u"A very long pr");
    EXPECT_EQ(LoadProfileNames(app.configFile(), 0)[1], u"游戏");
    EXPECT_EQ(test::readAll(app.configFile()), before);  // loading writes nothing
}

// The profile is bits 2 and 3 of the byte: (0x0E >> 2) & 3 is 3, and 0xF3 gives 0 because those
// two bits are clear whatever the rest hold.
TEST(ProfileSwitch, ProfileOfTheStatusByte) {
    const struct {
        std::uint8_t byte;
        std::int32_t profile;
    } cases[] = {{0x02, 0}, {0x06, 1}, {0x0A, 2}, {0x0E, 3}, {0xF3, 0}, {0xFF, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(profileFromStatus(c.byte), c.profile) << int(c.byte);
    }
}

// The installed file's current profile is 2; selecting changes only the variable and calls the
// redraw callback once, so the stored value survives.
TEST(ProfileSwitch, SelectingStoresNothing) {
    AppFolder app;
    app.installConfig();
    const std::string before = test::readAll(app.configFile());
    std::int32_t current = 2;
    int redraws = 0;
    SelectProfile(current, 3, [&] { ++redraws; });
    EXPECT_EQ(current, 3);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(test::readAll(app.configFile()), before);
    // A restart comes up on the profile last written.
    EXPECT_EQ(ReadCurrentProfile(app.configFile()), 2);
}

TEST(ProfileSwitch, FollowingTheMouseStoresAndReloadsThatProfileOnly) {
    AppFolder app;
    app.installConfig();
    ConfigRecord record;
    for (int p = 0; p < kProfileCount; ++p) {
        ReadProfile(record, app.configFolder(), p, false);
    }
    ConfigRecord stored = record;
    record.buttonCode[1][3] = 5;   // unsaved edit of the profile the mouse switches to
    record.buttonCode[2][3] = 6;   // unsaved edit of another profile
    record.fireTime = 10;          // shared: reloaded with the profile

    std::int32_t current = 0;
    int redraws = 0;
    // Following the mouse stores profile 1 as current and reloads only that profile's button codes
    // plus the shared fire time, keeping profile 2's unsaved edit in memory.
    FollowDeviceProfile(record, current, app.configFolder(), 1, [&] { ++redraws; });
    EXPECT_EQ(current, 1);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(ReadCurrentProfile(app.configFile()), 1);
    EXPECT_EQ(record.buttonCode[1], stored.buttonCode[1]);
    EXPECT_EQ(record.buttonCode[2][3], 6);
    EXPECT_EQ(record.fireTime, 120);
}

TEST(StartupReads, ReadEverythingFromOneParseOfTheFile) {
    AppFolder app;
    app.installConfig();
    ini::writeString(app.configFile(), u"Init", u"VER_SEL", u"1");
    // Clearing the cache and counters after the write makes the stats cover the startup read
    // alone.
    ini::clearCache();
    ini::resetStats();
    ProductDefinition product;
    ConfigRecord record;
    const StartupConfiguration startup =
        ReadStartupConfiguration(product, record, app.configFolder());
    EXPECT_EQ(ini::stats().parses, 1u);
    EXPECT_EQ(ini::stats().replacements, 0u);

    EXPECT_EQ(product.productNameCn, u"凌风游戏鼠标");
    EXPECT_EQ(product.keyCount, 9);
    EXPECT_EQ(startup.currentProfile, 2);
    EXPECT_EQ(startup.uiLanguage, 1);
    EXPECT_EQ(startup.configNum, 4);
    EXPECT_EQ(startup.profileNames[2], u"Shooter");
    EXPECT_EQ(record.buttonCode[3][8], 40);
    EXPECT_EQ(record.buttonCode[1][7], 512);
}

// Each of the four profile reads reports the missing file through the recording sink, and every
// output keeps its default value.
TEST(StartupReads, WithoutAConfigurationFileEachProfileReportsIt) {
    AppFolder app;
    RecordingMessageSink sink;
    ScopedMessageSink scope(sink);
    ProductDefinition product;
    ConfigRecord record;
    const StartupConfiguration startup =
        ReadStartupConfiguration(product, record, app.configFolder());
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>(4, u"Error：Config.ini文件不存在!"));
    EXPECT_EQ(startup.currentProfile, 0);
    EXPECT_EQ(startup.uiLanguage, 0);
    EXPECT_EQ(record, ConfigRecord{});
    EXPECT_EQ(product.keyCount, 0);
}

}  // namespace
}  // namespace gm
