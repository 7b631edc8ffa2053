#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gm {

// The pointer speed of a GNOME desktop, through the `gsettings` tool (key "speed" of
// org.gnome.desktop.peripherals.mouse, a number from -1 to 1). Speeds are given on the
// 1..20 scale the program computes (step 10 is the neutral speed). GNOME keeps no wheel
// scroll lines, so that part is unsupported. Where gsettings or the schema is absent,
// every read fails and nothing is written.
class DesktopSettingsGnome {
public:
    // True when gsettings runs and knows the mouse schema.
    bool available();

    std::optional<int> mouseSpeed();
    bool setMouseSpeed(int speed);

    // GNOME has no setting for the wheel lines.
    std::optional<int> wheelScrollLines() { return std::nullopt; }
    bool setWheelScrollLines(int) { return false; }

    // The 1..20 scale and GNOME's -1..1: speed n is (n - 10) / 10, clamped to the scale.
    static std::string speedValueText(int speed);
    static std::optional<int> speedFromValueText(const std::string& text);

private:
    // Runs gsettings with a fixed argument vector (no shell); false when it cannot be
    // started, fails or takes too long. Its standard output goes into output.
    static bool runGsettings(const std::vector<std::string>& args, std::string* output);

    std::optional<bool> m_available;
};

}  // namespace gm
