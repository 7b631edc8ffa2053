// The window program: start-up to the first painted frame, the window shape from the
// main mask, and a repaint whose pictures have not changed. Offscreen, on the emulated
// mouse and the generated skin of the build.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include "app/desktop_settings.h"
#include "app/qt/kvr_gmouse_dlg.h"
#include "app/session.h"
#include "device/device_link.h"
#include "device/emulated_mouse.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/pacer.h"
#include "platform/qt/font_setup.h"
#include "platform/qt/qt_ui_dispatcher.h"
#include "skin/main_layouts.h"
#include "skin/picture_names.h"
#include "skin/qt/picture_cache.h"
#include "skin/qt/window_regions.h"
#include "qt_bench_support.h"

namespace {

std::filesystem::path appFolder() {
    return gm::bench::appFolderWithSkin();
}

// One run of the program on a fresh emulated mouse.
struct Run {
    gm::EmulatedMouse mouse;
    gm::Pacer pacer;
    gm::DeviceLink link{mouse, pacer};
    gm::QtUiDispatcher dispatcher;
    gm::NoDesktopSettings desktop;
    gm::Session session{appFolder(), link, dispatcher, desktop};
    std::unique_ptr<gm::CKVR_GMouseDlg> window;

    ~Run() {
        window.reset();
        session.stopWorkers();
    }
};

bool waitForFrame(gm::CKVR_GMouseDlg& window) {
    QElapsedTimer timer;
    timer.start();
    while (window.paintedFrames() == 0) {
        if (timer.elapsed() > 5000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// From the window object's creation to its first painted frame: the whole start-up
// (files, layouts, shape, discovery, the status read with its 5 ms pause) with cold
// INI and picture caches.
void BM_StartupToFirstFrame(benchmark::State& state) {
    gm::RecordingMessageSink messages;
    gm::ScopedMessageSink scoped(messages);
    for (auto _ : state) {
        state.PauseTiming();
        gm::ini::clearCache();
        auto run = std::make_unique<Run>();
        state.ResumeTiming();
        run->window = std::make_unique<gm::CKVR_GMouseDlg>(run->session, u"gmouse");
        if (!run->window->OnInitDialog()) {
            state.SkipWithError("start-up failed");
            break;
        }
        run->window->show();
        if (!waitForFrame(*run->window)) {
            state.SkipWithError("no frame painted");
            break;
        }
        state.PauseTiming();
        run.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// The window region and the two redraw regions from the decoded main mask.
void BM_BuildWindowRegion(benchmark::State& state) {
    const QImage mask = gm::LoadSkinImage(appFolder() / "skins" / gm::kMainMaskPicture);
    const gm::MainLayouts layouts =
        gm::LoadMainLayouts(appFolder() / "skins", gm::kLanguageEnglish, {});
    if (mask.isNull()) {
        state.SkipWithError("no mask picture");
        return;
    }
    for (auto _ : state) {
        gm::WindowRegions regions = gm::BuildWindowRegion(mask, layouts, QSize(1, 1));
        benchmark::DoNotOptimize(regions.window.rectCount());
    }
    state.counters["pixels"] = mask.width() * mask.height();
}
BENCHMARK(BM_BuildWindowRegion)->Unit(benchmark::kMicrosecond);

// The same, decoding the mask file as well.
void BM_BuildWindowRegionFromFile(benchmark::State& state) {
    const gm::MainLayouts layouts =
        gm::LoadMainLayouts(appFolder() / "skins", gm::kLanguageEnglish, {});
    for (auto _ : state) {
        gm::WindowRegions regions =
            gm::BuildWindowRegion(appFolder() / "skins" / gm::kMainMaskPicture, layouts, QSize(1, 1));
        benchmark::DoNotOptimize(regions.window.rectCount());
    }
}
BENCHMARK(BM_BuildWindowRegionFromFile)->Unit(benchmark::kMicrosecond);

// One full repaint of the shown main page whose pictures have not changed: no file is
// decoded again, only composed and copied.
void BM_RepaintUnchangedPictures(benchmark::State& state) {
    gm::RecordingMessageSink messages;
    gm::ScopedMessageSink scoped(messages);
    gm::ini::clearCache();
    Run run;
    run.window = std::make_unique<gm::CKVR_GMouseDlg>(run.session, u"gmouse");
    if (!run.window->OnInitDialog()) {
        state.SkipWithError("start-up failed");
        return;
    }
    run.window->show();
    waitForFrame(*run.window);
    const auto decodes = run.window->pictures().decodeCount();
    for (auto _ : state) {
        run.window->repaint();
    }
    if (run.window->pictures().decodeCount() != decodes) {
        state.SkipWithError("a repaint decoded a picture");
    }
    state.counters["frames"] = static_cast<double>(run.window->paintedFrames());
}
BENCHMARK(BM_RepaintUnchangedPictures)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return gm::bench::runQtBenchmarks(argc, argv);
}
