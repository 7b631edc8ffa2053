#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace gm {

// The one way any layer shows a message box text (with an OK button only). The window
// installs a message-box sink; the command line prints on stderr; tests record.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Blocks until the user has acknowledged the message, where there is a user.
    virtual void showMessage(std::u16string_view text, std::u16string_view caption) = 0;
    // A question before something that cannot be undone: true to go on. Where nobody can
    // answer, the question is shown as a message and the answer is yes.
    virtual bool confirm(std::u16string_view text, std::u16string_view caption) {
        showMessage(text, caption);
        return true;
    }
};

// Shows a message through the installed sink (stderr when none is installed).
void showMessage(std::u16string_view text, std::u16string_view caption = {});
// Asks the installed sink's question (see MessageSink::confirm).
bool confirm(std::u16string_view text, std::u16string_view caption = {});
// Installs a sink; nullptr restores the stderr sink. The sink must outlive its use.
void setMessageSink(MessageSink* sink);
MessageSink& messageSink();

// One line per message on stderr, in UTF-8.
class StderrMessageSink final : public MessageSink {
public:
    void showMessage(std::u16string_view text, std::u16string_view caption) override;
};

// Keeps every message, for tests. Safe to use from several threads.
class RecordingMessageSink final : public MessageSink {
public:
    void showMessage(std::u16string_view text, std::u16string_view caption) override;
    // Kept with the messages; answered with setAnswer's answer (yes at first).
    bool confirm(std::u16string_view text, std::u16string_view caption) override;
    std::vector<std::u16string> messages() const;
    // The captions the messages came with, in the same order.
    std::vector<std::u16string> captions() const;
    void clear();
    void setAnswer(bool yes);

private:
    mutable std::mutex m_mutex;
    std::vector<std::u16string> m_messages;
    std::vector<std::u16string> m_captions;
    bool m_answer = true;
};

// Installs a sink for the lifetime of the object and restores the previous one after.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink& sink);
    ~ScopedMessageSink();
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink* m_previous;
};

}  // namespace gm
