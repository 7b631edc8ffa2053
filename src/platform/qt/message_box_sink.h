#pragma once

#include <functional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "platform/message_sink.h"

namespace gm {

// Message boxes with an OK button only, owned by the main window once it exists. A
// message from another thread is shown on the UI thread while the caller waits.
// The width a message box needs for its caption to show whole in the title bar.
int captionWidth(const QString& caption, const QFont& font);

class MessageBoxSink final : public MessageSink {
public:
    void showMessage(std::u16string_view text, std::u16string_view caption) override;
    // OK and Cancel, in the interface language; true for OK.
    bool confirm(std::u16string_view text, std::u16string_view caption) override;
    void setOwner(QWidget* owner) { m_owner = owner; }
    // The caption used when a message gives none (the application's name).
    void setDefaultCaption(std::u16string caption) { m_defaultCaption = std::move(caption); }
    // The same, asked for each box: it follows the interface language.
    void setCaptionSource(std::function<std::u16string()> source) { m_captionSource = std::move(source); }
    // Whether the interface is English (the buttons of a question); Chinese without it.
    void setEnglishSource(std::function<bool()> source) { m_english = std::move(source); }

private:
    bool showOnUiThread(const QString& text, const QString& caption, bool question);
    bool show(std::u16string_view text, std::u16string_view caption, bool question);

    QPointer<QWidget> m_owner;
    std::u16string m_defaultCaption;
    std::function<std::u16string()> m_captionSource;
    std::function<bool()> m_english;
};

}  // namespace gm
