#pragma once

#include <functional>
#include <memory>

#include <QPoint>
#include <QSize>

namespace gm {

class PageController;
class PageHost;

// The popups the main window's pages open: the warning about the primary click, the
// button-function menu with its submenus, and the lighting-mode menu. Positions are in
// the window's coordinates (each popup is a popup of the window); sizes are the
// opener's (each popup cuts them to its rows).
class PagePopups {
public:
    virtual ~PagePopups() = default;
    // Shows the warning box modally; true unless it was cancelled.
    virtual bool confirmPrimaryClickChange() = 0;
    virtual void openAssignmentMenu(QPoint inWindow, QSize size) = 0;
    virtual void openLightingModeMenu(QPoint inWindow, QSize size) = 0;
    // Closes the open popup with every level opened from it.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

// Makes the popups of a page view; the popup library (src/dialogs/qt) provides one.
using PagePopupsFactory =
    std::function<std::unique_ptr<PagePopups>(PageHost& host, PageController& controller)>;

}  // namespace gm
