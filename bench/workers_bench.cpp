// The workers' reaction time: from a button report injected into the emulated mouse to
// the consumer report it causes, through the whole chain of the running program (the
// InputReportWorker's read, the shared flags, the ButtonEventWorker, the work posted to
// the UI thread and the consumer report it sends). Reported as the median and the 99th
// percentile of the samples, in microseconds.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/button_event_worker.h"
#include "app/input_report_worker.h"
#include "device/report_header.h"
#include "emulated_link.h"
#include "platform/ui_dispatcher.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the session does for a press on a consumer-key slot: the consumer report, sent
// from the UI thread.
class ConsumerKeyActions final : public gm::WorkerActions {
public:
    explicit ConsumerKeyActions(gm::DeviceLink& link) : m_link(link) {}
    void followDeviceProfile(std::int32_t) override {}
    void adjustRecoil(int) override {}
    void takeOverDpiLevel(std::uint8_t, std::uint8_t) override {}
    void handleButtonPress(std::uint8_t) override { m_link.SendConsumerReport(0x00E9); }

private:
    gm::DeviceLink& m_link;
};

// Signals each consumer report the mouse receives.
struct ConsumerReportSeen {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    Clock::time_point last;
};

double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

void BM_ButtonReportToConsumerReport(benchmark::State& state) {
    gm::bench::EmulatedLink emulated;
    if (!emulated.discover(state)) {
        return;
    }
    gm::EmulatedMouse& mouse = emulated.mouse;
    gm::DeviceLink& link = emulated.link;
    ConsumerReportSeen seen;
    mouse.setExchangeObserver([&seen](const gm::FeatureExchange& exchange) {
        if (exchange.direction == gm::FeatureExchange::Direction::Set && exchange.bytes.size() > 1 &&
            exchange.bytes[1] == gm::CMD_CONSUMER) {
            {
                std::lock_guard lock(seen.mutex);
                ++seen.count;
                seen.last = Clock::now();
            }
            seen.changed.notify_all();
        }
    });

    gm::WorkerFlags flags;
    gm::QueuedDispatcher dispatcher;
    ConsumerKeyActions actions(link);
    gm::InputReportWorker input(link, flags, dispatcher, actions);
    gm::ButtonEventWorker buttons(link, flags, dispatcher, actions);
    bool uiRunning = true;
    std::mutex uiMutex;
    std::thread ui([&] {
        for (;;) {
            {
                std::lock_guard lock(uiMutex);
                if (!uiRunning) {
                    return;
                }
            }
            dispatcher.waitAndRun(100);
        }
    });
    input.start();
    buttons.start();

    std::vector<double> samples;
    for (auto _ : state) {
        // The previous press must have been handled whole, or this one would be dropped.
        while (flags.pressToHandle.load()) {
            std::this_thread::yield();
        }
        std::unique_lock lock(seen.mutex);
        const int before = seen.count;
        const Clock::time_point start = Clock::now();
        lock.unlock();
        mouse.injectButton(3, true);
        lock.lock();
        if (!seen.changed.wait_for(lock, std::chrono::seconds(5), [&] { return seen.count > before; })) {
            state.SkipWithError("no consumer report within 5 s");
            break;
        }
        samples.push_back(std::chrono::duration<double, std::micro>(seen.last - start).count());
    }

    input.stop();
    buttons.stop();
    {
        std::lock_guard lock(uiMutex);
        uiRunning = false;
    }
    ui.join();
    mouse.setExchangeObserver({});
    state.counters["median_us"] = percentile(samples, 0.5);
    state.counters["p99_us"] = percentile(samples, 0.99);
}
BENCHMARK(BM_ButtonReportToConsumerReport)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
