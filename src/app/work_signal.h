#pragma once

#include <condition_variable>
#include <mutex>

namespace gm {

// Wakes a worker when there is something for it to do. A notice given while the worker
// is busy is kept for its next wait, so that nothing set between its last look at the
// work and the wait is missed; notices given meanwhile fold into one.
class WorkSignal {
public:
    // Safe from any thread.
    void notify();
    // Blocks until a notice has been given since the last wait returned.
    void wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_pending = false;
};

}  // namespace gm
