#include "platform/pacer.h"

#include <chrono>

#include <gtest/gtest.h>

namespace gm {
namespace {

using namespace std::chrono_literals;

// A pacer on a clock the test moves: every sleep overshoots its deadline by a set amount,
// and work between pauses takes a set time.
class FakeClockPacer final : public Pacer {
public:
    Clock::duration overshoot{};
    Clock::time_point clock{Clock::time_point{} + 1h};

    void work(Clock::duration d) { clock += d; }

protected:
    Clock::time_point now() const override { return clock; }
    void sleepUntil(Clock::time_point deadline) override {
        if (clock < deadline) {
            clock = deadline + overshoot;
        }
    }
};

TEST(Pacer, OvershootDoesNotAddUpOverAChainOfPauses) {
    FakeClockPacer pacer;
    pacer.overshoot = 150us;
    const auto start = pacer.clock;
    for (int i = 0; i < 100; ++i) {
        pacer.work(20us);
        pacer.pause(4ms);
        pacer.work(20us);
        pacer.pause(2ms);
    }
    // 600 ms of pauses after the first bit of work; only the last sleep's overshoot is
    // left over.
    EXPECT_EQ(pacer.clock - start, 20us + 600ms + 150us);
}

TEST(Pacer, ALateCallerStartsAfreshAndNoPauseIsCutShort) {
    FakeClockPacer pacer;
    pacer.overshoot = 0us;
    pacer.pause(2ms);
    const auto afterFirst = pacer.clock;
    // Back well after the deadline: the pause counts from now, whole.
    pacer.work(5ms);
    pacer.pause(2ms);
    EXPECT_EQ(pacer.clock - afterFirst, 5ms + 2ms);

    // Back within the slack: counted from the last deadline, so at least
    // duration - slack of real waiting.
    const auto deadline = pacer.clock;
    pacer.work(Pacer::kChainSlack);
    const auto back = pacer.clock;
    pacer.pause(2ms);
    EXPECT_EQ(pacer.clock, deadline + 2ms);
    EXPECT_GE(pacer.clock - back, 2ms - Pacer::kChainSlack);
}

}  // namespace
}  // namespace gm
