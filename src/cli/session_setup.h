#pragma once

#include <memory>

#include "app/desktop_settings.h"
#include "app/session.h"
#include "cli/cli_options.h"
#include "cli/device_setup.h"
#include "platform/ui_dispatcher.h"

namespace gm::cli {

// The session a gmousectl command works on: the mouse of the options (emulated or
// real), the desktop settings (none with --keep-desktop), and the window's start-up
// reads in their order, without the workers (nothing on the mouse is followed while a
// command runs).
class SessionSetup {
public:
    // Runs the start-up. Nothing, with the exit code in exitCode, when an option's file
    // cannot be used (kExitUsage) or no mouse was found (kExitNoMouse, after the plug-in
    // message).
    static std::unique_ptr<SessionSetup> create(const CliOptions& options, int& exitCode);
    ~SessionSetup();
    SessionSetup(const SessionSetup&) = delete;
    SessionSetup& operator=(const SessionSetup&) = delete;

    Session& session() { return *m_session; }
    DeviceSetup& device() { return *m_device; }

    // Writes --emu-memory-out when it was given; returns exitCode, or kExitFailure when
    // that failed.
    int finish(int exitCode);

private:
    SessionSetup() = default;

    InlineDispatcher m_dispatcher;
    std::unique_ptr<DesktopSettings> m_desktop;
    std::unique_ptr<DeviceSetup> m_device;
    std::unique_ptr<Session> m_session;
};

}  // namespace gm::cli
