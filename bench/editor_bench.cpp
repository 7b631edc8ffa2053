// Macro page: refilling the event list for a full 180-event macro (the editor's rows
// alone, and with the list widget and the store the refill makes), and one repaint of
// the macro page with the full event list shown (offscreen, generated skin).
#include <benchmark/benchmark.h>

#include <memory>

#include "dialogs/qt/button_menu_popups.h"
#include "editor/macro_editor.h"
#include "editor/qt/macro_page.h"
#include "skin/page_test_host.h"
#include "skin/qt/main_page_view.h"

static void initResources() {
    Q_INIT_RESOURCE(gmouse);
}

namespace {

using namespace gm;

// 180 events of every displayed kind, within the counters' limits.
Macro fullMacro() {
    Macro m;
    setMacroName(m, u"full");
    m.repeatCount = 3;
    for (int i = 0; i < kMaxEvents; ++i) {
        MacroEvent e{static_cast<std::uint8_t>(0x04 + i % 26), static_cast<std::uint8_t>(1 + i % 2), 0, 0,
                     static_cast<std::uint16_t>(10 + i)};
        if (i % 9 == 4 && m.moveCount < kMaxMoves) e = {kKindMove, kActionMoveXPosYNeg, 12, 34, 5};
        if (i == 50 || i == 100) e = {kKindCpi, kActionSetCpi, 7, 0, 5};
        if (i == 60 || i == 120) e = {kKindLed, kActionLed0, 0, 0, 5};
        if (i % 17 == 0) e = {kKindPause, 0, 0, 0, 100};
        appendEvent(m, e);
    }
    return m;
}

struct PageBench {
    PageBench() {
        initResources();
        view = makeMainPageView(host);
        page = std::make_unique<MacroPage>(host, host.session());
        page->attach(static_cast<MainPageView&>(*view));
        for (const int step : {16, 18, 24, 25}) page->runStartupStep(step);
        static_cast<MainPageView&>(*view).showPage(kPageMacro);
        MacroEditor& editor = page->editor();
        editor.setExpanded(0, true);
        editor.RebuildMacroList();
        emit page->macroList()->rowChosen(1);  // the first macro of the first group
        host.session().macroTable().records[static_cast<std::size_t>(editor.shownMacro())] = fullMacro();
        editor.RefillEventList(editor.shownMacro());
    }
    test::PageTestHost host;
    std::unique_ptr<PageView> view;
    std::unique_ptr<MacroPage> page;
};

void BM_EventRowsFullMacro(benchmark::State& state) {
    MacroTable table;
    table.records[0] = fullMacro();
    table.count = 1;
    GroupList groups;
    const std::filesystem::path folder;
    const std::int32_t language = 1;
    MacroEditor editor({&table, &groups, &folder, &language});
    for (auto _ : state) {
        editor.RefillEventList(0);
        benchmark::DoNotOptimize(editor.eventRows().data());
    }
    state.counters["rows"] = static_cast<double>(editor.eventRows().size());
}
BENCHMARK(BM_EventRowsFullMacro)->Unit(benchmark::kMicrosecond);

void BM_RefillEventListWidget(benchmark::State& state) {
    PageBench bench;
    MacroEditor& editor = bench.page->editor();
    for (auto _ : state) {
        editor.RefillEventList(editor.shownMacro());
        benchmark::DoNotOptimize(bench.page->eventList()->count());
    }
    state.counters["rows"] = bench.page->eventList()->count();
}
BENCHMARK(BM_RefillEventListWidget)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MacroPageRepaintFullEventList(benchmark::State& state) {
    PageBench bench;
    QImage frame(bench.host.paintSize(), QImage::Format_ARGB32_Premultiplied);
    const QRegion whole(QRect(QPoint(0, 0), bench.host.paintSize()));
    QWidget* window = bench.host.window();
    for (auto _ : state) {
        {
            QPainter painter(&frame);
            bench.view->paint(painter, whole);
        }
        // The child lists and the repeat field over the page, as the window shows them.
        window->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_MacroPageRepaintFullEventList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
BENCHMARK_MAIN();
