/*
 * Checks the autostart entry: where its file goes given the config-home and home folders, what the
 * entry's text holds, and that switching it on and off writes and removes the file and reports
 * every failure.
 */
#include <gtest/gtest.h>

#include "app/autostart.h"
#include "platform/file_ops.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// An absolute config-home wins, and an empty or relative one falls back to home/.config. With no
// absolute home, the path is empty.
TEST(Autostart, TheEntryLivesInTheUsersAutostartFolder) {
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/autostart/org.gmouse.GMouse.desktop"},
        {"", "/home/u", "/home/u/.config/autostart/org.gmouse.GMouse.desktop"},
        {"relative", "/home/u", "/home/u/.config/autostart/org.gmouse.GMouse.desktop"},
        {"", "", ""},
        {"", "relative-home", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(autostartFilePath(c.xdg, c.home), fs::path(c.expected)) << c.xdg << " | " << c.home;
    }
}

// Plain paths stay bare. A path with a space is quoted, and inside the quotes a dollar gets two
// backslashes before it and a percent is doubled.
TEST(Autostart, TheProgramStartsHiddenAndOddPathsAreQuoted) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/gmouse", "Exec=/usr/bin/gmouse --tray\n"},
        {"/opt/my tools/gmouse", "Exec=\"/opt/my tools/gmouse\" --tray\n"},
        {"/opt/a$b/gmouse", "Exec=\"/opt/a\\\\$b/gmouse\" --tray\n"},
        {"/opt/100%/gmouse", "Exec=\"/opt/100%%/gmouse\" --tray\n"},
    };
    for (const auto& c : cases) {
        const std::string entry = autostartEntry(c.program);
        EXPECT_NE(entry.find(c.exec), std::string::npos) << c.program << "\n" << entry;
        EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
        EXPECT_NE(entry.find("Name[zh_CN]="), std::string::npos);
    }
}

TEST(Autostart, OnWritesTheEntryOffRemovesIt) {
    test::TempDir dir;
    const fs::path entry = autostartFilePath((dir / "cfg").string(), "");
    std::string error;
    EXPECT_FALSE(autostartEnabled(entry));
    ASSERT_TRUE(setAutostart(entry, true, "/usr/bin/gmouse", error)) << error;
    EXPECT_TRUE(autostartEnabled(entry));
    ASSERT_TRUE(setAutostart(entry, false, "/usr/bin/gmouse", error)) << error;
    EXPECT_FALSE(fileExists(entry));
    EXPECT_TRUE(setAutostart(entry, false, "/usr/bin/gmouse", error));  // already off

    // Failures are reported, never taken for success.
    EXPECT_FALSE(setAutostart({}, true, "/usr/bin/gmouse", error));
    // A program path holding a newline is refused, and no file is left behind.
    EXPECT_FALSE(setAutostart(entry, true, "/usr/bin/g\nmouse", error));
    EXPECT_FALSE(fileExists(entry));
    std::error_code ec;
    fs::create_directories(entry, ec);  // a folder where the entry should be
    // An entry path that is a folder makes the write fail and does not count as enabled.
    EXPECT_FALSE(setAutostart(entry, true, "/usr/bin/gmouse", error));
    EXPECT_FALSE(autostartEnabled(entry));
}

}  // namespace
}  // namespace gm
