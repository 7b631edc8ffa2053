#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/pacer.h"

namespace gm {

// A pacer that does not sleep: it keeps the pauses asked for, so that tests can check
// them, and lets other threads run in their place.
class RecordingPacer final : public Pacer {
public:
    RecordingPacer() = default;
    // Called with each pause, in the pausing thread.
    explicit RecordingPacer(std::function<void(std::chrono::milliseconds)> observer);

    void pause(std::chrono::milliseconds duration) override;

    std::vector<std::chrono::milliseconds> pauses() const;
    std::chrono::milliseconds total() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::chrono::milliseconds> m_pauses;
    std::function<void(std::chrono::milliseconds)> m_observer;
};

}  // namespace gm
