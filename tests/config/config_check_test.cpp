/*
 * Tests configurationProblem and configurationProblemInBytes, which check a configuration or
 * factory file and return either no value or one message naming the file and its first problem. A
 * fixture writes given bytes to a scratch file and clears the ini cache before each check. Helpers
 * derive damaged variants from the fixture files by text replacement. Cases cover shipped files,
 * missing sections and keys, out-of-range and non-numeric values, cut or foreign encodings,
 * non-regular paths, the factory kind's smaller requirements and the language of the message.
 */
#include "config/config_check.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "config_fixture.h"
#include "platform/ini.h"
#include "platform/text.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using test::AppFolder;

// Language codes passed to the checks: 1 gives English messages, 0 Chinese ones.
constexpr int kEnglish = 1;
constexpr int kChinese = 0;

std::string fixture(const std::string& name) {
    return test::readAll(AppFolder::fixturePath(name));
}

// The text with the first occurrence of what replaced (the fixture must hold it).
std::string replaced(std::string text, const std::string& what, const std::string& with) {
    // When the text is absent the expectation fails but the text comes back unchanged, so a stale
    // replacement shows up as a failure instead of a silently valid case.
    const auto at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// Every DPI_SET_ENn=1 of the fixture turned off.
std::string allLevelsOff(std::string text) {
    for (int l = 0; l < 6; ++l) {
        const std::string on = "DPI_SET_EN" + std::to_string(l) + "=1";
        // Only the first match for each level is flipped; the digit after '=' is the match's last
        // character, so "DPI_SET_EN2=1" becomes "DPI_SET_EN2=0".
        if (const auto at = text.find(on); at != std::string::npos) {
            text[at + on.size() - 1] = '0';
        }
    }
    return text;
}

class ConfigCheck : public testing::Test {
protected:
    void SetUp() override { ini::clearCache(); }

    std::optional<std::u16string> check(const std::string& bytes, ConfigFileKind kind,
                                        int language = kEnglish) {
        test::writeBytes(m_file, bytes);
        // Cleared again after the write so the check reads the new bytes, not what an earlier
        // check cached for the same path.
        ini::clearCache();
        return configurationProblem(m_file, kind, language);
    }

    // English prefix that every expected message starts with; the Chinese tests build their own
    // prefix.
    std::u16string lead() const { return u"Can't read the file " + fromPath(m_file) + u": "; }

    AppFolder m_app;
    // Declared after m_app, so m_app is already constructed when this initializer runs.
    fs::path m_file = m_app / "checked.ini";
};

// The files the product ships and the tests use are complete.
TEST_F(ConfigCheck, ShippedAndFixtureFilesAreComplete) {
    // Two parent_path calls climb from the test data folder to the shipped copy of the factory
    // file under skins.
    const fs::path shipped = fs::path(GMOUSE_TEST_DATA_DIR).parent_path().parent_path() / "skins" /
                             "data" / "config" / "configReset.ini";
    for (const fs::path& file :
         {AppFolder::fixturePath("config.ini"), AppFolder::fixturePath("configReset.ini"),
          fs::path(GMOUSE_TEST_DATA_DIR) / "download" / "config.ini", shipped}) {
        SCOPED_TRACE(file.string());
        // Every file must pass under both kinds, so a complete configuration file also satisfies
        // the factory checks.
        EXPECT_EQ(configurationProblem(file, ConfigFileKind::Configuration, kEnglish), std::nullopt);
        EXPECT_EQ(configurationProblem(file, ConfigFileKind::Factory, kEnglish), std::nullopt);
    }
}

// The first problem is named with the file: a missing section, a missing key, a value
// out of its range or not a number, the file cut or made of something else.
TEST_F(ConfigCheck, NamesTheFirstProblem) {
    const std::string whole = fixture("config.ini");
    // The empty file reports [Init] first, so that section is checked before the others. The
    // 20-digit KeyNum is quoted cut to its first 14 digits, and an empty value is shown as a pair
    // of quotes. Replacements anchored on "[Config0]\r\nK0=" change only the K0 inside [Config0].
    const struct {
        const char* name;
        std::string bytes;
        std::u16string what;
    } cases[] = {
        {"empty", "", u"section [Init] is missing."},
        {"damaged KEYMAP header", replaced(whole, "[KEYMAP]", "[KEYMAP"), u"section [KEYMAP] is missing."},
        {"damaged KEYNUM header", replaced(whole, "[KEYNUM]", "[KEYNUM"), u"section [KEYNUM] is missing."},
        {"no Config2", replaced(whole, "[Config2]", "[Other]"), u"section [Config2] is missing."},
        {"no ShareData", replaced(whole, "[ShareData]", "[Other]"), u"section [ShareData] is missing."},
        {"no PRODUCTNAME", replaced(whole, "[PRODUCTNAME]", "[Other]"), u"section [PRODUCTNAME] is missing."},
        {"no KEY_UIFC", replaced(whole, "[KEY_UIFC]", "[Other]"), u"section [KEY_UIFC] is missing."},
        {"KeyNum -1", replaced(whole, "KeyNum=9", "KeyNum=-1"), u"[KEYNUM] KeyNum holds -1, allowed 1..9."},
        {"KeyNum of 20 digits", replaced(whole, "KeyNum=9", "KeyNum=12345678901234567890"),
         u"[KEYNUM] KeyNum holds 12345678901234, allowed 1..9."},
        {"KeyNum not a number", replaced(whole, "KeyNum=9", "KeyNum=nine"),
         u"[KEYNUM] KeyNum holds nine, allowed 1..9."},
        {"map key dropped", replaced(whole, "K4_MAP=4", "; gone"), u"key K4_MAP of [KEYMAP] is missing."},
        {"map beyond the buttons", replaced(whole, "K4_MAP=4", "K4_MAP=13"),
         u"[KEYMAP] K4_MAP holds 13, allowed 1..12."},
        {"button code dropped", replaced(whole, "[Config0]\r\nK0=", "[Config0]\r\nX0="),
         u"key K0 of [Config0] is missing."},
        {"negative button code", replaced(whole, "[Config0]\r\nK0=1", "[Config0]\r\nK0=-5"),
         u"[Config0] K0 holds -5, allowed 0..9999."},
        {"pointer speed -1", replaced(whole, "DPI_SPEED=6", "DPI_SPEED=-1"),
         u"[ShareData] DPI_SPEED holds -1, allowed 0..10."},
        {"fire time 400", replaced(whole, "FIRE_TIME=120", "FIRE_TIME=400"),
         u"[ShareData] FIRE_TIME holds 400, allowed 0..300."},
        {"report rate 9", replaced(whole, "USB_SPEED=2", "USB_SPEED=9"),
         u"[ShareData] USB_SPEED holds 9, allowed 0..3."},
        {"empty value", replaced(whole, "DPI_LEVEL=3", "DPI_LEVEL="),
         u"[ShareData] DPI_LEVEL holds \"\", allowed 0..5."},
        {"every DPI level off", allLevelsOff(whole),
         u"no DPI level is on (DPI_SET_EN0 .. DPI_SET_EN5 all hold 0)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole message must match, so both the choice of first problem and its wording are
        // fixed.
        EXPECT_EQ(check(c.bytes, ConfigFileKind::Configuration), lead() + c.what);
    }
}

// Damage of any kind is found, whatever its first symptom.
TEST_F(ConfigCheck, RefusesCutAndForeignFiles) {
    const std::string whole = fixture("config.ini");
    std::string utf16;
    // Appends a zero byte after each byte, giving the ASCII text as little-endian UTF-16 with no
    // byte order mark.
    for (const char c : whole) {
        utf16 += c;
        utf16 += '\0';
    }
    std::string withNul = whole;
    // The byte three past the start of "[Config1]" is its 'n', so the header becomes "[Co", a NUL,
    // then "fig1]".
    withNul[whole.find("[Config1]") + 3] = '\0';
    // The 99 % case drops only the last 20 bytes, and the 1 MB case puts 1,048,576 'x' bytes ahead
    // of half the file.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut at 10 %", whole.substr(0, whole.size() / 10)},
        {"cut at 50 %", whole.substr(0, whole.size() / 2)},
        {"cut at 99 %", whole.substr(0, whole.size() - 20)},
        {"NUL in a header", withNul},
        {"UTF-16 without BOM", utf16},
        {"a 1 MB line first", std::string(1 << 20, 'x') + "\r\n" + whole.substr(0, whole.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each damaged file must be refused under both kinds; only the presence of a message is
        // checked, not its wording.
        EXPECT_NE(check(c.bytes, ConfigFileKind::Configuration), std::nullopt);
        EXPECT_NE(check(c.bytes, ConfigFileKind::Factory), std::nullopt);
    }
    // A file that is not there or not a file is a problem too, never an empty file.
    ini::clearCache();
    EXPECT_EQ(configurationProblem(m_app / "none.ini", ConfigFileKind::Factory, kEnglish),
              u"Can't read the file " + fromPath(m_app / "none.ini") + u": it does not exist.");
    // A directory named like an ini file is refused as not a regular file under the configuration
    // kind as well.
    fs::create_directory(m_app / "folder.ini");
    EXPECT_EQ(configurationProblem(m_app / "folder.ini", ConfigFileKind::Configuration, kEnglish),
              u"Can't read the file " + fromPath(m_app / "folder.ini") + u": it is not a regular file.");
}

// A factory file needs the four profiles and the shared block only, with the keys of the
// product's slots.
TEST_F(ConfigCheck, FactoryFileNeedsTheProfilesAndSharedBlock) {
    const std::string whole = fixture("configReset.ini");
    // [KEYMAP] may be absent from a factory file, but a missing [Config1] is reported.
    EXPECT_EQ(check(replaced(whole, "[KEYMAP]", "[Other]"), ConfigFileKind::Factory), std::nullopt);
    EXPECT_EQ(check(replaced(whole, "[Config1]", "[Other]"), ConfigFileKind::Factory),
              lead() + u"section [Config1] is missing.");
    // Keys past the product's slots may be missing.
    test::writeBytes(m_file, replaced(whole, "[Config3]\r\nK0=", "[Config3]\r\nX0="));
    ini::clearCache();
    EXPECT_EQ(configurationProblem(m_file, ConfigFileKind::Factory, kEnglish, 9),
              lead() + u"key K0 of [Config3] is missing.");
}

// The message follows the interface language.
TEST_F(ConfigCheck, SpeaksTheInterfaceLanguage) {
    const std::string whole = fixture("config.ini");
    // The Chinese message has its own wording and a full-width colon after the path, as the
    // expected strings show.
    EXPECT_EQ(check(replaced(whole, "[KEYMAP]", "[KEYMAP"), ConfigFileKind::Configuration, kChinese),
              u"无法读取文件 " + fromPath(m_file) + u"：缺少 [KEYMAP] 节。");
    EXPECT_EQ(check(replaced(whole, "KeyNum=9", "KeyNum=-1"), ConfigFileKind::Configuration, kChinese),
              u"无法读取文件 " + fromPath(m_file) + u"：[KEYNUM] KeyNum 的值为 -1，允许 1..9。");
}

// Bytes are checked as the file they came from, and leave nothing behind.
TEST_F(ConfigCheck, BytesAreCheckedUnderTheirOwnName) {
    const std::string whole = fixture("config.ini");
    const fs::path shown = m_app / "chosen.ini";
    // The path appears only in the message: the bytes are checked in memory and no file is created
    // at that path, as the final assertion confirms.
    EXPECT_EQ(configurationProblemInBytes(whole, shown, ConfigFileKind::Configuration, kEnglish), std::nullopt);
    EXPECT_EQ(configurationProblemInBytes(replaced(whole, "[ShareData]", "[X]"), shown,
                                          ConfigFileKind::Configuration, kEnglish),
              u"Can't read the file " + fromPath(shown) + u": section [ShareData] is missing.");
    EXPECT_FALSE(fs::exists(shown));
}

}  // namespace
}  // namespace gm
