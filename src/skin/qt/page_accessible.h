#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QPointer>
#include <QWidget>

#include "skin/page_access.h"

namespace gm {

// What a window with drawn controls tells assistive technology: its controls (in reading
// order), and how to click, step, focus them. The window's accessible object lists them
// as its first children, before its real child widgets.
class PageAccessProvider {
public:
    virtual ~PageAccessProvider() = default;
    virtual std::vector<AccessControl> accessControls() = 0;
    // A click on the control, as the mouse makes it.
    virtual void accessActivate(const AccessId& id) = 0;
    // Moves a slider by steps of its own; false when it is none.
    virtual bool accessStep(const AccessId& id, int steps) = 0;
    virtual std::optional<AccessId> accessFocus() const = 0;
    virtual void accessSetFocus(const AccessId& id) = 0;
    // The real child widget of a ChildWindow control, if shown.
    virtual QWidget* accessWidget(const AccessId& id) = 0;
};

// Makes `window`'s accessible object list the provider's controls. Installs the
// accessibility factory of the drawn pages on first use.
void registerPageAccess(QWidget* window, PageAccessProvider* provider);
// Ends that, unless another provider has taken the window over since.
void unregisterPageAccess(QWidget* window, PageAccessProvider* provider);

// Tells assistive technology what changed since the last call: controls that came or
// went (a page switch), names (a function chosen, the language, the profile), states,
// slider values and the focus. Cheap when nothing changed.
class PageAccessNotifier {
public:
    // Where the notices go: to the platform's accessibility (when it is active) unless
    // replaced; an empty function restores that. The offscreen platform has none, so
    // tests look at the notices here.
    using Sink = std::function<void(QAccessibleEvent*)>;
    static void setSink(Sink sink);

    void update(QWidget* window, const std::vector<AccessControl>& controls, std::optional<AccessId> focus);

private:
    std::vector<AccessControl> m_last;
    std::optional<AccessId> m_lastFocus;
    bool m_started = false;
};

// A notice for assistive technology, to the platform's accessibility or to the sink set
// above; whether anyone listens.
void sendAccessEvent(QAccessibleEvent* event);
bool accessEventsListened();

// The child widget of `window` placed exactly at a control's rectangle (the macro page's
// lists and repeat field), visible, or nullptr.
QWidget* childWidgetAt(QWidget* window, const SkinRect& rect);

}  // namespace gm
