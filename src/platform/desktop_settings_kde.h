#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/kde_bus.h"

namespace gm {

// The pointer speed and wheel lines of a Plasma session. Speeds are given on the 1..20
// scale the program computes; Plasma's pointer acceleration runs from -1 to 1.
// - Wheel lines: "WheelScrollLines" of [KDE] in kdeglobals (default 3), then the
//   settings-changed signal (notifyChange with SettingsChanged, SETTINGS_MOUSE), on which
//   Plasma's programs read it again.
// - Pointer speed on Wayland: the "pointerAcceleration" of every pointer device KWin has
//   that is not a touchpad, over the session bus (KWin keeps it in its own settings).
// - Pointer speed on X11: "XLbInptPointerAcceleration" of [Mouse] in kcminputrc, where
//   Plasma's mouse settings keep it for the libinput driver, then the same signal.
class DesktopSettingsKde {
public:
    DesktopSettingsKde(std::filesystem::path configFolder, bool wayland, KdeBus& bus);

    std::optional<int> mouseSpeed();
    bool setMouseSpeed(int speed);
    std::optional<int> wheelScrollLines();
    bool setWheelScrollLines(int lines);

    std::filesystem::path kdeglobals() const { return m_folder / "kdeglobals"; }
    std::filesystem::path kcminputrc() const { return m_folder / "kcminputrc"; }
    bool wayland() const { return m_wayland; }

    // The 1..20 scale and Plasma's -1..1: speed n is (n - 10) / 10, clamped to the scale,
    // written as Plasma writes numbers ("-0.8", "0", "1").
    static double accelerationOf(int speed);
    static std::string accelerationText(int speed);
    static std::optional<int> speedOfAcceleration(double acceleration);
    static std::optional<int> speedOfAccelerationText(const std::string& text);

    // KGlobalSettings' change type and category of the signal.
    static constexpr int kSettingsChanged = 3;
    static constexpr int kSettingsMouse = 0;

private:
    // KWin's pointer devices (mice, not touchpads); empty when KWin does not answer.
    std::vector<std::string> pointerDevices();

    std::filesystem::path m_folder;
    bool m_wayland;
    KdeBus& m_bus;
};

}  // namespace gm
