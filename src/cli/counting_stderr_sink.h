#pragma once

#include "platform/message_sink.h"

namespace gm::cli {

// Prints every message on stderr and remembers that one was shown, so that a command can
// end with exit status 1 when its operation reported a failure.
class CountingStderrSink final : public MessageSink {
public:
    void showMessage(std::u16string_view text, std::u16string_view caption) override {
        ++m_count;
        m_stderr.showMessage(text, caption);
    }
    int count() const { return m_count; }

private:
    StderrMessageSink m_stderr;
    int m_count = 0;
};

}  // namespace gm::cli
