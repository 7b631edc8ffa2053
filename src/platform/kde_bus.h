#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the program asks of a Plasma session over its session bus: KWin's input devices
// (org.kde.KWin, /org/kde/KWin/InputDevice) and the settings-changed signal that
// Plasma's programs listen to (org.kde.KGlobalSettings.notifyChange on /KGlobalSettings).
namespace gm {

class KdeBus {
public:
    virtual ~KdeBus() = default;
    // The system names ("event5") of KWin's input devices; nothing when KWin does not
    // answer (no session bus, not a Plasma Wayland session).
    virtual std::optional<std::vector<std::string>> inputDevices() = 0;
    // A boolean property of one device ("pointer", "touchpad").
    virtual std::optional<bool> deviceFlag(const std::string& sysName, const std::string& property) = 0;
    // The device's pointer acceleration, -1 .. 1.
    virtual std::optional<double> pointerAcceleration(const std::string& sysName) = 0;
    virtual bool setPointerAcceleration(const std::string& sysName, double value) = 0;
    // Broadcasts notifyChange(changeType, argument); false without a session bus.
    virtual bool notifyChange(int changeType, int argument) = 0;
};

// The session bus of the user's login (libdbus): $DBUS_SESSION_BUS_ADDRESS, else the
// socket $XDG_RUNTIME_DIR/bus. It never starts a bus of its own; every call gives up
// after a short timeout.
std::unique_ptr<KdeBus> makeSessionKdeBus();

}  // namespace gm
