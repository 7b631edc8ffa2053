#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace gm {

// A sign of life for a long transfer: once the work has run for longer than the delay
// (two seconds), each update rewrites one line "LABEL: 37% (24064 of 65536 bytes)" on the
// stream, at most every tenth of a second; finish() clears the line. Nothing is shown on
// a stream that is not a terminal, and nothing for work that ends within the delay. No
// timer runs: the line changes only when the work reports progress.
class ProgressMeter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // For stderr: shown only when stderr is a terminal.
    ProgressMeter(std::string label, std::size_t total);
    // For tests: any stream, any clock, shown when enabled.
    ProgressMeter(std::string label, std::size_t total, std::ostream& out, bool enabled, Clock clock,
                  std::chrono::milliseconds delay = std::chrono::seconds(2));
    ~ProgressMeter();
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    void update(std::size_t done);
    void finish();
    bool shown() const { return m_shown; }

private:
    std::string m_label;
    std::size_t m_total;
    std::ostream& m_out;
    bool m_enabled;
    Clock m_clock;
    std::chrono::milliseconds m_delay;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastShown;
    bool m_shown = false;
    bool m_finished = false;
};

}  // namespace gm
