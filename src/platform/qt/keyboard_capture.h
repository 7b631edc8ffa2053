#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/key_capture_control.h"
#include "platform/key_message.h"
#include "platform/key_message_translator.h"

class QKeyEvent;

namespace gm {

// A capture of the whole keyboard for one window (the key dialog, the main window while
// recording). While it runs the window holds the keyboard grab (on X11 every key of the
// display comes to it and reaches no other program, Alt+Tab and the logo keys included),
// and every key event of the program becomes a key message for the handler instead of
// reaching any widget. The grab is given back whenever the capture ends, whatever ends
// it: stopCapture(), the window hidden, minimised or destroyed, or the capture object
// itself going away; after a release the X connection is flushed, so that the server
// lets go at once and not with the next event. On X11 the capture also asks the server
// to report auto-repeat detectably: a key held down arrives as repeated presses of a
// key already down, never as a release and a new press.
//
// Captures nest: the one started last receives the keys and holds the grab; when it
// ends the one below takes the grab again.
class KeyboardCapture final : public QObject, public KeyCaptureControl {
    Q_OBJECT
public:
    using KeyHandler = std::function<void(const KeyMessage&)>;
    // Called after the capture ended because its window went away (hidden, minimised,
    // destroyed); not called for stopCapture().
    using LostHandler = std::function<void()>;

    KeyboardCapture(QWidget* target, KeyHandler onKey, LostHandler onLost = {});
    ~KeyboardCapture() override;
    KeyboardCapture(const KeyboardCapture&) = delete;
    KeyboardCapture& operator=(const KeyboardCapture&) = delete;

    void startCapture() override;
    void stopCapture() override;
    bool isCapturing() const override { return m_active; }
    // The window is the toolkit's keyboard grabber now.
    bool holdsGrab() const;
    QWidget* target() const { return m_target; }

    // Whether a capture gets only the keys that reach the program's own windows (no
    // display-wide grab: Wayland, and anything but X11).
    static bool windowKeysOnly();

    // The virtual key the toolkit's key code stands for, when an event carries no keysym.
    static std::uint8_t virtualKeyFromQtKey(int key);
    static RawKeyEvent rawKeyEvent(const QKeyEvent& event);
    // While a capture runs on X11: the server reports a held key as repeated presses and
    // one release when it goes up (none of the release/press pairs of auto-repeat).
    static bool serverReportsRepeats();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isTop() const;
    void grab();
    void release();
    void scheduleRetry();
    void lose();

    QPointer<QWidget> m_target;
    KeyHandler m_onKey;
    LostHandler m_onLost;
    KeyMessageTranslator m_translator;
    bool m_active = false;
    bool m_serverGrabbed = false;
    int m_retries = 0;
};

}  // namespace gm
