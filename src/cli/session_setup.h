#pragma once

#include <memory>

#include "platform/folder_lock.h"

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
    // cannot be used (kExitFailure) or no mouse was found (kExitNoMouse, after the plug-in
    // message).
    // With lockConfiguration, the configuration folder's lock is taken before the first
    // read and held until the setup ends, so that a command that reads the settings and
    // stores them again (set, apply) is one read-modify-write of config.ini.
    static std::unique_ptr<SessionSetup> create(const CliOptions& options, int& exitCode,
                                                bool lockConfiguration = false);
    // The same start-up reads of the files (product definition, profiles, language, macro
    // store, built-in and recoil macros) without looking for a mouse: for the commands
    // that only read or change the configuration.
    static std::unique_ptr<SessionSetup> createWithoutMouse(const CliOptions& options,
                                                            bool lockConfiguration = false);
    ~SessionSetup();
    SessionSetup(const SessionSetup&) = delete;
    SessionSetup& operator=(const SessionSetup&) = delete;

    Session& session() { return *m_session; }
    DeviceSetup& device() { return *m_device; }
    bool hasDevice() const { return m_device != nullptr; }

    // Writes --emu-memory-out when it was given; returns exitCode, or kExitFailure when
    // that failed.
    int finish(int exitCode);

private:
    SessionSetup() = default;

    // Released last, after the session is gone.
    std::unique_ptr<FolderLock> m_configLock;
    InlineDispatcher m_dispatcher;
    std::unique_ptr<DesktopSettings> m_desktop;
    std::unique_ptr<DeviceSetup> m_device;
    std::unique_ptr<HidTransport> m_noDevice;
    std::unique_ptr<Session> m_session;
};

}  // namespace gm::cli
