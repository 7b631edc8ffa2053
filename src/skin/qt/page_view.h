#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include <QFont>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>

class QPainter;
class QWidget;

namespace gm {

class FileChooser;
class PictureCache;
class Session;
struct MainLayouts;
struct WindowRegions;

// What the main window offers the object that paints its page area and answers the
// mouse there. Every call runs on the UI thread.
class PageHost {
public:
    virtual ~PageHost() = default;

    // Redraw requests (the window paints them at the next turn of the event loop);
    // repaintNow() paints what is pending at once.
    virtual void requestRedraw(const QRegion& region) = 0;
    virtual void requestFullRedraw() = 0;
    virtual void repaintNow() = 0;

    // The window's shape and redraw regions, and the size every paint covers.
    virtual const WindowRegions& regions() const = 0;
    virtual QSize paintSize() const = 0;

    // Starts moving the window as if its caption were dragged from that global point.
    virtual void startWindowDrag(QPoint globalPos) = 0;
    virtual void minimizeWindow() = 0;
    // Minimise, then hide to the notification area (minimise only without a tray).
    virtual void closeToTray() = 0;
    // Minimise, hide, then the window's close handling: CloseSequence.
    virtual void exitProgram() = 0;
    // A message box owned by the main window, OK only.
    virtual void showMessage(std::u16string_view text) = 0;

    // The window itself: the owner of popups, and its screen position.
    virtual QWidget* window() = 0;
    virtual Session& session() = 0;
    virtual const MainLayouts& layouts() const = 0;
    virtual PictureCache& pictures() = 0;
    virtual const std::filesystem::path& skinFolder() const = 0;
    // The interface font of the current language (10-point "微软雅黑").
    virtual const QFont& interfaceFont() const = 0;
    // The open and save dialogs (import and export of the configuration).
    virtual FileChooser& fileChooser() = 0;
    // The window's part of one step of the session's language switch
    // (LanguageSwitchStep): lighting-mode names, layouts, macro page, context menus, title.
    virtual void languageSwitchStep(int /*step*/) {}
    // Runs the recoil-control dialog modally (the macro page's recoil entry).
    virtual void openRecoilDialog() {}
    // The pointer in client coordinates while it is over the window itself (not over a
    // popup or another window); nothing otherwise.
    virtual std::optional<QPoint> pointerInPage() { return std::nullopt; }
    // The window's top-left corner on the screen as the last mouse event showed it, when
    // known: popups open from the window's real position, whatever the window system
    // has told the toolkit so far.
    virtual std::optional<QPoint> screenOrigin() const { return std::nullopt; }
};

// The page area of the main window: painting and the mouse. The window hands every
// paint and every mouse event of its client area to one such object.
class PageView {
public:
    virtual ~PageView() = default;

    // Composes the current page and copies it to the window, at least inside dirty.
    virtual void paint(QPainter& painter, const QRegion& dirty) = 0;
    virtual void mouseMove(QPoint pos, Qt::MouseButtons buttons) = 0;
    virtual void mousePress(QPoint pos, QPoint globalPos, Qt::MouseButton button,
                            Qt::MouseButtons buttons) = 0;
    virtual void mouseRelease(QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) = 0;
    virtual void mouseLeave() = 0;

    // 0 main, 1 advanced, 2 macro, 3 lighting.
    virtual std::uint8_t currentPage() const = 0;
    // Layouts or the language changed: forget hover state, cached texts and so on.
    virtual void layoutsChanged() {}
    // The window is about to end: close popups, stop page workers.
    virtual void shutDown() {}
    // Hover follows the pointer's real position, without a move (a popup closed, the
    // window was shown, restored or raised).
    virtual void followPointer() {}
    // Closes the open popups (Escape, the window losing the focus).
    virtual void dismissPopups() {}
    // The mouse wheel at a point; angleDelta in eighths of a degree (120 a notch).
    virtual void wheel(QPoint pos, int angleDelta) {
        (void)pos;
        (void)angleDelta;
    }
    // A key for the page (the keyboard focus among its drawn controls); true when used.
    virtual bool keyPress(int key, Qt::KeyboardModifiers modifiers) {
        (void)key;
        (void)modifiers;
        return false;
    }
    // Tab (next) or Shift+Tab moves the keyboard focus; true when the page took it.
    virtual bool focusNext(bool next) {
        (void)next;
        return false;
    }
    // The tooltip of a point, empty for none.
    virtual QString tooltipAt(QPoint pos) {
        (void)pos;
        return {};
    }
};

}  // namespace gm
