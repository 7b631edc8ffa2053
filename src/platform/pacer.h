#pragma once

#include <chrono>
#include <mutex>

namespace gm {

// The fixed pauses between reports. Each pause ends at a running deadline on the steady
// clock: a pause that follows the previous one closely continues from where that one
// should have ended, so the overshoot of each sleep does not add up over a transfer.
// One running deadline per pacer: give each thread that paces its own pacer (the device
// link's pauses are all taken under its lock). Concurrent use is safe, only less exact.
class Pacer {
public:
    using Clock = std::chrono::steady_clock;

    // A caller that comes back later than this after the last deadline starts afresh.
    static constexpr std::chrono::microseconds kChainSlack{1000};

    virtual ~Pacer() = default;

    virtual void pause(std::chrono::milliseconds duration);

protected:
    virtual Clock::time_point now() const;
    virtual void sleepUntil(Clock::time_point deadline);

private:
    std::mutex m_mutex;
    Clock::time_point m_deadline{};
    bool m_started = false;
};

}  // namespace gm
