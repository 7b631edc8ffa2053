#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/message_sink.h"

namespace gm {

// Message boxes with an OK button only, owned by the main window once it exists. A
// message from another thread is shown on the UI thread while the caller waits.
class MessageBoxSink final : public MessageSink {
public:
    void showMessage(std::u16string_view text, std::u16string_view caption) override;
    void setOwner(QWidget* owner) { m_owner = owner; }
    // The caption used when a message gives none (the application's name).
    void setDefaultCaption(std::u16string caption) { m_defaultCaption = std::move(caption); }

private:
    void showOnUiThread(const QString& text, const QString& caption);

    QPointer<QWidget> m_owner;
    std::u16string m_defaultCaption;
};

}  // namespace gm
