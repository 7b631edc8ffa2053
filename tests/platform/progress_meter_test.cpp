#include "platform/progress_meter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

namespace gm {
namespace {

using namespace std::chrono_literals;

class FakeClock {
public:
    ProgressMeter::Clock clock() {
        return [this] { return m_now; };
    }
    void advance(std::chrono::milliseconds by) { m_now += by; }

private:
    std::chrono::steady_clock::time_point m_now{};
};

// Nothing for work that ends within two seconds or for a stream that is no terminal;
// after that one line rewritten in place, at most every tenth of a second, and cleared
// at the end.
TEST(ProgressMeter, ShowsOnlyLongTransfersOnATerminal) {
    // Work done within the delay, and a stream that is no terminal.
    for (const auto& [enabled, elapsed] : {std::pair{true, 1900ms}, std::pair{false, 5000ms}}) {
        FakeClock time;
        std::ostringstream out;
        ProgressMeter meter("reading", 1000, out, enabled, time.clock());
        time.advance(elapsed);
        meter.update(500);
        meter.finish();
        EXPECT_EQ(out.str(), "") << enabled;
    }
    FakeClock time;
    std::ostringstream out;
    ProgressMeter slow("reading", 65536, out, true, time.clock());
    time.advance(2100ms);
    slow.update(256);
    EXPECT_EQ(out.str(), "\rreading: 0% (256 of 65536 bytes)");
    time.advance(50ms);
    slow.update(512);  // too soon for another line
    EXPECT_EQ(out.str(), "\rreading: 0% (256 of 65536 bytes)");
    time.advance(60ms);
    slow.update(32768);
    EXPECT_EQ(out.str(), "\rreading: 0% (256 of 65536 bytes)\rreading: 50% (32768 of 65536 bytes)");
    time.advance(10ms);
    slow.update(65536);  // the last step is always shown
    slow.finish();
    slow.finish();
    EXPECT_EQ(out.str(), "\rreading: 0% (256 of 65536 bytes)\rreading: 50% (32768 of 65536 bytes)"
                         "\rreading: 100% (65536 of 65536 bytes)\r\033[K");
}

}  // namespace
}  // namespace gm
