/*
 * Reads and writes a Plasma session's pointer speed and wheel lines, converting the program's
 * 1..20 speeds to the -1..1 acceleration in steps of 0.1. On Wayland the speed goes through KdeBus
 * to each of KWin's non-touchpad pointer devices; otherwise it is a key in kcminputrc, and wheel
 * lines are always a key in kdeglobals, both under the configuration folder. A successful file
 * write is followed by a notifyChange on the bus. An empty configuration folder turns every read
 * and write into a failure.
 */
#include "platform/desktop_settings_kde.h"

#include <charconv>
#include <cmath>

#include "platform/kconfig_file.h"

namespace gm {

namespace {

constexpr const char* kWheelGroup = "KDE";
constexpr const char* kWheelKey = "WheelScrollLines";
constexpr const char* kMouseGroup = "Mouse";
constexpr const char* kAccelerationKey = "XLbInptPointerAcceleration";
constexpr int kPlasmaDefaultWheelLines = 3;

int clampSpeed(int speed) {
    return speed < 1 ? 1 : (speed > 20 ? 20 : speed);
}

// The whole text must be an integer; a leading minus is allowed, but surrounding spaces are not.
std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

DesktopSettingsKde::DesktopSettingsKde(std::filesystem::path configFolder, bool wayland, KdeBus& bus)
    : m_folder(std::move(configFolder)), m_wayland(wayland), m_bus(bus) {}

// Speed 15 gives 0.5; speed 0 is clamped to 1 and gives -0.9.
double DesktopSettingsKde::accelerationOf(int speed) {
    return (clampSpeed(speed) - 10) / 10.0;
}

std::string DesktopSettingsKde::accelerationText(int speed) {
    // Formatted by hand: the C library would follow a locale's decimal comma.
    const int tenths = clampSpeed(speed) - 10;
    const int magnitude = tenths < 0 ? -tenths : tenths;
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    // A whole value drops its ".0": 10 gives "0", 20 gives "1", 2 gives "-0.8".
    if (magnitude % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + magnitude % 10);
    }
    return text;
}

std::optional<int> DesktopSettingsKde::speedOfAcceleration(double acceleration) {
    if (!std::isfinite(acceleration)) {
        return std::nullopt;
    }
    // Halves round away from zero: 0.55 gives 5.5, then 6 and speed 16; values beyond ±1 clamp to
    // 1 or 20.
    const long n = std::lround(acceleration * 10.0) + 10;
    return static_cast<int>(n < 1 ? 1 : (n > 20 ? 20 : n));
}

std::optional<int> DesktopSettingsKde::speedOfAccelerationText(const std::string& text) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number; any spaces or trailing characters make it unreadable.
    if (ec != std::errc() || ptr == text.data() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return speedOfAcceleration(value);
}

std::vector<std::string> DesktopSettingsKde::pointerDevices() {
    std::vector<std::string> pointers;
    const auto devices = m_bus.inputDevices();
    if (!devices) {
        return pointers;
    }
    for (const std::string& device : *devices) {
        // An unreadable flag counts as false, so a device whose pointer flag cannot be read is
        // skipped and one whose touchpad flag cannot be read is kept.
        if (m_bus.deviceFlag(device, "pointer").value_or(false) &&
            !m_bus.deviceFlag(device, "touchpad").value_or(false)) {
            pointers.push_back(device);
        }
    }
    return pointers;
}

std::optional<int> DesktopSettingsKde::mouseSpeed() {
    if (m_folder.empty()) {
        return std::nullopt;
    }
    if (m_wayland) {
        // The first device that answers gives the speed; the others are not compared with it.
        for (const std::string& device : pointerDevices()) {
            if (const auto value = m_bus.pointerAcceleration(device)) {
                return speedOfAcceleration(*value);
            }
        }
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (readKConfigValue(kcminputrc(), kMouseGroup, kAccelerationKey, text) != KConfigStatus::Ok) {
        return std::nullopt;
    }
    // Plasma's default is libinput's neutral speed.
    const auto speed = text ? speedOfAccelerationText(*text) : std::optional<int>(10);
    // So does a key whose text is not a number.
    return speed ? speed : std::optional<int>(10);
}

bool DesktopSettingsKde::setMouseSpeed(int speed) {
    if (m_folder.empty()) {
        return false;
    }
    if (m_wayland) {
        bool any = false;
        for (const std::string& device : pointerDevices()) {
            // The call comes before the || so that every device is set even after a failure; the
            // result is true when at least one device took the value.
            any = m_bus.setPointerAcceleration(device, accelerationOf(speed)) || any;
        }
        return any;
    }
    if (writeKConfigValue(kcminputrc(), kMouseGroup, kAccelerationKey, accelerationText(speed)) !=
        KConfigStatus::Ok) {
        return false;
    }
    // Sent only after the file write succeeded; the result of notifyChange is ignored.
    m_bus.notifyChange(kSettingsChanged, kSettingsMouse);
    return true;
}

std::optional<int> DesktopSettingsKde::wheelScrollLines() {
    if (m_folder.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (readKConfigValue(kdeglobals(), kWheelGroup, kWheelKey, text) != KConfigStatus::Ok) {
        return std::nullopt;
    }
    const auto lines = text ? parseInt(*text) : std::nullopt;
    // A missing, unparsable, zero or negative value all read as Plasma's default of 3.
    return lines && *lines > 0 ? *lines : kPlasmaDefaultWheelLines;
}

bool DesktopSettingsKde::setWheelScrollLines(int lines) {
    // Fewer than one line is refused before anything is written.
    if (m_folder.empty() || lines < 1) {
        return false;
    }
    if (writeKConfigValue(kdeglobals(), kWheelGroup, kWheelKey, std::to_string(lines)) != KConfigStatus::Ok) {
        return false;
    }
    m_bus.notifyChange(kSettingsChanged, kSettingsMouse);
    return true;
}

}  // namespace gm
