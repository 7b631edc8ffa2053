/*
 * Chooses and builds the desktop pointer-settings backend for the running session and puts the
 * user's leave-alone switch in front of it. chooseDesktop parses the desktop list, and
 * makeDesktopSettings maps its result to a GNOME, KDE or empty backend. GuardedDesktopSettings
 * then returns no values and refuses writes while --keep-desktop was given or [Init] KEEP_DESKTOP
 * is 1. leftAlone checks the switch again on every read and write.
 */
#include "app/desktop_settings.h"

#include <string>

#include "platform/app_folders.h"
#include "platform/desktop_settings_gnome.h"
#include "platform/desktop_settings_kde.h"
#include "platform/ini.h"
#include "platform/kconfig_file.h"
#include "platform/kde_bus.h"

namespace gm {

namespace {

// Case folding covers ASCII letters only; other bytes must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

class GnomeDesktopSettings final : public DesktopSettings {
public:
    std::optional<int> mouseSpeed() override { return m_gnome.mouseSpeed(); }
    bool setMouseSpeed(int speed) override { return m_gnome.setMouseSpeed(speed); }
    // GNOME's backend never reports wheel lines, and offersWheelLines answers false without
    // asking.
    std::optional<int> wheelScrollLines() override { return std::nullopt; }
    bool setWheelScrollLines(int) override { return false; }
    // Asks the backend's available() rather than reading a value.
    bool offersMouseSpeed() override { return m_gnome.available(); }
    bool offersWheelLines() override { return false; }
    std::string_view desktopName() const override { return desktopKindName(DesktopKind::Gnome); }

private:
    DesktopSettingsGnome m_gnome;
};

class KdeDesktopSettings final : public DesktopSettings {
public:
    explicit KdeDesktopSettings(bool wayland)
        : m_bus(makeSessionKdeBus()), m_kde(userConfigFolder(), wayland, *m_bus) {}

    std::optional<int> mouseSpeed() override { return m_kde.mouseSpeed(); }
    bool setMouseSpeed(int speed) override { return m_kde.setMouseSpeed(speed); }
    std::optional<int> wheelScrollLines() override { return m_kde.wheelScrollLines(); }
    bool setWheelScrollLines(int lines) override { return m_kde.setWheelScrollLines(lines); }
    bool offersMouseSpeed() override {
        // The first call reads the speed and remembers whether one came back. Later calls reuse
        // that answer even if the desktop changes meanwhile.
        if (!m_offersSpeed) {
            m_offersSpeed = m_kde.mouseSpeed().has_value();
        }
        return *m_offersSpeed;
    }
    bool offersWheelLines() override {
        if (!m_offersWheel) {
            m_offersWheel = m_kde.wheelScrollLines().has_value();
        }
        return *m_offersWheel;
    }
    std::string_view desktopName() const override {
        return desktopKindName(m_kde.wayland() ? DesktopKind::KdeWayland : DesktopKind::KdeX11);
    }

private:
    std::unique_ptr<KdeBus> m_bus;
    DesktopSettingsKde m_kde;
    std::optional<bool> m_offersSpeed;
    std::optional<bool> m_offersWheel;
};

class GuardedDesktopSettings final : public DesktopSettings {
public:
    GuardedDesktopSettings(std::unique_ptr<DesktopSettings> backend, bool keepByOption,
                           std::filesystem::path configFile)
        : m_backend(std::move(backend)), m_keepByOption(keepByOption), m_configFile(std::move(configFile)) {}

    std::optional<int> mouseSpeed() override {
        // While left alone a read gives nullopt, the same as a desktop without the setting.
        return leftAlone() ? std::nullopt : m_backend->mouseSpeed();
    }
    // The && short-circuits, so the backend is not called at all while left alone.
    bool setMouseSpeed(int speed) override { return !leftAlone() && m_backend->setMouseSpeed(speed); }
    std::optional<int> wheelScrollLines() override {
        return leftAlone() ? std::nullopt : m_backend->wheelScrollLines();
    }
    bool setWheelScrollLines(int lines) override {
        return !leftAlone() && m_backend->setWheelScrollLines(lines);
    }
    // Not guarded: these report what the desktop has, whatever the switch says.
    bool offersMouseSpeed() override { return m_backend->offersMouseSpeed(); }
    bool offersWheelLines() override { return m_backend->offersWheelLines(); }
    std::string_view desktopName() const override { return m_backend->desktopName(); }

    bool leftAlone() override {
        // The option wins without touching the file. With an empty config path only the option
        // counts.
        return m_keepByOption || (!m_configFile.empty() && readLeaveAloneSwitch(m_configFile));
    }
    bool keptByOption() const override { return m_keepByOption; }
    bool setLeaveAloneSwitch(bool on) override {
        // With no configuration file the switch cannot be stored, and this returns false.
        return !m_configFile.empty() && writeLeaveAloneSwitch(m_configFile, on);
    }

private:
    std::unique_ptr<DesktopSettings> m_backend;
    bool m_keepByOption;
    std::filesystem::path m_configFile;
};

}  // namespace

DesktopKind chooseDesktop(std::string_view currentDesktop, std::string_view sessionType,
                          bool waylandDisplay) {
    bool kde = false;
    bool gnome = false;
    // Walks the colon-separated entries: "ubuntu:GNOME" sets gnome. KDE is checked first below, so
    // "KDE:GNOME" gives a KDE kind.
    while (!currentDesktop.empty()) {
        const std::size_t colon = currentDesktop.find(':');
        const std::string_view name = currentDesktop.substr(0, colon);
        kde = kde || equalsIgnoreCase(name, "KDE");
        gnome = gnome || equalsIgnoreCase(name, "GNOME");
        currentDesktop = colon == std::string_view::npos ? std::string_view{} : currentDesktop.substr(colon + 1);
    }
    if (kde) {
        // A non-empty session type decides: "x11" gives KdeX11 even when WAYLAND_DISPLAY is set.
        // Any type other than "wayland", such as "tty", also gives KdeX11.
        const bool wayland = sessionType.empty() ? waylandDisplay : equalsIgnoreCase(sessionType, "wayland");
        return wayland ? DesktopKind::KdeWayland : DesktopKind::KdeX11;
    }
    // GNOME is chosen regardless of session type.
    return gnome ? DesktopKind::Gnome : DesktopKind::None;
}

DesktopKind currentDesktop() {
    return chooseDesktop(environmentValue("XDG_CURRENT_DESKTOP"), environmentValue("XDG_SESSION_TYPE"),
                         !environmentValue("WAYLAND_DISPLAY").empty());
}

std::string_view desktopKindName(DesktopKind kind) {
    switch (kind) {
    case DesktopKind::Gnome: return "GNOME";
    case DesktopKind::KdeWayland: return "KDE Plasma (Wayland)";
    case DesktopKind::KdeX11: return "KDE Plasma (X11)";
    case DesktopKind::None: break;
    }
    // None, and any value outside the enumerators, are named "none".
    return "none";
}

std::unique_ptr<DesktopSettings> makeDesktopSettings(DesktopKind kind) {
    switch (kind) {
    case DesktopKind::Gnome: return std::make_unique<GnomeDesktopSettings>();
    case DesktopKind::KdeWayland: return std::make_unique<KdeDesktopSettings>(true);
    case DesktopKind::KdeX11: return std::make_unique<KdeDesktopSettings>(false);
    case DesktopKind::None: break;
    }
    // None and unknown kinds get a NoDesktopSettings object rather than a null pointer.
    return std::make_unique<NoDesktopSettings>();
}

std::unique_ptr<DesktopSettings> makeGuardedDesktopSettings(std::unique_ptr<DesktopSettings> backend,
                                                            bool keepByOption,
                                                            const std::filesystem::path& configFile) {
    return std::make_unique<GuardedDesktopSettings>(std::move(backend), keepByOption, configFile);
}

std::unique_ptr<DesktopSettings> makeSystemDesktopSettings(bool keepByOption,
                                                           const std::filesystem::path& configFile) {
    return makeGuardedDesktopSettings(makeDesktopSettings(currentDesktop()), keepByOption, configFile);
}

bool readLeaveAloneSwitch(const std::filesystem::path& configFile) {
    // Any value other than 1, including a missing key, counts as off.
    return ini::readNumber(configFile, u"Init", u"KEEP_DESKTOP", 4) == 1;
}

bool writeLeaveAloneSwitch(const std::filesystem::path& configFile, bool on) {
    // True only when the write reports Status::Ok.
    return ini::writeNumber(configFile, u"Init", u"KEEP_DESKTOP", on ? 1 : 0) == ini::Status::Ok;
}

}  // namespace gm
