/*
 * Runs a stack of keyboard captures. The capture started last holds the widget's keyboard grab
 * and, on X11, a server grab; an application-wide event filter turns every key event into a key
 * message for its handler. startCapture() pushes a capture, installs the filter and grabs;
 * stopCapture() pops it, releases the grab and hands it to the capture below if this one was on
 * top. A server grab that fails is retried on a timer, and again when the window shows or
 * activates. A shared counter switches XKB detectable auto-repeat on for the first capture and
 * restores it after the last.
 */
#include "platform/qt/keyboard_capture.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#if defined(GMOUSE_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif
#if defined(GMOUSE_HAVE_XCB_XKB)
#include <cstdlib>
// The XKB header names a field "explicit", a keyword in C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#endif

namespace gm {

namespace {

// A grab fails while the window is not yet mapped or while another program holds the
// keyboard for a moment (a window manager's switcher): it is asked again a few times,
// only while the capture runs.
constexpr int kGrabRetryMs = 40;
// With 40 ms between tries, 50 retries give about two seconds before the capture stops asking.
constexpr int kGrabRetries = 50;

// The running captures in start order; the back one is the top, the only one that grabs and
// handles keys.
std::vector<KeyboardCapture*>& activeCaptures() {
    static std::vector<KeyboardCapture*> captures;
    return captures;
}

bool onXcb() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

#if !defined(GMOUSE_HAVE_XCB)
// Declared empty without the XCB headers so that the displayConnection() signature still compiles;
// it then always returns null.
struct xcb_connection_t;
#endif

xcb_connection_t* displayConnection();

void flushDisplayConnection() {
#if defined(GMOUSE_HAVE_XCB)
    if (xcb_connection_t* connection = displayConnection()) {
        xcb_flush(connection);
    }
#endif
}

// Null without XCB, without an application object, or when the platform offers no X11 native
// interface.
xcb_connection_t* displayConnection() {
#if defined(GMOUSE_HAVE_XCB)
    if (auto* x11 = qGuiApp != nullptr
                        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr) {
        return x11->connection();
    }
#endif
    return nullptr;
}

// Detectable auto-repeat of the program's X connection, while at least one capture runs.
// With it the server reports a held key as presses only and one release when the key
// really goes up; without it, as release/press pairs that the toolkit tells from real
// ones only by looking for the next press in its queue, which a busy machine may not
// have filled yet. The setting the connection had before comes back when the last
// capture ends.
struct DetectableAutoRepeat {
    // How many captures are running; only the change from 0 to 1 and from 1 to 0 touches the
    // server.
    int users = 0;
    bool changed = false;   // we switched it on and must switch it off again
    bool active = false;    // the server confirmed it for this connection
};

DetectableAutoRepeat& detectableAutoRepeat() {
    static DetectableAutoRepeat state;
    return state;
}

#if defined(GMOUSE_HAVE_XCB_XKB)
// Asks for the flag (or only reads it with change false); the flags the server now has
// for the connection, or nothing when XKB does not answer.
std::optional<bool> perClientDetectableAutoRepeat(xcb_connection_t* connection, bool change, bool on) {
    constexpr std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // XKB requests need the extension set up on the connection first. This reply, like the flags
    // reply, is allocated by XCB and released with free().
    xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr);
    const bool supported = use != nullptr && use->supported != 0;
    std::free(use);
    if (!supported) {
        return std::nullopt;
    }
    // The third argument picks the flags to change (none for a plain read) and the fourth gives
    // their new values; the reply reports the flags that result.
    xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(
        connection,
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, change ? flag : 0,
                                 on ? flag : 0, 0, 0, 0),
        nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    std::optional<bool> result;
    // A server that does not list the flag as supported yields no answer, the same as a missing
    // reply.
    if ((reply->supported & flag) != 0) {
        result = (reply->value & flag) != 0;
    }
    std::free(reply);
    return result;
}
#endif

void beginDetectableAutoRepeat() {
    DetectableAutoRepeat& state = detectableAutoRepeat();
    // Only the first user goes to the server. The count still rises off X11, so that each end has
    // a begin to match.
    if (state.users++ > 0 || !onXcb()) {
        return;
    }
#if defined(GMOUSE_HAVE_XCB_XKB)
    if (xcb_connection_t* connection = displayConnection()) {
        const std::optional<bool> before = perClientDetectableAutoRepeat(connection, false, false);
        if (!before) {
            return;
        }
        // If the flag was already on before the first capture, it is used but not marked changed,
        // so the end leaves it on.
        if (*before) {
            state.active = true;
            return;
        }
        const std::optional<bool> now = perClientDetectableAutoRepeat(connection, true, true);
        // A refused or unanswered switch leaves active false, and serverReportsRepeats() then
        // reports false.
        state.active = now.value_or(false);
        state.changed = state.active;
    }
#endif
}

void endDetectableAutoRepeat() {
    DetectableAutoRepeat& state = detectableAutoRepeat();
    // An end with no running user does nothing, and only the last user's end restores the setting.
    if (state.users == 0 || --state.users > 0) {
        return;
    }
#if defined(GMOUSE_HAVE_XCB_XKB)
    // The flag is switched off only when this code switched it on.
    if (state.changed) {
        if (xcb_connection_t* connection = displayConnection()) {
            perClientDetectableAutoRepeat(connection, true, false);
        }
    }
#endif
    state.changed = false;
    state.active = false;
}

}  // namespace

bool KeyboardCapture::serverReportsRepeats() {
    return detectableAutoRepeat().active;
}

KeyboardCapture::KeyboardCapture(QWidget* target, KeyHandler onKey, LostHandler onLost)
    : m_target(target), m_onKey(std::move(onKey)), m_onLost(std::move(onLost)) {
    if (m_target) {
        m_target->installEventFilter(this);
        // A target destroyed during a capture ends it as a loss, so the loss handler hears of it.
        connect(m_target, &QObject::destroyed, this, [this] {
            if (m_active) {
                lose();
            }
        });
    }
}

KeyboardCapture::~KeyboardCapture() {
    // Cleared first so that ending the capture while this object goes away never calls the loss
    // handler.
    m_onLost = nullptr;
    stopCapture();
}

void KeyboardCapture::startCapture() {
    if (m_active || !m_target) {
        return;
    }
    // Set before grab(), which checks it. The translator is reset so that nothing an earlier
    // capture left in it carries over.
    m_active = true;
    m_translator.reset();
    activeCaptures().push_back(this);
    if (QCoreApplication::instance() != nullptr) {
        // An application filter sees the events of every object, so keys aimed at any widget reach
        // eventFilter().
        QCoreApplication::instance()->installEventFilter(this);
    }
    m_retries = 0;
    beginDetectableAutoRepeat();
    grab();
}

void KeyboardCapture::stopCapture() {
    if (!m_active) {
        return;
    }
    // Read before this capture leaves the stack, because only a capture that held the grab hands
    // it on.
    const bool wasTop = isTop();
    m_active = false;
    auto& captures = activeCaptures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    release();
    endDetectableAutoRepeat();
    if (wasTop && !captures.empty()) {
        // The capture below starts with a fresh set of retries.
        captures.back()->m_retries = 0;
        captures.back()->grab();
    }
}

bool KeyboardCapture::holdsGrab() const {
    return m_target && QWidget::keyboardGrabber() == m_target.data();
}

bool KeyboardCapture::isTop() const {
    const auto& captures = activeCaptures();
    return !captures.empty() && captures.back() == this;
}

void KeyboardCapture::grab() {
    // Only the top capture grabs, so nested captures never compete for the keyboard.
    if (!m_active || !m_target || !isTop()) {
        return;
    }
    // The toolkit grab sends the program's own key events to the target; the server grab below
    // also takes the other keys of the display.
    m_target->grabKeyboard();
    m_serverGrabbed = false;
    if (!onXcb()) {
        return;  // no display-wide grab elsewhere: the keys that reach our windows
    }
    QWindow* window = m_target->window()->windowHandle();
    // A window that is not yet exposed cannot be grabbed; that case falls through to the retry
    // timer.
    if (window != nullptr && window->isExposed()) {
        m_serverGrabbed = window->setKeyboardGrabEnabled(true);
    }
    if (!m_serverGrabbed) {
        scheduleRetry();
    }
}

void KeyboardCapture::scheduleRetry() {
    if (m_retries >= kGrabRetries) {
        return;
    }
    ++m_retries;
    // The timer is bound to this object, so it cannot fire after the capture is deleted; the
    // checks skip a retry that is no longer needed.
    QTimer::singleShot(kGrabRetryMs, this, [this] {
        if (m_active && !m_serverGrabbed && isTop()) {
            grab();
        }
    });
}

void KeyboardCapture::release() {
    // The keyboard is released only while the target is still the grabber, so a grab taken since
    // by another widget is left alone.
    if (m_target && QWidget::keyboardGrabber() == m_target.data()) {
        m_target->releaseKeyboard();
    }
    if (m_serverGrabbed && m_target && onXcb()) {
        if (QWindow* window = m_target->window()->windowHandle()) {
            window->setKeyboardGrabEnabled(false);
        }
    }
    m_serverGrabbed = false;
    flushDisplayConnection();
}

// Runs when the window goes away. stopCapture() runs first, so the handler sees the capture
// already ended.
void KeyboardCapture::lose() {
    stopCapture();
    if (m_onLost) {
        m_onLost();
    }
}

bool KeyboardCapture::windowKeysOnly() {
    return !onXcb();
}

RawKeyEvent KeyboardCapture::rawKeyEvent(const QKeyEvent& event) {
    RawKeyEvent raw;
    raw.press = event.type() == QEvent::KeyPress;
    raw.autoRepeat = event.isAutoRepeat();
    // On X11 the native virtual key is the keysym and the native scan code is the keycode; the
    // toolkit key gives a fallback.
    raw.keysym = event.nativeVirtualKey();
    raw.keycode = event.nativeScanCode();
    raw.fallbackVirtualKey = virtualKeyFromQtKey(event.key());
    return raw;
}

// Called for the target through its own filter and, while capturing, for every object through the
// application filter.
bool KeyboardCapture::eventFilter(QObject* watched, QEvent* event) {
    if (!m_active) {
        return false;
    }
    const QEvent::Type type = event->type();
    // Events on the target end the capture when it is hidden or minimised. When it shows or
    // activates while no server grab is held, grabbing restarts with fresh retries.
    if (watched == m_target.data()) {
        if (type == QEvent::Hide) {
            lose();
            return false;
        }
        if (type == QEvent::WindowStateChange && m_target->isMinimized()) {
            lose();
            return false;
        }
        if ((type == QEvent::WindowActivate || type == QEvent::Show) && !m_serverGrabbed) {
            m_retries = 0;
            grab();
        }
    }
    // Captures below the top let every event pass.
    if (!isTop()) {
        return false;
    }
    switch (type) {
    case QEvent::ShortcutOverride:
        event->accept();  // no shortcut of the program acts on a captured key
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto message = m_translator.translate(rawKeyEvent(*static_cast<QKeyEvent*>(event)));
        if (message && m_onKey) {
            m_onKey(*message);
        }
        // The key event is consumed even when the translator gives no message, so no widget ever
        // sees a captured key.
        return true;
    }
    default:
        return false;
    }
}

// Letters and digits keep the toolkit's code, which for them equals the code of the upper-case
// character (Qt::Key_A is 65). F1 gives 112 and F5 gives 116, and any key not listed gives 0.
std::uint8_t KeyboardCapture::virtualKeyFromQtKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint8_t>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint8_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<std::uint8_t>(112 + (key - Qt::Key_F1));
    }
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Help: return 47;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Shift: return 160;
    case Qt::Key_Control: return 162;
    case Qt::Key_Alt: return 164;
    case Qt::Key_AltGr: return 165;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
    }
}

}  // namespace gm
