/*
 * Draws an in-place percentage line for a transfer. It holds back until a delay has passed since
 * construction, then redraws at most every 100 ms. update() is the only method that writes
 * progress; finish(), which the destructor also runs, erases the line once, and only if something
 * was shown.
 */
#include "platform/progress_meter.h"

#include <iostream>
#include <unistd.h>

namespace gm {

ProgressMeter::ProgressMeter(std::string label, std::size_t total)
    : ProgressMeter(std::move(label), total, std::cerr, ::isatty(2) == 1,
                    [] { return std::chrono::steady_clock::now(); }) {}

ProgressMeter::ProgressMeter(std::string label, std::size_t total, std::ostream& out, bool enabled,
                             Clock clock, std::chrono::milliseconds delay)
    : m_label(std::move(label)),
      m_total(total),
      m_out(out),
      m_enabled(enabled),
      m_clock(std::move(clock)),
      m_delay(delay),
      m_start(m_clock()) {}

ProgressMeter::~ProgressMeter() {
    finish();
}

void ProgressMeter::update(std::size_t done) {
    if (!m_enabled || m_finished) {
        return;
    }
    const auto now = m_clock();
    if (now - m_start <= m_delay) {
        return;
    }
    // The throttle is skipped once done reaches the total, so the final 100% is written even right
    // after another redraw.
    if (m_shown && now - m_lastShown < std::chrono::milliseconds(100) && done < m_total) {
        return;
    }
    // For example, 1000 of 3000 gives 100000 / 3000 = 33; a total of zero counts as complete.
    const std::size_t percent = m_total == 0 ? 100 : (done >= m_total ? 100 : done * 100 / m_total);
    m_out << "\r" << m_label << ": " << percent << "% (" << done << " of " << m_total << " bytes)"
          << std::flush;
    m_shown = true;
    m_lastShown = now;
}

void ProgressMeter::finish() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_shown) {
        m_out << "\r\033[K" << std::flush;  // the line goes, the output that follows stays clean
    }
}

}  // namespace gm
