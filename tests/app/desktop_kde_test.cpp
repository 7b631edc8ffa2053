/*
 * Tests how the desktop's pointer speed and wheel lines are reached. It covers which desktop is
 * chosen from the session variables and how the program's speed steps map onto GNOME and KDE
 * values. It also checks that KDE config files are edited in place, and how the KDE backend splits
 * work between those files on X11 and KWin's devices on Wayland. Last, it checks how the guarded
 * wrapper leaves the desktop untouched when asked. FakeKdeBus and RecordingBackend are the test
 * doubles for the session bus and a backend.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/desktop_settings.h"
#include "device/configuration_image.h"
#include "platform/desktop_settings_gnome.h"
#include "platform/desktop_settings_kde.h"
#include "platform/file_ops.h"
#include "platform/kconfig_file.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

// Gives a marker text for an unreadable file, so a failed comparison prints the marker instead of
// an empty string.
std::string fileText(const std::filesystem::path& file) {
    std::string bytes;
    return readFileBytes(file, bytes) ? bytes : std::string("<unreadable>");
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(DesktopChoice, FromCurrentDesktopAndSessionType) {
    struct Case {
        const char* desktop;
        const char* session;
        bool waylandDisplay;
        DesktopKind kind;
    };
    // The desktop list is colon separated and compared by whole names, ignoring case. A session
    // type that is set decides KDE's kind, and only an empty one falls back to whether a Wayland
    // display exists.
    const Case cases[] = {
        {"GNOME", "wayland", true, DesktopKind::Gnome},
        {"ubuntu:GNOME", "x11", false, DesktopKind::Gnome},
        {"Budgie:GNOME", "", false, DesktopKind::Gnome},
        {"KDE", "wayland", true, DesktopKind::KdeWayland},
        {"KDE", "x11", true, DesktopKind::KdeX11},  // XWayland variables do not count
        {"KDE", "", true, DesktopKind::KdeWayland},
        {"KDE", "", false, DesktopKind::KdeX11},
        {"kde", "WAYLAND", false, DesktopKind::KdeWayland},
        {"X-Cinnamon", "x11", false, DesktopKind::None},
        {"XFCE", "x11", false, DesktopKind::None},
        {"", "wayland", true, DesktopKind::None},
        {"GNOME-Classic", "x11", false, DesktopKind::None},  // only whole names count
        {"KDEX", "x11", false, DesktopKind::None},
        {":", "", false, DesktopKind::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseDesktop(c.desktop, c.session, c.waylandDisplay), c.kind)
            << c.desktop << " / " << c.session;
    }
}

// The program's steps 1..10 as each desktop receives them.
TEST(DesktopChoice, SpeedStepsMapToEachDesktopsRange) {
    struct Row {
        int step;
        const char* gnome;      // gsettings speed, -1..1
        double kwin;            // KWin pointerAcceleration, -1..1
        const char* kcminput;   // kcminputrc, as Plasma writes numbers
        int wheelLines;         // kdeglobals WheelScrollLines
    };
    // Each step adds 0.2 to the GNOME and KWin values and one wheel line, with step 5 at zero, and
    // steps 9 and 10 land on the same speed. kcminputrc drops the trailing zero of 0.0, while
    // GNOME keeps it.
    const Row rows[] = {
        {1, "-0.8", -0.8, "-0.8", 2},  {2, "-0.6", -0.6, "-0.6", 3}, {3, "-0.4", -0.4, "-0.4", 4},
        {4, "-0.2", -0.2, "-0.2", 5},  {5, "0.0", 0.0, "0", 6},      {6, "0.2", 0.2, "0.2", 7},
        {7, "0.4", 0.4, "0.4", 8},     {8, "0.6", 0.6, "0.6", 9},    {9, "0.8", 0.8, "0.8", 10},
        {10, "0.8", 0.8, "0.8", 11},
    };
    for (const Row& r : rows) {
        const int platform = desktopMouseSpeed(static_cast<std::uint8_t>(r.step));
        EXPECT_EQ(DesktopSettingsGnome::speedValueText(platform), r.gnome) << r.step;
        EXPECT_DOUBLE_EQ(DesktopSettingsKde::accelerationOf(platform), r.kwin) << r.step;
        EXPECT_EQ(DesktopSettingsKde::accelerationText(platform), r.kcminput) << r.step;
        EXPECT_EQ(desktopWheelLines(static_cast<std::uint8_t>(r.step)), r.wheelLines) << r.step;
        // Read back, each store gives the speed that was written.
        EXPECT_EQ(DesktopSettingsKde::speedOfAcceleration(r.kwin), platform) << r.step;
        EXPECT_EQ(DesktopSettingsKde::speedOfAccelerationText(r.kcminput), platform) << r.step;
    }
    // Speeds outside 1..20 are clamped: 20 gives 1 and -5 gives -0.9. Reading back clamps too,
    // taking -1 to speed 1 and 7 to 20.
    EXPECT_EQ(DesktopSettingsKde::accelerationText(20), "1");
    EXPECT_EQ(DesktopSettingsKde::accelerationText(-5), "-0.9");
    EXPECT_EQ(DesktopSettingsKde::speedOfAccelerationText("-1"), 1);
    EXPECT_EQ(DesktopSettingsKde::speedOfAccelerationText("7"), 20);
    // A decimal comma and an empty text are rejected rather than read as a speed.
    EXPECT_EQ(DesktopSettingsKde::speedOfAccelerationText("0,5"), std::nullopt);
    EXPECT_EQ(DesktopSettingsKde::speedOfAccelerationText(""), std::nullopt);
}

TEST(KConfigFile, WritesInPlaceAndKeepsEverythingElse) {
    test::TempDir dir;
    const auto file = dir / "kdeglobals";
    writeText(file,
              "[General]\nColorScheme=Breeze\nWheelScrollLines=9\n\n"
              "[KDE]\nLookAndFeelPackage=org.kde.breeze\nWheelScrollLines = 3\nSingleClick=false\n\n"
              "[WM]\nactiveFont=Noto Sans\n");
    ::chmod(file.c_str(), 0640);
    // Only the key in [KDE] is rewritten, and its spaces around '=' are dropped. The same key in
    // [General] stays 9, and the file keeps its 0640 mode.
    ASSERT_EQ(writeKConfigValue(file, "KDE", "WheelScrollLines", "7"), KConfigStatus::Ok);
    EXPECT_EQ(fileText(file),
              "[General]\nColorScheme=Breeze\nWheelScrollLines=9\n\n"
              "[KDE]\nLookAndFeelPackage=org.kde.breeze\nWheelScrollLines=7\nSingleClick=false\n\n"
              "[WM]\nactiveFont=Noto Sans\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::optional<std::string> value;
    ASSERT_EQ(readKConfigValue(file, "KDE", "WheelScrollLines", value), KConfigStatus::Ok);
    EXPECT_EQ(value, "7");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(KConfigFile, AddsMissingKeysGroupsAndFiles) {
    test::TempDir dir;
    const auto file = dir / "kcminputrc";
    writeText(file, "[Mouse]\ncursorTheme=breeze_cursors\n\n[Keyboard]\nNumLock=0\n");
    // A missing key is added at the end of its group, before the blank line that separates groups.
    // A missing group is appended after a blank line.
    ASSERT_EQ(writeKConfigValue(file, "Mouse", "XLbInptPointerAcceleration", "-0.4"), KConfigStatus::Ok);
    EXPECT_EQ(fileText(file),
              "[Mouse]\ncursorTheme=breeze_cursors\nXLbInptPointerAcceleration=-0.4\n\n[Keyboard]\nNumLock=0\n");
    ASSERT_EQ(writeKConfigValue(file, "KDE", "WheelScrollLines", "4"), KConfigStatus::Ok);
    EXPECT_EQ(fileText(file),
              "[Mouse]\ncursorTheme=breeze_cursors\nXLbInptPointerAcceleration=-0.4\n\n[Keyboard]\nNumLock=0\n"
              "\n[KDE]\nWheelScrollLines=4\n");

    // A nested group of the same first name is another group.
    const auto nested = dir / "nested";
    // [Mouse][Device] does not match the group Mouse, so its X stays 1 and a new [Mouse] group is
    // appended.
    writeText(nested, "[Mouse][Device]\nX=1\n");
    ASSERT_EQ(writeKConfigValue(nested, "Mouse", "X", "2"), KConfigStatus::Ok);
    EXPECT_EQ(fileText(nested), "[Mouse][Device]\nX=1\n\n[Mouse]\nX=2\n");

    const auto fresh = dir / "sub" / "kdeglobals";
    // A missing file and its missing folder are created. Reading a file that does not exist
    // succeeds with no value.
    ASSERT_EQ(writeKConfigValue(fresh, "KDE", "WheelScrollLines", "3"), KConfigStatus::Ok);
    EXPECT_EQ(fileText(fresh), "[KDE]\nWheelScrollLines=3\n");
    std::optional<std::string> value;
    EXPECT_EQ(readKConfigValue(dir / "none", "KDE", "WheelScrollLines", value), KConfigStatus::Ok);
    EXPECT_FALSE(value);
}

TEST(KConfigFile, LockedOrUnreadableFilesAreLeftAsTheyAre) {
    test::TempDir dir;
    const auto locked = dir / "locked";
    writeText(locked, "[KDE][$i]\nWheelScrollLines=3\n");
    // A [$i] mark on the group or on the key makes it immutable: the write is refused and the file
    // is left as it was.
    EXPECT_EQ(writeKConfigValue(locked, "KDE", "WheelScrollLines", "5"), KConfigStatus::Immutable);
    const auto lockedKey = dir / "lockedKey";
    writeText(lockedKey, "[KDE]\nWheelScrollLines[$i]=3\n");
    EXPECT_EQ(writeKConfigValue(lockedKey, "KDE", "WheelScrollLines", "5"), KConfigStatus::Immutable);
    EXPECT_EQ(fileText(lockedKey), "[KDE]\nWheelScrollLines[$i]=3\n");

    const auto folder = dir / "kdeglobals";
    std::filesystem::create_directory(folder);
    std::optional<std::string> value;
    // A folder in the file's place is unreadable for both reading and writing, and it stays a
    // folder.
    EXPECT_EQ(readKConfigValue(folder, "KDE", "WheelScrollLines", value), KConfigStatus::Unreadable);
    EXPECT_EQ(writeKConfigValue(folder, "KDE", "WheelScrollLines", "5"), KConfigStatus::Unreadable);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// KWin and the session bus as a Plasma Wayland session shows them.
class FakeKdeBus final : public KdeBus {
public:
    // One KWin input device: its pointer and touchpad flags and its pointer acceleration.
    struct Device {
        bool pointer = true;
        bool touchpad = false;
        double acceleration = 0;
    };
    // No map means KWin is not on the bus, so inputDevices gives nothing. signals records each
    // change notice as (type, argument).
    std::optional<std::map<std::string, Device>> devices;
    std::vector<std::pair<int, int>> signals;

    std::optional<std::vector<std::string>> inputDevices() override {
        if (!devices) {
            return std::nullopt;
        }
        std::vector<std::string> names;
        for (const auto& [name, device] : *devices) {
            names.push_back(name);
        }
        return names;
    }
    // Unknown devices and property names give no value.
    std::optional<bool> deviceFlag(const std::string& name, const std::string& property) override {
        const Device* d = find(name);
        if (d == nullptr) return std::nullopt;
        if (property == "pointer") return d->pointer;
        if (property == "touchpad") return d->touchpad;
        return std::nullopt;
    }
    std::optional<double> pointerAcceleration(const std::string& name) override {
        const Device* d = find(name);
        return d != nullptr ? std::optional<double>(d->acceleration) : std::nullopt;
    }
    // Only existing devices take a value; an unknown name reports failure.
    bool setPointerAcceleration(const std::string& name, double value) override {
        Device* d = find(name);
        if (d == nullptr) return false;
        d->acceleration = value;
        return true;
    }
    bool notifyChange(int type, int argument) override {
        signals.emplace_back(type, argument);
        return true;
    }

private:
    Device* find(const std::string& name) {
        if (!devices) return nullptr;
        const auto it = devices->find(name);
        return it == devices->end() ? nullptr : &it->second;
    }
};

TEST(DesktopSettingsKde, X11KeepsBothSettingsInItsFilesAndAnnouncesThem) {
    test::TempDir home;
    FakeKdeBus bus;
    bus.devices.emplace();
    (*bus.devices)["event3"] = {};
    DesktopSettingsKde kde(home.path(), false, bus);
    EXPECT_EQ(kde.mouseSpeed(), 10);        // Plasma's defaults while the files are absent
    EXPECT_EQ(kde.wheelScrollLines(), 3);
    ASSERT_TRUE(kde.setWheelScrollLines(8));
    ASSERT_TRUE(kde.setMouseSpeed(16));
    EXPECT_EQ(fileText(home / "kdeglobals"), "[KDE]\nWheelScrollLines=8\n");
    EXPECT_EQ(fileText(home / "kcminputrc"), "[Mouse]\nXLbInptPointerAcceleration=0.6\n");
    EXPECT_EQ(kde.mouseSpeed(), 16);
    EXPECT_EQ(kde.wheelScrollLines(), 8);
    // On X11 each setter sends one (3, 0) change notice after writing its file, and speed 16 is
    // stored as 0.6.
    EXPECT_EQ(bus.signals, (std::vector<std::pair<int, int>>{{3, 0}, {3, 0}}));
    EXPECT_EQ((*bus.devices)["event3"].acceleration, 0);  // X11: KWin's devices are not asked
}

TEST(DesktopSettingsKde, WaylandSetsKWinsMiceOnlyAndWritesNoInputFile) {
    test::TempDir home;
    FakeKdeBus bus;
    bus.devices.emplace();
    (*bus.devices)["event2"] = {false, false, 0.5};   // a keyboard
    (*bus.devices)["event5"] = {true, true, 0.5};     // a touchpad
    (*bus.devices)["event7"] = {true, false, -0.2};   // the mouse
    (*bus.devices)["event9"] = {true, false, 0.0};    // another mouse
    DesktopSettingsKde kde(home.path(), true, bus);
    // 8 is event7's -0.2 read back; event9's 0.0 would give 10.
    EXPECT_EQ(kde.mouseSpeed(), 8);
    ASSERT_TRUE(kde.setMouseSpeed(4));
    // Speed 4 gives -0.6 on both mice, while the touchpad and the keyboard keep 0.5.
    EXPECT_DOUBLE_EQ((*bus.devices)["event7"].acceleration, -0.6);
    EXPECT_DOUBLE_EQ((*bus.devices)["event9"].acceleration, -0.6);
    EXPECT_DOUBLE_EQ((*bus.devices)["event5"].acceleration, 0.5);
    EXPECT_DOUBLE_EQ((*bus.devices)["event2"].acceleration, 0.5);
    // On Wayland the speed lives only in KWin: no kcminputrc is written and no change notice is
    // sent.
    EXPECT_FALSE(fileExists(home / "kcminputrc"));
    EXPECT_TRUE(bus.signals.empty());

    // Without KWin on the bus the pointer speed is not offered; the wheel lines still are.
    FakeKdeBus none;
    DesktopSettingsKde noKwin(home.path(), true, none);
    EXPECT_FALSE(noKwin.mouseSpeed());
    EXPECT_FALSE(noKwin.setMouseSpeed(12));
    // With no kdeglobals, the wheel lines read Plasma's default of 3.
    EXPECT_EQ(noKwin.wheelScrollLines(), 3);
}

TEST(DesktopSettingsKde, AnUnreadableSettingsFileIsNotOffered) {
    test::TempDir home;
    // A folder named kdeglobals makes the wheel lines unreadable: they are neither offered nor
    // written, and no notice goes out.
    std::filesystem::create_directory(home / "kdeglobals");
    FakeKdeBus bus;
    DesktopSettingsKde kde(home.path(), false, bus);
    EXPECT_FALSE(kde.wheelScrollLines());
    EXPECT_FALSE(kde.setWheelScrollLines(5));
    EXPECT_TRUE(bus.signals.empty());
}

// A backend that records what it was asked.
class RecordingBackend final : public DesktopSettings {
public:
    // Records every speed that reaches the backend. It always reports speed 10 and never offers
    // wheel lines.
    std::vector<int> speeds;
    std::optional<int> mouseSpeed() override { return 10; }
    bool setMouseSpeed(int speed) override {
        speeds.push_back(speed);
        return true;
    }
    std::optional<int> wheelScrollLines() override { return std::nullopt; }
    bool setWheelScrollLines(int) override { return false; }
};

TEST(DesktopSwitch, StoredSwitchAndOptionLeaveTheDesktopAlone) {
    test::TempDir dir;
    const auto config = dir / "config.ini";
    writeText(config, "[Init]\r\nCurConfig=0\r\n");
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend& backend = *owned;
    // The wrapper is built from the backend, the keep-desktop option and the configuration file
    // that holds the stored switch.
    auto desktop = makeGuardedDesktopSettings(std::move(owned), false, config);
    EXPECT_FALSE(desktop->leftAlone());
    EXPECT_TRUE(desktop->setMouseSpeed(12));
    ASSERT_TRUE(desktop->setLeaveAloneSwitch(true));
    // The switch is added to [Init] as KEEP_DESKTOP=1, and the file keeps its CRLF line ends.
    EXPECT_EQ(fileText(config), "[Init]\r\nCurConfig=0\r\nKEEP_DESKTOP=1\r\n");
    EXPECT_TRUE(desktop->leftAlone());
    // While the desktop is left alone, reads give nothing and writes fail without reaching the
    // backend, so speeds holds only 12 and 16.
    EXPECT_FALSE(desktop->mouseSpeed());
    EXPECT_FALSE(desktop->setMouseSpeed(14));
    EXPECT_TRUE(desktop->offersMouseSpeed());  // the desktop still has it: not greyed
    // Another run (gmousectl) reads the stored switch.
    auto other = makeGuardedDesktopSettings(std::make_unique<RecordingBackend>(), false, config);
    EXPECT_TRUE(other->leftAlone());
    ASSERT_TRUE(desktop->setLeaveAloneSwitch(false));
    EXPECT_TRUE(desktop->setMouseSpeed(16));
    EXPECT_EQ(backend.speeds, (std::vector<int>{12, 16}));

    // The option keeps the desktop alone even though the stored switch is now off.
    auto kept = makeGuardedDesktopSettings(std::make_unique<RecordingBackend>(), true, config);
    EXPECT_TRUE(kept->leftAlone());
    EXPECT_TRUE(kept->keptByOption());
    EXPECT_FALSE(kept->setMouseSpeed(10));
}

}  // namespace
}  // namespace gm
