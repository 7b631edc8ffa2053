#pragma once

#include <memory>
#include <optional>

namespace gm {

// The desktop's pointer speed (1..20, the platform's scale) and wheel scroll lines, as
// the download applies them. A read that fails means the desktop does not offer the
// setting; the download then leaves it alone.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    virtual std::optional<int> mouseSpeed() = 0;
    virtual bool setMouseSpeed(int speed) = 0;
    virtual std::optional<int> wheelScrollLines() = 0;
    virtual bool setWheelScrollLines(int lines) = 0;
};

// Offers nothing: for --keep-desktop and desktops without a supported settings store.
class NoDesktopSettings final : public DesktopSettings {
public:
    std::optional<int> mouseSpeed() override { return std::nullopt; }
    bool setMouseSpeed(int) override { return false; }
    std::optional<int> wheelScrollLines() override { return std::nullopt; }
    bool setWheelScrollLines(int) override { return false; }
};

// The settings of the desktop the program runs on: GNOME's where present, else nothing.
std::unique_ptr<DesktopSettings> makeSystemDesktopSettings();

}  // namespace gm
