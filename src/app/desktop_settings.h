#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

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

    // Whether the running desktop has the setting at all (asked once, then remembered),
    // whatever the switch below says: the window greys what is missing.
    virtual bool offersMouseSpeed() { return mouseSpeed().has_value(); }
    virtual bool offersWheelLines() { return wheelScrollLines().has_value(); }
    // The desktop's name for messages ("GNOME", "KDE Plasma (Wayland)", "none").
    virtual std::string_view desktopName() const { return "none"; }

    // The user's switch "leave the desktop's pointer settings alone", where the settings
    // keep one (the run's settings do, in the configuration file). While it is on, or
    // with --keep-desktop, nothing is read from or written to the desktop.
    virtual bool leftAlone() { return false; }
    virtual bool keptByOption() const { return false; }
    virtual bool setLeaveAloneSwitch(bool) { return false; }
};

// Offers nothing: for desktops without a supported settings store.
class NoDesktopSettings final : public DesktopSettings {
public:
    std::optional<int> mouseSpeed() override { return std::nullopt; }
    bool setMouseSpeed(int) override { return false; }
    std::optional<int> wheelScrollLines() override { return std::nullopt; }
    bool setWheelScrollLines(int) override { return false; }
};

// The desktops the program knows how to set.
enum class DesktopKind {
    None,
    Gnome,       // gsettings: pointer speed; GNOME has no wheel-lines setting
    KdeWayland,  // kdeglobals wheel lines; KWin's input devices over the session bus
    KdeX11,      // kdeglobals wheel lines; kcminputrc pointer acceleration
};

// The desktop from $XDG_CURRENT_DESKTOP (a colon-separated list, "ubuntu:GNOME") and the
// session type ($XDG_SESSION_TYPE; "wayland", "x11"; when empty, whether
// $WAYLAND_DISPLAY is set).
DesktopKind chooseDesktop(std::string_view currentDesktop, std::string_view sessionType,
                          bool waylandDisplay);
DesktopKind currentDesktop();
std::string_view desktopKindName(DesktopKind kind);

// The backend of one desktop (the settings under $XDG_CONFIG_HOME, the session bus).
std::unique_ptr<DesktopSettings> makeDesktopSettings(DesktopKind kind);

// The settings a run applies: the running desktop's backend, left alone with
// --keep-desktop (keptByOption) or while the switch stored in the configuration file
// ([Init] "KEEP_DESKTOP" = 1) is on.
std::unique_ptr<DesktopSettings> makeSystemDesktopSettings(bool keepByOption,
                                                           const std::filesystem::path& configFile);
// The same over a given backend (tests).
std::unique_ptr<DesktopSettings> makeGuardedDesktopSettings(std::unique_ptr<DesktopSettings> backend,
                                                            bool keepByOption,
                                                            const std::filesystem::path& configFile);

// The stored switch: [Init] "KEEP_DESKTOP" of the configuration file, 1 for on.
bool readLeaveAloneSwitch(const std::filesystem::path& configFile);
bool writeLeaveAloneSwitch(const std::filesystem::path& configFile, bool on);

}  // namespace gm
