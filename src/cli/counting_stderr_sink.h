#pragma once

#include <iostream>

#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm::cli {

// Prints every message on stderr (through std::cerr, so that it gets gmousectl's prefix and
// joins the JSON error) and remembers that one was shown, so that a command can end with
// exit status 1 when its operation reported a failure.
class CountingStderrSink final : public MessageSink {
public:
    void showMessage(std::u16string_view text, std::u16string_view /*caption*/) override {
        ++m_count;
        std::cerr << toUtf8(text) << std::endl;
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

}  // namespace gm::cli
