/*
 * A pending flag kept under the mutex holds a notice given before wait() starts, and several
 * notices fold into one wake.
 */
#include "app/work_signal.h"

namespace gm {

void WorkSignal::notify() {
    {
        std::lock_guard lock(m_mutex);
        m_pending = true;
    }
    m_changed.notify_one();
}

void WorkSignal::wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pending; });
    m_pending = false;
}

}  // namespace gm
