#include "cli/session_setup.h"

#include <iostream>

#include "config/config_file.h"

namespace gm::cli {

std::unique_ptr<SessionSetup> SessionSetup::create(const CliOptions& options, int& exitCode,
                                                   bool lockConfiguration) {
    std::unique_ptr<SessionSetup> setup(new SessionSetup());
    if (lockConfiguration) {
        setup->m_configLock = std::make_unique<FolderLock>(options.folders.configFolder());
    }
    std::string error;
    setup->m_device = DeviceSetup::create(options, error);
    if (!setup->m_device) {
        // A memory or trace file that cannot be read or opened: a file failure.
        std::cerr << "gmousectl: " << error << "\n";
        exitCode = kExitFailure;
        return nullptr;
    }
    setup->m_desktop = makeSystemDesktopSettings(options.keepDesktop,
                                                 configFileIn(options.folders.configFolder()));
    setup->m_session = std::make_unique<Session>(options.folders, setup->m_device->link(),
                                                 setup->m_dispatcher, *setup->m_desktop);
    setup->m_session->setWorkersEnabled(false);
    // A command writes only what it is for: the group index is taken as listed.
    setup->m_session->setGroupIndexLoad(GroupIndexLoad::AsListed);
    switch (setup->m_session->runStartup()) {
    case StartupResult::NoMouse:
        exitCode = kExitNoMouse;
        return nullptr;
    case StartupResult::NoAccess:
        exitCode = kExitNoAccess;
        return nullptr;
    case StartupResult::MousePresent:
        break;
    }
    exitCode = kExitOk;
    return setup;
}

namespace {

// A transport that finds nothing, for the sessions that never look for a mouse.
class NoDeviceTransport final : public HidTransport {
public:
    std::vector<Member> enumerate(DeviceIds) override { return {}; }
    std::shared_ptr<HidChannel> open(const std::string&, HidAccess) override { return nullptr; }
};

}  // namespace

std::unique_ptr<SessionSetup> SessionSetup::createWithoutMouse(const CliOptions& options,
                                                               bool lockConfiguration) {
    std::unique_ptr<SessionSetup> setup(new SessionSetup());
    if (lockConfiguration) {
        setup->m_configLock = std::make_unique<FolderLock>(options.folders.configFolder());
    }
    setup->m_desktop = std::make_unique<NoDesktopSettings>();
    setup->m_noDevice = std::make_unique<NoDeviceTransport>();
    setup->m_session = std::make_unique<Session>(options.folders, *setup->m_noDevice,
                                                 setup->m_dispatcher, *setup->m_desktop);
    Session& session = *setup->m_session;
    session.setWorkersEnabled(false);
    session.setGroupIndexLoad(GroupIndexLoad::AsListed);
    for (int step = kFirstStartupStep; step < kStepDiscoverDevice; ++step) {
        session.runStartupStep(step);
    }
    session.readRecoilMacros();
    return setup;
}

SessionSetup::~SessionSetup() {
    // The session refers to the link: it goes first; the lock is released last.
    m_session.reset();
    m_device.reset();
    m_configLock.reset();
}

int SessionSetup::finish(int exitCode) {
    std::string error;
    if (m_device && !m_device->finish(error)) {
        std::cerr << "gmousectl: " << error << "\n";
        return kExitFailure;
    }
    return exitCode;
}

}  // namespace gm::cli
