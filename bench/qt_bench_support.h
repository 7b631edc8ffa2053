#pragma once

#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/qt/font_setup.h"
#include "support/temp_dir.h"

// What the window benchmarks share: an application folder holding a copy of the
// generated skin, and a main that runs them offscreen with the interface fonts.
namespace gm::bench {

inline std::filesystem::path appFolderWithSkin() {
    static test::TempDir dir;
    static const bool copied = [] {
        std::filesystem::copy(std::filesystem::path(GMOUSE_BIN_DIR) / "skins", dir.path() / "skins",
                              std::filesystem::copy_options::recursive);
        return true;
    }();
    (void)copied;
    return dir.path();
}

inline int runQtBenchmarks(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    setUpInterfaceFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace gm::bench
