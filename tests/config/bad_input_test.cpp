/*
 * Feeds the startup reader forty generated configuration files. Each file is built from the
 * program's own keys, with values drawn from a mix of malformed, extreme and non-ASCII text. After
 * each read the test checks that every slot, button index, profile, caption, DPI step, lighting
 * interval and polling interval derived from it stays in range. Each round then writes the current
 * profile back and checks that no profile section outside 0..3 appears.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "config/profiles.h"
#include "config_fixture.h"
#include "platform/message_sink.h"

namespace gm {
namespace {

using test::AppFolder;

// Files whose keys are the program's own and whose values are anything: whatever they
// hold, every table lookup made with what was read stays inside its table.
TEST(BadInput, ArbitraryValuesNeverLeadOutsideATable) {
    // The values cover empty, signed, boundary and overflowing numbers, plus leading spaces and
    // signs, letters, exponent, hexadecimal, fractional and quoted forms, non-ASCII text and an
    // 80-digit number.
    const std::vector<std::string> values = {
        "", "0", "-1", "9", "10", "16", "17", "255", "256", "-256", "4096", "99999999999",
        "-2147483648", "2147483647", " 7", "+3", "x", "1e3", "0x10", "3.5", "\"12\"", "'-5'",
        "凌风", std::string(80, '9')};
    const std::vector<std::string> keys = {
        "[KEYNUM]KeyNum",      "[KEYMAP]K1_MAP",     "[KEYMAP]K2_MAP",     "[KEYMAP]K9_MAP",
        "[KEYMAP]K10_MAP",     "[Init]CurConfig",    "[Init]VER_SEL",      "[Config0]K0",
        "[Config0]K8",         "[Config0]LEFT_MAC0", "[Config0]LED_REACT_TYPE3",
        "[ShareData]DPI_SET0", "[ShareData]DPI_SET5", "[ShareData]LED_TYPE",
        "[ShareData]LED_CYCTIME", "[ShareData]USB_SPEED", "[ShareData]DPI_LEVEL",
        "[ShareData]LED_USER3_G", "[ShareData]CYC_7COL_EN", "[Config0]K4"};
    // A fixed seed makes every run build the same forty files, so a failure repeats; the section
    // check prints the round number.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::string file;
        for (const std::string& k : keys) {
            // Splits each entry at its first ']'. For example, "[Init]CurConfig" becomes a
            // "[Init]" header line and a "CurConfig=<value>" line, both ending in CRLF, so headers
            // such as [KEYMAP] recur several times in one file.
            const auto close = k.find(']');
            file += k.substr(0, close + 1) + "\r\n" + k.substr(close + 1) + "=" +
                    values[random() % values.size()] + "\r\n";
        }
        AppFolder app;
        app.writeConfig(file);
        ProductDefinition product;
        ConfigRecord record;
        const StartupConfiguration startup =
            ReadStartupConfiguration(product, record, app.configFolder());

        ASSERT_GE(product.slotCount(), 0);
        ASSERT_LE(product.slotCount(), kSlotCount);
        // The loop includes -1 and 16, so queries beyond both ends are covered; each answer must
        // be -1 or a slot below slotCount().
        for (int button = -1; button <= 16; ++button) {
            const int slot = product.slotOf(button);
            ASSERT_TRUE(slot == -1 || (slot >= 0 && slot < product.slotCount()));
        }
        for (int s = 0; s < kSlotCount; ++s) {
            const int index = product.deviceButtonIndex(s, 12);
            ASSERT_TRUE(index >= -1 && index < 12);
        }
        const int p = profileIndex(startup.currentProfile);
        ASSERT_TRUE(p >= 0 && p < kProfileCount);
        CaptionNames names;
        for (int s = 0; s < kSlotCount; ++s) {
            ASSERT_LE(slotCaption(record.assignment(startup.currentProfile, s),
                                  startup.uiLanguage, names).size(),
                      kCaptionMaxUnits);
            (void)ledReactName(record.ledReactType[static_cast<std::size_t>(p)][s], 0);
        }
        for (std::uint8_t step : record.dpiStep) {
            ASSERT_GE(dpiStepCpi(step), 200);
        }
        (void)ledModeName(record.ledType, startup.uiLanguage);
        ASSERT_GE(lightingRedrawInterval(record.ledCycleTime), 200);
        // The stored interval must equal the one derived from the stored rate, whatever the file
        // gave for either.
        ASSERT_EQ(record.pollingInterval, pollingIntervalOf(record.pollingRate));

        // What was read writes back without touching other profiles' sections.
        ASSERT_EQ(WriteProfile(record, app.configFile(), startup.currentProfile), ini::Status::Ok);
        for (const auto& section : ini::sectionNames(app.configFile())) {
            // Only a seven-character name starting with "Config" is checked, and its last
            // character must be a digit 0..3, so the write never creates a section such as
            // [Config9].
            ASSERT_TRUE(section.size() != 7 || section.substr(0, 6) != u"Config" ||
                        (section[6] >= u'0' && section[6] <= u'3'))
                << round;
        }
    }
}

}  // namespace
}  // namespace gm
