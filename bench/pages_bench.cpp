// Main window pages: one repaint of the whole window after the mouse moved from one entry
// to another, on each page, with the generated skin (offscreen).
#include <benchmark/benchmark.h>

#include <memory>

#include "dialogs/qt/button_menu_popups.h"
#include "skin/page_view_state.h"
#include "skin/page_test_host.h"
#include "skin/qt/main_page_view.h"

namespace {

using gm::MainPageView;
using gm::SkinButton;
using gm::SkinLayout;

QPoint centre(const SkinButton& b) {
    return {b.left + b.width / 2, b.top + b.height / 2};
}

// entries: two entries of the page's own layout the mouse moves between.
void BM_HoverRepaint(benchmark::State& state) {
    const auto page = static_cast<std::uint8_t>(state.range(0));
    gm::test::PageTestHost host;
    std::unique_ptr<gm::PageView> holder = gm::makeMainPageView(host);
    auto& view = static_cast<MainPageView&>(*holder);
    view.showPage(page);

    const gm::MainLayouts& layouts = host.layouts();
    const SkinLayout* own = &layouts.main;
    int first = 21;
    switch (page) {
    case gm::kPageAdvanced: own = &layouts.advanced; first = 60; break;
    case gm::kPageMacro: own = &layouts.macro; first = 4; break;
    case gm::kPageLighting: own = &layouts.lighting; first = 7; break;
    default: break;
    }
    const QPoint a = centre(own->button(first));
    const QPoint b = centre(own->button(first + 1));

    QImage frame(host.paintSize(), QImage::Format_ARGB32_Premultiplied);
    const QRegion whole(QRect(QPoint(0, 0), host.paintSize()));
    bool onA = false;
    for (auto _ : state) {
        onA = !onA;
        view.mouseMove(onA ? a : b, Qt::NoButton);
        QPainter painter(&frame);
        view.paint(painter, whole);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel(page == 0 ? "main" : page == 1 ? "advanced" : page == 2 ? "macro" : "lighting");
}
BENCHMARK(BM_HoverRepaint)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
