#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/temp_dir.h"

namespace gm::test {

// The one QApplication of the test run, on the offscreen platform.
inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
            const auto dir = std::filesystem::temp_directory_path() / "gmouse-shell-tests-runtime";
            std::filesystem::create_directories(dir);
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
            ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        }
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

// Runs the event loop until the condition holds or the time is up.
inline bool processUntil(const std::function<bool()>& done, int timeoutMs = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The generated skin folder of the build, copied into a fresh application folder.
inline std::filesystem::path skinSource() {
    return std::filesystem::path(GMOUSE_BIN_DIR) / "skins";
}

inline void copySkin(const std::filesystem::path& appFolder) {
    std::filesystem::copy(skinSource(), appFolder / "skins",
                          std::filesystem::copy_options::recursive);
}

}  // namespace gm::test
