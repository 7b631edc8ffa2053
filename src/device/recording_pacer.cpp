/*
 * Records each requested pause under a mutex instead of sleeping, so another thread can read the
 * list or its sum, and then yields.
 */
#include "device/recording_pacer.h"

#include <thread>

namespace gm {

RecordingPacer::RecordingPacer(std::function<void(std::chrono::milliseconds)> observer)
    : m_observer(std::move(observer)) {}

void RecordingPacer::pause(std::chrono::milliseconds duration) {
    {
        std::lock_guard lock(m_mutex);
        m_pauses.push_back(duration);
    }
    // The observer runs after the lock is released, so it may call pauses() or total() itself.
    if (m_observer) {
        m_observer(duration);
    }
    std::this_thread::yield();
}

std::vector<std::chrono::milliseconds> RecordingPacer::pauses() const {
    std::lock_guard lock(m_mutex);
    return m_pauses;
}

std::chrono::milliseconds RecordingPacer::total() const {
    std::lock_guard lock(m_mutex);
    std::chrono::milliseconds sum{0};
    for (const auto p : m_pauses) {
        sum += p;
    }
    return sum;
}

void RecordingPacer::clear() {
    std::lock_guard lock(m_mutex);
    m_pauses.clear();
}

}  // namespace gm
