#include "cli/session_setup.h"

#include <iostream>

namespace gm::cli {

std::unique_ptr<SessionSetup> SessionSetup::create(const CliOptions& options, int& exitCode) {
    std::unique_ptr<SessionSetup> setup(new SessionSetup());
    std::string error;
    setup->m_device = DeviceSetup::create(options, error);
    if (!setup->m_device) {
        std::cerr << "gmousectl: " << error << "\n";
        exitCode = kExitUsage;
        return nullptr;
    }
    if (options.keepDesktop) {
        setup->m_desktop = std::make_unique<NoDesktopSettings>();
    } else {
        setup->m_desktop = makeSystemDesktopSettings();
    }
    setup->m_session = std::make_unique<Session>(options.appDir, setup->m_device->link(),
                                                 setup->m_dispatcher, *setup->m_desktop);
    setup->m_session->setWorkersEnabled(false);
    if (setup->m_session->runStartup() == StartupResult::NoMouse) {
        exitCode = kExitNoMouse;
        return nullptr;
    }
    exitCode = kExitOk;
    return setup;
}

SessionSetup::~SessionSetup() {
    // The session refers to the link: it goes first.
    m_session.reset();
}

int SessionSetup::finish(int exitCode) {
    std::string error;
    if (!m_device->finish(error)) {
        std::cerr << "gmousectl: " << error << "\n";
        return kExitFailure;
    }
    return exitCode;
}

}  // namespace gm::cli
