/*
 * Tests how the configuration file is read and written. ReadProfile fills a ConfigRecord from one
 * [ConfigN] section plus [ShareData]. WriteProfile stores a record back in a single file
 * replacement, SaveDpiLevel touches only a profile's DPI_LEVEL, and LoadProductDefinition reads
 * the product tables. Every test works in a fresh AppFolder, so no file carries over from one test
 * to the next. filledRecord supplies a record whose fields differ from a default one, so a field
 * that is overwritten or wrongly left alone shows up in the whole-record comparisons.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>


#include "config_fixture.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using test::AppFolder;

// A record with a distinct value in every field, as an edited record would be.
ConfigRecord filledRecord() {
    ConfigRecord r;
    for (int p = 0; p < kProfileCount; ++p) {
        for (int s = 0; s < kSlotCount; ++s) {
            // 256 * (p + 1) + s keeps every code at or above 256 and unique per profile and slot.
            // For p = 2, s = 8 it gives 776, the K8 value the write test expects in [Config2]; for
            // s = 0 it gives 768, the K0 value.
            r.buttonCode[p][s] = 256 * (p + 1) + s;
            // The modulo patterns make neighbouring slots and profiles differ, so a value stored
            // in the wrong cell fails the comparison.
            r.buttonMacroFlag[p][s] = (p + s) % 2;
            r.ledReactEnable[p][s] = (p * s) % 2;
            r.ledReactType[p][s] = (p + s) % 4;
        }
    }
    r.wheelStatus = 1;
    r.dpiLevel = 4;
    for (int l = 0; l < kDpiLevelCount; ++l) {
        // Steps 0, 3, ..., 15 stay inside the step table, so no clamping blurs the round trip.
        r.dpiStep[l] = static_cast<std::uint8_t>(l * 3);
        r.dpiEnabled[l] = l % 2;
        // 15 - l keeps blue within the 4-bit level range 0..15.
        r.dpiRgb[l] = {l, l + 1, 15 - l};
    }
    r.ledType = 8;
    for (int m = 0; m < kLedModeCount; ++m) {
        r.ledTypeSwitch[m] = m % 3;
    }
    r.ledCycleTime = 5;
    r.ledUserColorEnable = 1;
    r.ledFeatureSColor = 2;
    r.ledFeatureDirection = 1;
    r.ledFeatureSymmetry = 1;
    r.ledBrightness = 6;
    for (int c = 0; c < kUserColorCount; ++c) {
        // The round-trip test compares this record with one read back, whose packed ledUserColor
        // values come from the levels. The levels therefore go through the setter rather than only
        // into ledUserRgb.
        r.setUserColorLevels(c, c, 2 * c, 15 - c);
    }
    // 0x5A is stored as the decimal 90 in CYC_7COL_EN, which the write test checks.
    r.setCycleColorMask(0x5A);
    r.pointerSpeed = 10;
    r.wheelSpeed = 7;
    // setPollingRate also derives pollingInterval; rate 1 gives interval 3.
    r.setPollingRate(1);
    r.fireTime = 300;
    return r;
}

// Reads profile 0 of the installed fixture and checks one or more values from every field group,
// both the per-profile arrays and the [ShareData] scalars.
TEST(ReadProfile, LoadsEveryFieldOfTheFixture) {
    AppFolder app;
    app.installConfig();
    ConfigRecord r;
    // With false the call reads the configuration file. With true it reads the factory file, as
    // the two messages in the missing-file test show.
    ASSERT_TRUE(ReadProfile(r, app.configFolder(), 0, false));
    EXPECT_EQ(r.buttonCode[0], (std::array<std::int32_t, 9>{1, 2, 3, 4, 5, 6, 12, 257, 50}));
    EXPECT_EQ(r.buttonMacroFlag[0][8], 1);
    EXPECT_EQ(r.ledReactEnable[0], (std::array<std::int32_t, 9>{0, 1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(r.ledReactType[0][7], 3);
    EXPECT_EQ(r.buttonCode[1], (std::array<std::int32_t, 9>{}));  // only profile 0 changed
    EXPECT_EQ(r.wheelStatus, 1);
    EXPECT_EQ(r.dpiLevel, 3);  // from [ShareData], not from [Config0]
    EXPECT_EQ(r.dpiStep, (std::array<std::uint8_t, 6>{1, 3, 5, 7, 11, 15}));
    EXPECT_EQ(r.dpiEnabled, (std::array<std::uint8_t, 6>{1, 1, 0, 1, 1, 1}));
    // dpiRgb holds one set of R, G, B levels per DPI level, read from the DPIn_R, _G and _B keys.
    EXPECT_EQ(r.dpiRgb[5], (ConfigRecord::Levels{15, 0, 1}));
    EXPECT_EQ(r.ledType, 3);
    EXPECT_EQ(r.ledTypeSwitch[9], 1);
    EXPECT_EQ(r.ledCycleTime, 4);
    EXPECT_EQ(r.ledUserColorEnable, 1);
    EXPECT_EQ(r.ledFeatureSymmetry, 1);
    EXPECT_EQ(r.ledFeatureDirection, 1);
    EXPECT_EQ(r.ledBrightness, 2);
    EXPECT_EQ(r.ledUserRgb[3], (ConfigRecord::Levels{3, 8, 13}));
    // The reader derives the packed colour from the levels it has just read.
    EXPECT_EQ(r.ledUserColor[3], ColorFromLevels(3, 8, 13));
    // 93 is 0b1011101, and its low seven bits, bit 0 first, give the cycleColorEnabled array
    // checked next.
    EXPECT_EQ(r.cycleColorMask, 93);
    EXPECT_EQ(r.cycleColorEnabled, (std::array<std::int32_t, 7>{1, 0, 1, 1, 1, 0, 1}));
    EXPECT_EQ(r.pointerSpeed, 6);
    EXPECT_EQ(r.wheelSpeed, 3);
    EXPECT_EQ(r.pollingRate, 2);
    // USB_SPEED 2 derives interval 1, the same mapping the record test lists.
    EXPECT_EQ(r.pollingInterval, 1);
    EXPECT_EQ(r.fireTime, 120);
}

// Each case writes a file holding one key and reads profile 0, which pins how stored text is
// parsed. The reader reads a bounded number of characters and skips leading blanks. It takes an
// optional sign, then stops at the first non-digit; with no digits it gives 0. The result goes
// into the field's width with no range check.
TEST(ReadProfile, ValuesAreCutAtTheirReadLimitsAndKeptAsRead) {
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* stored;
        // field picks out the one member a case checks, widened to int64 so that signed and 8-bit
        // fields compare alike.
        std::int64_t (*field)(const ConfigRecord&);
        std::int64_t expected;
    };
    // Worked example: DPI_SET0 keeps the nine characters 123456789, and the 8-bit step holds
    // 123456789 & 0xFF = 21. For DPI_SET_EN1 the nine characters are all zeros, so the final 1 is
    // never read and the flag is 0. Any other non-zero enable, such as 7, becomes 1.
    const Case cases[] = {
        {"five digits read as four", "Config0", "K0", "10240",
         [](const ConfigRecord& r) -> std::int64_t { return r.buttonCode[0][0]; }, 1024},
        {"negative code", "Config0", "K1", "-12",
         [](const ConfigRecord& r) -> std::int64_t { return r.buttonCode[0][1]; }, -12},
        {"blanks and a sign", "Config0", "LEFT_MAC2", "  +7x",
         [](const ConfigRecord& r) -> std::int64_t { return r.buttonMacroFlag[0][2]; }, 7},
        {"not a number", "Config0", "LED_REACT_TYPE3", "abc",
         [](const ConfigRecord& r) -> std::int64_t { return r.ledReactType[0][3]; }, 0},
        {"narrow field keeps 8 bits", "ShareData", "LED_TYPE", "1000",
         [](const ConfigRecord& r) -> std::int64_t { return r.ledType; }, 1000 & 0xFF},
        {"nine characters for DPI steps", "ShareData", "DPI_SET0", "1234567890",
         [](const ConfigRecord& r) -> std::int64_t { return r.dpiStep[0]; }, 123456789 & 0xFF},
        {"DPI enable 7 is 1", "ShareData", "DPI_SET_EN4", "7",
         [](const ConfigRecord& r) -> std::int64_t { return r.dpiEnabled[4]; }, 1},
        {"enable cut to nine characters", "ShareData", "DPI_SET_EN1", "0000000001",
         [](const ConfigRecord& r) -> std::int64_t { return r.dpiEnabled[1]; }, 0},
        {"nine characters for colours", "ShareData", "LED_USER6_B", "-99999999",
         [](const ConfigRecord& r) -> std::int64_t { return r.ledUserRgb[6][2]; }, -99999999},
        {"fire time out of range kept", "ShareData", "FIRE_TIME", "9999",
         [](const ConfigRecord& r) -> std::int64_t { return r.fireTime; }, 9999},
        {"report rate 9 kept", "ShareData", "USB_SPEED", "9",
         [](const ConfigRecord& r) -> std::int64_t { return r.pollingRate; }, 9},
        {"report rate 9 gives interval 7", "ShareData", "USB_SPEED", "9",
         [](const ConfigRecord& r) -> std::int64_t { return r.pollingInterval; }, 7},
        {"quoted value", "ShareData", "DPI_SPEED", "\"8\"",
         [](const ConfigRecord& r) -> std::int64_t { return r.pointerSpeed; }, 8},
    };
    for (const Case& c : cases) {
        AppFolder app;
        // CRLF line ends match what WriteProfile itself writes.
        app.writeConfig(std::string("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n");
        // A fresh record per case stops an earlier case's value from satisfying a later check.
        ConfigRecord r;
        ASSERT_TRUE(ReadProfile(r, app.configFolder(), 0, false));
        EXPECT_EQ(c.field(r), c.expected) << c.name;
    }
}

// Reading profile 0 sets every [ShareData] field even when the file lacks those keys, so the
// edited shared values become 0. Only profile 0's slot arrays and WHEEL_STATUS come from
// [Config0]; the other profiles' arrays keep their values.
TEST(ReadProfile, OnlyProfileZeroZeroesEverySharedField) {
    AppFolder app;
    app.writeConfig("[Config0]\r\nK0=1\r\nK1=3\r\nLEFT_MAC1=1\r\nWHEEL_STATUS=1\r\n");
    ConfigRecord r = filledRecord();
    const ConfigRecord before = r;
    ASSERT_TRUE(ReadProfile(r, app.configFolder(), 0, false));

    ConfigRecord expected;  // every shared field zero, fireTime included
    // The default fireTime is 50, so it has to be zeroed here.
    expected.fireTime = 0;
    // Interval 7 is what polling rate 0 derives.
    expected.pollingInterval = 7;
    // Recomputes the packed colours from the all-zero levels, matching what the reader leaves.
    expected.updateUserColors();
    expected.wheelStatus = 1;
    expected.buttonCode = before.buttonCode;
    expected.buttonMacroFlag = before.buttonMacroFlag;
    expected.ledReactEnable = before.ledReactEnable;
    expected.ledReactType = before.ledReactType;
    // K0=1, K1=3 and LEFT_MAC1=1 fill profile 0; its slots missing from the file read as 0.
    expected.buttonCode[0] = {1, 3, 0, 0, 0, 0, 0, 0, 0};
    expected.buttonMacroFlag[0] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    expected.ledReactEnable[0] = {};
    expected.ledReactType[0] = {};
    EXPECT_EQ(r, expected);
}

// A fresh AppFolder holds neither file. Each call returns false and sends one message naming the
// file it looked for. It leaves the record as it was and creates no configuration file.
TEST(ReadProfile, MissingFilesShowTheirMessageAndChangeNothing) {
    AppFolder app;
    RecordingMessageSink sink;
    // Messages go to sink while scope exists, so the expected texts can be compared.
    ScopedMessageSink scope(sink);
    ConfigRecord r = filledRecord();
    EXPECT_FALSE(ReadProfile(r, app.configFolder(), 1, false));
    EXPECT_FALSE(ReadProfile(r, app.configFolder(), 2, true));
    EXPECT_EQ(r, filledRecord());
    EXPECT_EQ(sink.messages(), (std::vector<std::u16string>{u"Error：Config.ini文件不存在!",
                                                            u"Error：ConfigReset.ini文件不存在!"}));
    EXPECT_FALSE(fileExists(app.configFile()));
}

// Profiles 7 and -1 read the same data as profile 0. Writing profile 5, or saving a level for
// profile 4, uses the same mapping, so no [ConfigN] section above 3 is ever created.
TEST(ReadProfile, ProfilesOutsideZeroToThreeWorkOnProfileZero) {
    AppFolder app;
    app.installConfig();
    ConfigRecord r;
    ASSERT_TRUE(ReadProfile(r, app.configFolder(), 7, false));
    ASSERT_TRUE(ReadProfile(r, app.configFolder(), -1, false));
    ConfigRecord zero;
    ASSERT_TRUE(ReadProfile(zero, app.configFolder(), 0, false));
    EXPECT_EQ(r, zero);

    WriteProfile(r, app.configFile(), 5);
    SaveDpiLevel(r, app.configFile(), 4);
    const auto sections = ini::sectionNames(app.configFile());
    for (const auto& s : sections) {
        EXPECT_NE(s, u"Config5");
        EXPECT_NE(s, u"Config4");
    }
}

// WriteProfile writes the profile section and all of [ShareData] in a fixed key order. The stats
// counter shows the file was replaced once, not once per key.
TEST(WriteProfile, WritesEveryKeyInItsOrderAsOneReplacement) {
    AppFolder app;
    const ConfigRecord r = filledRecord();
    // Resetting the stats makes replacements count only this call.
    ini::resetStats();
    EXPECT_EQ(WriteProfile(r, app.configFile(), 2), ini::Status::Ok);
    EXPECT_EQ(ini::stats().replacements, 1u);

    // Slot keys come grouped per slot: K, LED_REACT_EN, LEFT_MAC and LED_REACT_TYPE for slot 0,
    // then slot 1, and so on, with WHEEL_STATUS last.
    std::vector<std::u16string> profileKeys;
    for (int s = 0; s < 9; ++s) {
        for (const char16_t* k : {u"K", u"LED_REACT_EN", u"LEFT_MAC", u"LED_REACT_TYPE"}) {
            profileKeys.push_back(k + formatInt(s));
        }
    }
    profileKeys.push_back(u"WHEEL_STATUS");
    // A new file holds only the written profile's section and [ShareData], with the profile
    // section first.
    EXPECT_EQ(ini::sectionNames(app.configFile()),
              (std::vector<std::u16string>{u"Config2", u"ShareData"}));
    EXPECT_EQ(ini::keyNames(app.configFile(), u"Config2"), profileKeys);

    // The expected [ShareData] order starts with these three keys. It continues with each DPI
    // level's step, enable and R, G, B, then the seven user colours, the LED type and its ten
    // switches, and finally the trailing scalar keys.
    std::vector<std::u16string> shared{u"DPI_LEVEL", u"LED_USER_COLER_EN", u"CYC_7COL_EN"};
    for (int l = 0; l < 6; ++l) {
        for (const char16_t* k : {u"DPI_SET", u"DPI_SET_EN"}) {
            shared.push_back(k + formatInt(l));
        }
        for (const char16_t* c : {u"_R", u"_G", u"_B"}) {
            shared.push_back(u"DPI" + formatInt(l) + c);
        }
    }
    for (int c = 0; c < 7; ++c) {
        for (const char16_t* ch : {u"_R", u"_G", u"_B"}) {
            shared.push_back(u"LED_USER" + formatInt(c) + ch);
        }
    }
    shared.push_back(u"LED_TYPE");
    for (int m = 0; m < 10; ++m) {
        shared.push_back(u"LED_TYPE_SW_EN" + formatInt(m));
    }
    for (const char16_t* k : {u"LED_CYC_TIME", u"LED_FEATURE_SCOLOR", u"LED_FEATURE_SYMMETRY",
                              u"LED_FEATURE_DIREC", u"LED_BRIGHT", u"LED_CYCTIME", u"DPI_SPEED",
                              u"WHEEL_SPEED", u"USB_SPEED", u"FIRE_TIME"}) {
        shared.push_back(k);
    }
    EXPECT_EQ(ini::keyNames(app.configFile(), u"ShareData"), shared);

    // "?" as the default means an absent key cannot pass for an empty value.
    const auto value = [&](const char16_t* section, const char16_t* k) {
        return ini::readString(app.configFile(), section, k, u"?", 100);
    };
    EXPECT_EQ(value(u"Config2", u"K8"), u"776");
    EXPECT_EQ(value(u"ShareData", u"LED_CYC_TIME"), u"5");
    // Mask 0x5A is written in decimal as 90.
    EXPECT_EQ(value(u"ShareData", u"CYC_7COL_EN"), u"90");
    EXPECT_EQ(value(u"ShareData", u"FIRE_TIME"), u"300");
    // The file begins with the profile section and CRLF line ends; K0 of profile 2 is 256 * 3 =
    // 768.
    EXPECT_TRUE(test::readAll(app.configFile()).starts_with("[Config2]\r\nK0=768\r\n"));
}

// The record is written to all four profiles over the fixture and read back, and it compares equal
// apart from one normalised value. dpiEnabled 7 is stored as 1, while polling rate 9 is kept as 9.
TEST(WriteProfile, RoundTripsTheFourProfilesAndKeepsOtherKeys) {
    AppFolder app;
    app.installConfig();
    ConfigRecord r = filledRecord();
    r.dpiEnabled[1] = 7;  // only 0 or 1 is stored
    r.setPollingRate(9);
    for (int p = 0; p < kProfileCount; ++p) {
        EXPECT_EQ(WriteProfile(r, app.configFile(), p), ini::Status::Ok);
    }
    EXPECT_EQ(ini::readString(app.configFile(), u"ShareData", u"DPI_SET_EN1", u"", 10), u"1");
    // Rate 9 is stored as given, even though it derives interval 7.
    EXPECT_EQ(ini::readString(app.configFile(), u"ShareData", u"USB_SPEED", u"", 10), u"9");
    // Keys the writer does not own stay, and "DPI_LEVEL" of the profile sections too.
    EXPECT_EQ(ini::readString(app.configFile(), u"Init", u"ConfigName1", u"", 15), u"办公");
    // WriteProfile does not own DPI_LEVEL in the profile sections, so the fixture's [Config3]
    // value survives.
    EXPECT_EQ(ini::readString(app.configFile(), u"Config3", u"DPI_LEVEL", u"", 15), u"2");

    ConfigRecord back;
    // Each read reloads the shared fields from [ShareData], and those are the same for every
    // profile.
    for (int p = 0; p < kProfileCount; ++p) {
        ASSERT_TRUE(ReadProfile(back, app.configFolder(), p, false));
    }
    // The in-memory value is set to what the file stores, so the whole-record comparison can pass.
    r.dpiEnabled[1] = 1;
    EXPECT_EQ(back, r);
}

// SaveDpiLevel writes DPI_LEVEL into [Config1] only, and [ShareData] keeps 3. The reader takes
// dpiLevel from [ShareData], so the saved level does not come back through ReadProfile.
TEST(SaveDpiLevel, WritesTheLevelIntoTheProfileSectionOnly) {
    AppFolder app;
    app.installConfig();
    const std::string before = test::readAll(app.configFile());
    ConfigRecord r;
    r.dpiLevel = 5;
    EXPECT_EQ(SaveDpiLevel(r, app.configFile(), 1), ini::Status::Ok);
    EXPECT_EQ(ini::readString(app.configFile(), u"Config1", u"DPI_LEVEL", u"", 5), u"5");
    EXPECT_EQ(ini::readString(app.configFile(), u"ShareData", u"DPI_LEVEL", u"", 5), u"3");
    // The reader takes the level from [ShareData].
    ASSERT_TRUE(ReadProfile(r, app.configFolder(), 1, false));
    EXPECT_EQ(r.dpiLevel, 3);
    // An unchanged size shows the key was replaced in place, one digit for one digit, not added.
    EXPECT_EQ(test::readAll(app.configFile()).size(), before.size());
}

// The key count is read as stored, even when it is negative or above nine. Only slots
// 1..min(keyCount, 9) read their K<n>_MAP. The inverse table at index button - 1 holds the 0-based
// slot mapped to that button.
TEST(LoadProductDefinition, ReadsTheSlotsTheTablesHold) {
    struct Case {
        const char* name;
        std::string file;
        std::int32_t keyCount;
        std::array<std::uint8_t, 9> keyMap;
        std::array<std::uint8_t, 9> inverse;
    };
    // Worked example: K3_MAP=266 lands in an 8-bit entry as 266 & 0xFF = 10. Maps 0 and 10 have no
    // place in the nine-entry inverse table, so only K4_MAP=2 records slot 3 at index 1.
    // KeyNum=000000000000003 reads only fourteen zeros, giving 0.
    const Case cases[] = {
        {"absent", "[KEYMAP]\r\nK1_MAP=4\r\n", 0, {}, {}},
        {"zero", "[KEYNUM]\r\nKeyNum=0\r\n[KEYMAP]\r\nK1_MAP=4\r\n", 0, {}, {}},
        {"negative", "[KEYNUM]\r\nKeyNum=-3\r\n[KEYMAP]\r\nK1_MAP=4\r\n", -3, {}, {}},
        {"above nine",
         "[KEYNUM]\r\nKeyNum=12\r\n[KEYMAP]\r\nK1_MAP=9\r\nK9_MAP=1\r\nK10_MAP=2\r\n", 12,
         {9, 0, 0, 0, 0, 0, 0, 0, 1}, {8, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"zero and large map values skipped",
         "[KEYNUM]\r\nKeyNum=4\r\n[KEYMAP]\r\nK1_MAP=0\r\nK2_MAP=10\r\nK3_MAP=266\r\nK4_MAP=2\r\n",
         4, {0, 10, 10, 2, 0, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"fourteen characters", "[KEYNUM]\r\nKeyNum=000000000000003\r\n", 0, {}, {}},
    };
    for (const Case& c : cases) {
        AppFolder app;
        app.writeConfig(c.file);
        ProductDefinition product;
        LoadProductDefinition(product, app.configFile());
        EXPECT_EQ(product.keyCount, c.keyCount) << c.name;
        EXPECT_EQ(product.keyMap, c.keyMap) << c.name;
        EXPECT_EQ(product.slotOfDeviceButton, c.inverse) << c.name;
    }
}

// The Chinese name is cut to 49 units. K2_INIT_VAL fills keyInitValue[1], kept in 8 bits as 300 &
// 0xFF = 44.
TEST(LoadProductDefinition, NamesAreCutAtFortyNineUnits) {
    AppFolder app;
    const std::string longName(60, 'N');
    app.writeConfig("[PRODUCTNAME]\r\nPRODUCTNAME_CN=" + longName + "\r\nPRODUCTNAME_EN=" +
                    "Gale\r\n[KEYNUM]\r\nKeyNum=2\r\n[KEY_UIFC]\r\nK2_INIT_VAL=300\r\n");
    ProductDefinition product;
    LoadProductDefinition(product, app.configFile());
    EXPECT_EQ(product.productNameCn, std::u16string(49, u'N'));
    EXPECT_EQ(product.productNameEn, u"Gale");
    EXPECT_EQ(product.keyInitValue[1], 300 & 0xFF);
}

}  // namespace
}  // namespace gm
