// Recording on the macro page: from one key event reaching the window to its row shown in
// the event list (the list refilled and painted), offscreen, with the generated skin.
#include <benchmark/benchmark.h>

#include <QKeyEvent>

#include "editor/macro_editor.h"
#include "editor/qt/list_box_xi.h"
#include "editor/qt/macro_page.h"
#include "editor/qt/macro_page_keys.h"
#include "skin/page_test_host.h"

namespace {

// Setup runs start-up steps 16 and 18, sets up the page, expands the first group and selects row
// 1. Recording starts before the timed loop.
void BM_KeyEventToShownRow(benchmark::State& state) {
    gm::test::PageTestHost host;
    host.window()->show();
    gm::MacroPage page(host, host.session());
    page.runStartupStep(16);
    page.runStartupStep(18);
    page.setUpPage();
    gm::MacroEditor& editor = page.editor();
    gm::MacroPageKeys keys(editor, host, {});
    editor.setExpanded(0, true);
    editor.RebuildMacroList();
    editor.selectMacroRow(1);
    gm::CListBoxXI& list = *page.eventList();
    keys.toggleRecording();

    bool press = true;
    for (auto _ : state) {
        // When the recorded count comes within 2 of kMaxRecordedEvents, recording is toggled off
        // and on outside the timing. This is done only before a press, so a press and its release
        // are never split.
        if (keys.recording().recorder().recordedCount() >= gm::kMaxRecordedEvents - 2 && press) {
            state.PauseTiming();
            keys.toggleRecording();
            keys.toggleRecording();
            state.ResumeTiming();
        }
        const int rowsBefore = list.count();
        // Each iteration sends either a press or a release of A, with the native codes given here,
        // straight to the window. The next iteration sends the other one.
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier,
                        38, 0x61, 0);
        QCoreApplication::sendEvent(host.window(), &event);
        // Repainting the list at once makes the timing include drawing the new row, not only
        // adding it.
        list.repaint();
        // Every event, press or release, must add a row. An event that adds none ends the run with
        // an error.
        if (list.count() <= rowsBefore) {
            state.SkipWithError("the key gave no row");
            break;
        }
        press = !press;
    }
    // Recording is stopped after the last iteration.
    keys.toggleRecording();
}
BENCHMARK(BM_KeyEventToShownRow)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
BENCHMARK_MAIN();
