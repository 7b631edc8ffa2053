// Device link: the cost of memory writes against the emulated mouse with the real pacer.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>

#include "emulated_link.h"

namespace {

// 100 WriteBlocks of 8 bytes: 100 x (4 + 2) ms of pauses are mandated. The counter
// "ratio" is wall time divided by those 600 ms; the goal is at most 1.03.
void BM_HundredWriteBlocksOfEight(benchmark::State& state) {
    gm::bench::EmulatedLink emulated;
    if (!emulated.discover(state)) {
        return;
    }
    gm::DeviceLink& link = emulated.link;
    const std::array<std::uint8_t, 8> data = {1, 2, 3, 4, 5, 6, 7, 8};
    double worst = 0;
    double sum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int block = 0; block < 100; ++block) {
            link.WriteBlock(static_cast<std::uint16_t>(0x400 + 8 * block), data);
        }
        const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
        const double ratio = wall.count() / 600.0;
        worst = std::max(worst, ratio);
        sum += ratio;
    }
    state.counters["ratio"] = sum / static_cast<double>(state.iterations());
    state.counters["worst_ratio"] = worst;
}
BENCHMARK(BM_HundredWriteBlocksOfEight)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
