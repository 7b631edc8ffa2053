// The recoil-control dialog: from its creation to its first painted frame, offscreen, on
// the generated skin of the build; with the picture and INI caches cold (the first
// opening of a run) and warm (every later one).
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include "config/ui_language.h"
#include "dialogs/qt/dialog_gun.h"
#include "macro/macro_file.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/qt/font_setup.h"
#include "skin/qt/picture_cache.h"
#include "qt_bench_support.h"

namespace {

// Every call returns the same folder: the build's skins are copied into one temporary folder on
// the first call in the process.
std::filesystem::path skinFolder() {
    return gm::bench::appFolderWithSkin() / "skins";
}

// The dialog is built on the given picture cache and shown, then the event loop is pumped in 1 ms
// slices until the dialog reports a painted frame. It gives false if no frame comes within 5000
// ms. The dialog is hidden again before it is destroyed at the end of the call.
bool openToFirstFrame(gm::PictureCache& pictures, gm::RecoilMacroTable& table) {
    gm::CDialogGun dialog({&pictures, skinFolder(), gm::interfaceFont()}, gm::kLanguageEnglish,
                          table, gm::recoilMacroFilePath(skinFolder()));
    dialog.show();
    QElapsedTimer timer;
    timer.start();
    while (dialog.paintedFrames() == 0) {
        if (timer.elapsed() > 5000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    dialog.hide();
    return true;
}

// The recoil macro table is read once, before the loop, so only the time from the dialog's
// creation to its first frame is measured.
void run(benchmark::State& state, bool cold) {
    gm::RecordingMessageSink messages;
    gm::ScopedMessageSink scoped(messages);
    gm::RecoilMacroTable table;
    gm::readRecoilMacros(gm::recoilMacroFilePath(skinFolder()), table, gm::kLanguageEnglish);
    gm::PictureCache warm;
    for (auto _ : state) {
        // A cold run gets a new picture cache and a cleared INI cache outside the timing. A warm
        // run reuses one cache, so only its first iteration loads the pictures.
        state.PauseTiming();
        gm::PictureCache fresh;
        if (cold) {
            gm::ini::clearCache();
        }
        state.ResumeTiming();
        if (!openToFirstFrame(cold ? fresh : warm, table)) {
            state.SkipWithError("no frame painted");
            break;
        }
    }
    // Any message recorded by the scoped sink during the whole run fails the benchmark, even when
    // every frame was painted.
    if (!messages.messages().empty()) {
        state.SkipWithError("the dialog showed a message");
    }
}

void BM_RecoilDialogToFirstFrameCold(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_RecoilDialogToFirstFrameCold)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_RecoilDialogToFirstFrameWarm(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(BM_RecoilDialogToFirstFrameWarm)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    return gm::bench::runQtBenchmarks(argc, argv);
}
