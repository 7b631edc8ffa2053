#include "platform/pacer.h"

#include <thread>

namespace gm {

void Pacer::pause(std::chrono::milliseconds duration) {
    Clock::time_point deadline;
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point start = now();
        // Coming back just after the last deadline means that sleep overshot: count this
        // pause from where the last one should have ended.
        const bool chained = m_started && start >= m_deadline && start - m_deadline <= kChainSlack;
        m_deadline = (chained ? m_deadline : start) + duration;
        m_started = true;
        deadline = m_deadline;
    }
    sleepUntil(deadline);
}

Pacer::Clock::time_point Pacer::now() const {
    return Clock::now();
}

void Pacer::sleepUntil(Clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

}  // namespace gm
