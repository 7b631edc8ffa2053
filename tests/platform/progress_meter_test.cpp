#include "platform/progress_meter.h"

#include <gtest/gtest.h>

#include <sstream>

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
    {
        FakeClock time;
        std::ostringstream out;
        ProgressMeter quick("reading", 1000, out, true, time.clock());
        time.advance(1900ms);
        quick.update(1000);
        quick.finish();
        EXPECT_EQ(out.str(), "");
    }
    {
        FakeClock time;
        std::ostringstream out;
        ProgressMeter piped("reading", 1000, out, false, time.clock());
        time.advance(5s);
        piped.update(500);
        piped.finish();
        EXPECT_EQ(out.str(), "");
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
