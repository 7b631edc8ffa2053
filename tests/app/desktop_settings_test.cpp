/*
 * Checks the GNOME desktop-settings adapter in two ways: the pure conversions between the 1..20
 * speed scale and gsettings' speed text, and the calls it makes to a gsettings program found on
 * PATH. The PATH tests put a shell script named gsettings in a temporary folder and make that
 * folder the whole PATH. The adapter then either finds no program at all or runs the script, which
 * logs what it was given.
 */
#include "platform/desktop_settings_gnome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/file_ops.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

TEST(DesktopSettingsGnome, SpeedScaleAndGnomeValues) {
    // Speeds map as (speed - 10) / 10 with one decimal, after clamping to 1..20: 0 gives -0.9 like
    // 1, 25 gives 1.0 like 20, and 4 gives -0.6.
    const std::pair<int, const char*> texts[] = {{1, "-0.9"}, {10, "0.0"}, {18, "0.8"}, {20, "1.0"},
                                                 {0, "-0.9"}, {25, "1.0"}, {4, "-0.6"}};
    for (const auto& [speed, text] : texts) {
        EXPECT_EQ(DesktopSettingsGnome::speedValueText(speed), text) << speed;
    }
    // Parsing rounds to the nearest step and clamps. 0.80000000000000004 gives 18, and -1.0 would
    // be 0, so it becomes 1. A trailing newline is accepted, but empty text, letters, trailing
    // junk and nan give no value.
    const std::pair<const char*, std::optional<int>> values[] = {
        {"0.80000000000000004\n", 18}, {"-1.0", 1}, {"1", 20}, {"-0.5\n", 5}, {"0", 10},
        {"", std::nullopt},  {"abc", std::nullopt}, {"0.5 x", std::nullopt}, {"nan", std::nullopt}};
    for (const auto& [text, speed] : values) {
        EXPECT_EQ(DesktopSettingsGnome::speedFromValueText(text), speed) << text;
    }
}

// Runs with a PATH that holds only the given folder.
class ScopedPath {
public:
    explicit ScopedPath(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("PATH")) {
            m_old = old;
        }
        ::setenv("PATH", folder.c_str(), 1);
    }
    // If PATH was unset, m_old is empty and PATH is left set to the empty string rather than
    // removed.
    ~ScopedPath() { ::setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

TEST(DesktopSettingsGnome, WithoutGsettingsNothingIsOffered) {
    test::TempDir dir;
    ScopedPath path(dir.path());
    DesktopSettingsGnome gnome;
    EXPECT_FALSE(gnome.available());
    EXPECT_FALSE(gnome.mouseSpeed().has_value());
    EXPECT_FALSE(gnome.setMouseSpeed(10));
    EXPECT_FALSE(gnome.wheelScrollLines().has_value());
}

TEST(DesktopSettingsGnome, GsettingsGetsAFixedArgumentVector) {
    test::TempDir dir;
    const auto log = dir / "calls.txt";
    {
        // The script logs each argument in brackets, one line per call, so the check sees the
        // exact argument vector. It answers get with 0.30000000000000004, which rounds to speed
        // 13.
        std::ofstream script(dir / "gsettings");
        script << "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '[%s]' \"$a\" >> '" << log.string() << "'; done\n"
                  "echo >> '" << log.string() << "'\n"
                  "[ \"$1\" = get ] && echo 0.30000000000000004\n"
                  "exit 0\n";
    }
    // The stream has closed at the end of the block, so the file is complete. owner_all adds the
    // execute bit the adapter needs to run it.
    std::filesystem::permissions(dir / "gsettings", std::filesystem::perms::owner_all);
    ScopedPath path(dir.path());
    DesktopSettingsGnome gnome;
    EXPECT_EQ(gnome.mouseSpeed(), 13);
    EXPECT_TRUE(gnome.setMouseSpeed(18));
    std::string calls;
    ASSERT_TRUE(readFileBytes(log, calls));
    // Two gets come before the single set, and speed 18 is written as 0.8.
    EXPECT_EQ(calls,
              "[get][org.gnome.desktop.peripherals.mouse][speed]\n"
              "[get][org.gnome.desktop.peripherals.mouse][speed]\n"
              "[set][org.gnome.desktop.peripherals.mouse][speed][0.8]\n");
}

}  // namespace
}  // namespace gm
