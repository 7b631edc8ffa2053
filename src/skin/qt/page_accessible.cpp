/*
 * Exposes the page window's painted controls to Qt accessibility. registerPageAccess puts a window
 * and its provider in a process-wide map and installs a factory, so Qt's query for that window
 * yields a PageWindowAccessible. Its children are the provider's drawn controls first, then the
 * window's shown child widgets. Each drawn control is a PageControlAccessible that holds only the
 * window and an id and asks the provider for the control anew on every query, so it turns invalid
 * once the control is no longer listed. PageAccessNotifier compares each control list with the one
 * before and sends creation, removal, name, state, value, reorder and focus events, either to a
 * replaceable sink or to Qt.
 */
#include "skin/qt/page_accessible.h"

#include <algorithm>
#include <cstdlib>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWindow>

namespace gm {

namespace {

// The length is passed explicitly, so the text needs no terminating null.
QString qstr(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A function-local static map from window to provider. A window without an entry gets no page
// object from the factory, and every lookup on it finds nothing drawn.
std::map<QWidget*, PageAccessProvider*>& registry() {
    static std::map<QWidget*, PageAccessProvider*> providers;
    return providers;
}

// The const_cast only adapts the key type for the lookup. An unregistered window gives null, which
// callers treat as having no drawn controls.
PageAccessProvider* providerOf(const QWidget* window) {
    const auto it = registry().find(const_cast<QWidget*>(window));
    return it != registry().end() ? it->second : nullptr;
}

// A value that the switch does not cover falls back to Button.
QAccessible::Role roleOf(AccessRole role) {
    switch (role) {
    case AccessRole::PageTab: return QAccessible::PageTab;
    case AccessRole::PushButton: return QAccessible::Button;
    case AccessRole::RadioButton: return QAccessible::RadioButton;
    case AccessRole::CheckBox: return QAccessible::CheckBox;
    case AccessRole::Slider: return QAccessible::Slider;
    case AccessRole::ComboBox: return QAccessible::ComboBox;
    case AccessRole::List: return QAccessible::List;
    case AccessRole::TextField: return QAccessible::EditableText;
    case AccessRole::Text: return QAccessible::StaticText;
    }
    return QAccessible::Button;
}

// Turns window coordinates into screen coordinates by adding the window's global origin. For
// example, a window at (100,50) and a rect with left 10, top 20 and size 30×15 give
// QRect(110,70,30,15).
QRect globalRect(const QWidget* window, const SkinRect& rect) {
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    return {origin.x() + rect.left, origin.y() + rect.top, rect.width(), rect.height()};
}

// The real child widgets the window's accessible object lists: shown ones only (the
// macro page's lists exist, hidden, while other pages are shown).
QList<QWidget*> shownChildren(const QWidget* window) {
    QList<QWidget*> shown;
    // Only direct children that are not top-level windows themselves. isVisibleTo ignores whether
    // the window itself is shown, so the list is the same for a hidden window.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisibleTo(window)) {
            shown.push_back(child);
        }
    }
    return shown;
}

class PageControlAccessible;

// The window: its drawn controls, then its shown child widgets.
class PageWindowAccessible final : public QAccessibleWidget {
public:
    // The window is reported with the Dialog role.
    explicit PageWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Dialog) {}
    // Removes the interfaces that childFor registered for the drawn controls.
    ~PageWindowAccessible() override {
        for (const auto& [key, id] : m_children) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // Asks the provider on every call and drops ChildWindow controls, because those are real
    // widgets that shownChildren lists. The result is empty when the window is not registered.
    std::vector<AccessControl> drawn() const {
        std::vector<AccessControl> controls;
        if (PageAccessProvider* provider = providerOf(widget())) {
            for (AccessControl& c : provider->accessControls()) {
                if (c.id.layout != AccessLayout::ChildWindow) {
                    controls.push_back(std::move(c));
                }
            }
        }
        return controls;
    }

    QAccessibleInterface* childFor(const AccessId& id);

    // Must agree with child() and indexOfChild(): drawn controls first, then shown widgets. Both
    // lists are rebuilt on each call, so indices shift when the page changes between calls.
    int childCount() const override {
        return static_cast<int>(drawn().size()) + static_cast<int>(shownChildren(widget()).size());
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0) {
            return nullptr;
        }
        const std::vector<AccessControl> controls = drawn();
        if (index < static_cast<int>(controls.size())) {
            // The const_cast is needed because childFor may create and register an interface,
            // which changes m_children.
            return const_cast<PageWindowAccessible*>(this)->childFor(controls[static_cast<std::size_t>(index)].id);
        }
        const QList<QWidget*> children = shownChildren(widget());
        // Indices past the drawn controls select shown widgets. For example, with 3 drawn
        // controls, index 4 gives k = 1, the second shown widget.
        const qsizetype k = index - static_cast<qsizetype>(controls.size());
        return k < children.size() ? QAccessible::queryAccessibleInterface(children.at(k)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override;
    // Drawn controls are tested before child widgets, so a drawn control wins where the two
    // overlap. x and y are screen coordinates.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (const AccessControl& c : drawn()) {
            if (globalRect(widget(), c.rect).contains(x, y)) {
                return const_cast<PageWindowAccessible*>(this)->childFor(c.id);
            }
        }
        for (QWidget* child : shownChildren(widget())) {
            if (QRect(child->mapToGlobal(QPoint(0, 0)), child->size()).contains(x, y)) {
                return QAccessible::queryAccessibleInterface(child);
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (PageAccessProvider* provider = providerOf(widget())) {
            // A drawn focus is reported only while the window itself holds Qt's focus. When a
            // child widget has the focus, the base class answers.
            if (const auto focus = provider->accessFocus(); focus && focus->layout != AccessLayout::ChildWindow &&
                                                            QApplication::focusWidget() == widget()) {
                return const_cast<PageWindowAccessible*>(this)->childFor(*focus);
            }
        }
        return QAccessibleWidget::focusChild();
    }
    QString text(QAccessible::Text t) const override {
        // Falls back to the window title when no accessible name is set.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return widget()->windowTitle();
        }
        return QAccessibleWidget::text(t);
    }

private:
    // Keeps one Qt id per control id, so a control keeps the same interface across queries.
    // Entries are not removed when a control disappears.
    std::map<AccessId, QAccessible::Id> m_children;
};

// One drawn control of the window.
class PageControlAccessible final : public QAccessibleInterface,
                                    public QAccessibleActionInterface,
                                    public QAccessibleValueInterface {
public:
    // The QPointer becomes null when the window is destroyed. From then on, every query answers
    // empty or invalid.
    PageControlAccessible(QWidget* window, AccessId id) : m_window(window), m_id(id) {}

    const AccessId& id() const { return m_id; }

    // A linear search through a fresh list. It gives nullopt when the window is gone, is
    // unregistered or no longer lists the id. Unlike drawn(), it does not skip ChildWindow
    // controls.
    std::optional<AccessControl> control() const {
        PageAccessProvider* provider = m_window ? providerOf(m_window) : nullptr;
        if (provider == nullptr) {
            return std::nullopt;
        }
        for (AccessControl& c : provider->accessControls()) {
            if (c.id == m_id) {
                return std::move(c);
            }
        }
        return std::nullopt;
    }

    // Validity follows the provider's current list, so the registered interface stays alive but
    // reports invalid after its control leaves.
    bool isValid() const override { return control().has_value(); }
    // No QObject backs a drawn control.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_window ? m_window->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_window ? QAccessible::queryAccessibleInterface(m_window.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const std::optional<AccessControl> c = control();
        if (!c) {
            return {};
        }
        switch (t) {
        case QAccessible::Name: return qstr(c->name);
        // Only sliders have a value text.
        case QAccessible::Value: return c->slider ? QString::number(c->slider->value) : QString();
        case QAccessible::Description: return qstr(c->description);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const std::optional<AccessControl> c = control();
        return c && m_window ? globalRect(m_window, c->rect) : QRect();
    }
    QAccessible::Role role() const override {
        const std::optional<AccessControl> c = control();
        return c ? roleOf(c->role) : QAccessible::NoRole;
    }
    // A missing control or window gives a state with only invalid set. Being invisible and
    // offscreen follow the window's visibility.
    QAccessible::State state() const override {
        QAccessible::State s;
        const std::optional<AccessControl> c = control();
        if (!c || !m_window) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_window->isVisible();
        s.offscreen = s.invisible;
        s.disabled = c->disabled;
        s.focusable = !c->disabled;
        PageAccessProvider* provider = providerOf(m_window);
        s.focused = provider != nullptr && provider->accessFocus() == m_id;
        // Tabs report checked as selected, other checkable controls as checked, which matches how
        // the notifier reports their changes.
        if (c->role == AccessRole::PageTab) {
            s.selectable = true;
            s.selected = c->checked;
        } else if (c->checkable) {
            s.checkable = true;
            s.checked = c->checked;
        }
        s.hasPopup = c->opensPopup;
        return s;
    }

    // The value interface is offered only to sliders, so buttons and tabs show no value.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        if (type == QAccessible::ValueInterface) {
            const std::optional<AccessControl> c = control();
            if (c && c->slider) {
                return static_cast<QAccessibleValueInterface*>(this);
            }
        }
        return nullptr;
    }

    // Actions: the click of the mouse, the slider's steps, the focus.
    QStringList actionNames() const override {
        // Disabled or missing controls offer no actions at all, which makes doAction do nothing on
        // them.
        const std::optional<AccessControl> c = control();
        if (!c || c->disabled) {
            return {};
        }
        QStringList names;
        if (c->slider) {
            names << increaseAction() << decreaseAction();
        } else if (c->role == AccessRole::CheckBox) {
            names << toggleAction();
        } else if (c->role == AccessRole::ComboBox) {
            names << showMenuAction();
        } else {
            names << pressAction();
        }
        names << setFocusAction();
        return names;
    }
    void doAction(const QString& name) override {
        PageAccessProvider* provider = m_window ? providerOf(m_window) : nullptr;
        // A name is accepted only if it is among the actions offered right now.
        if (provider == nullptr || !actionNames().contains(name)) {
            return;
        }
        if (name == increaseAction() || name == decreaseAction()) {
            provider->accessStep(m_id, name == increaseAction() ? 1 : -1);
        } else if (name == setFocusAction()) {
            provider->accessSetFocus(m_id);
        } else {
            // Press, toggle and show-menu all go to accessActivate, the same path as a mouse
            // click.
            provider->accessActivate(m_id);
        }
    }
    // Space is bound only to the click-like actions. Slider steps and the focus action have no
    // binding.
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction() || name == toggleAction() || name == showMenuAction()) {
            return {QStringLiteral("Space")};
        }
        return {};
    }

    // A slider's value.
    QVariant currentValue() const override {
        const std::optional<AccessControl> c = control();
        return c && c->slider ? QVariant(c->slider->value) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        PageAccessProvider* provider = m_window ? providerOf(m_window) : nullptr;
        if (provider == nullptr) {
            return;
        }
        // A value that is not a number converts to 0.
        const int target = value.toInt();
        // Steps until the nearest value the slider takes (its steps need not be even).
        for (int guard = 0; guard < 400; ++guard) {
            const std::optional<AccessControl> before = control();
            if (!before || !before->slider || before->slider->value == target) {
                return;
            }
            const int direction = target > before->slider->value ? 1 : -1;
            provider->accessStep(m_id, direction);
            const std::optional<AccessControl> after = control();
            if (!after || !after->slider || after->slider->value == before->slider->value) {
                return;
            }
            if (std::abs(after->slider->value - target) > std::abs(before->slider->value - target)) {
                provider->accessStep(m_id, -direction);
                return;
            }
        }
    }
    QVariant maximumValue() const override {
        const std::optional<AccessControl> c = control();
        return c && c->slider ? QVariant(c->slider->maximum) : QVariant();
    }
    QVariant minimumValue() const override {
        const std::optional<AccessControl> c = control();
        return c && c->slider ? QVariant(c->slider->minimum) : QVariant();
    }
    QVariant minimumStepSize() const override {
        const std::optional<AccessControl> c = control();
        // At least 1 is reported, even if the slider's step is 0 or negative.
        return c && c->slider ? QVariant(std::max(c->slider->step, 1)) : QVariant();
    }

private:
    QPointer<QWidget> m_window;
    AccessId m_id;
};

// Reuses the interface Qt still holds for this id. Otherwise it makes and registers a new one,
// replacing the stored id. Qt owns registered interfaces.
QAccessibleInterface* PageWindowAccessible::childFor(const AccessId& id) {
    if (const auto it = m_children.find(id); it != m_children.end()) {
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(it->second)) {
            return known;
        }
    }
    auto* created = new PageControlAccessible(widget(), id);
    m_children[id] = QAccessible::registerAccessibleInterface(created);
    return created;
}

// A control interface is found by reverse lookup in m_children and then placed by its position in
// the current drawn list. A control that is no longer drawn gives -1. Widget interfaces are
// matched through their object and offset by the number of drawn controls.
int PageWindowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr) {
        return -1;
    }
    const std::vector<AccessControl> controls = drawn();
    for (const auto& [key, id] : m_children) {
        if (QAccessible::accessibleInterface(id) == child) {
            for (std::size_t i = 0; i < controls.size(); ++i) {
                if (controls[i].id == key) {
                    return static_cast<int>(i);
                }
            }
            return -1;
        }
    }
    const QList<QWidget*> children = shownChildren(widget());
    for (qsizetype k = 0; k < children.size(); ++k) {
        if (child->object() == children.at(k)) {
            return static_cast<int>(controls.size() + static_cast<std::size_t>(k));
        }
    }
    return -1;
}

// Answers only for registered windows. Returning null leaves every other object to Qt's other
// factories.
QAccessibleInterface* pageAccessFactory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    return providerOf(widget) != nullptr ? new PageWindowAccessible(widget) : nullptr;
}

// When set, events go to this sink instead of to Qt. An empty sink restores delivery through Qt.
PageAccessNotifier::Sink& sink() {
    static PageAccessNotifier::Sink current;
    return current;
}

void send(QAccessibleEvent* event) {
    if (sink()) {
        sink()(event);
    } else {
        QAccessible::updateAccessibility(event);
    }
}

// Events are worth building only when a sink is set or Qt accessibility is active.
bool listened() {
    return static_cast<bool>(sink()) || QAccessible::isActive();
}

// Null when the window's interface is not a page window object, for example when the window was
// never registered.
PageWindowAccessible* windowInterface(QWidget* window) {
    return dynamic_cast<PageWindowAccessible*>(QAccessible::queryAccessibleInterface(window));
}

}  // namespace

void registerPageAccess(QWidget* window, PageAccessProvider* provider) {
    // The static initializer runs once, so the factory is installed on the first call, even when
    // window or provider is null.
    static const bool installed = [] {
        QAccessible::installFactory(pageAccessFactory);
        return true;
    }();
    (void)installed;
    if (window == nullptr) {
        return;
    }
    if (provider == nullptr) {
        return;
    }
    // Registering the same window again replaces its provider.
    registry()[window] = provider;
    // An object made for the window before (while it was being built) is replaced.
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(window);
        existing != nullptr && dynamic_cast<PageWindowAccessible*>(existing) == nullptr) {
        // Deleting the object makes Qt's next query go through the factories again, which now
        // return a PageWindowAccessible.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
}

void unregisterPageAccess(QWidget* window, PageAccessProvider* provider) {
    // The window's object, if any, lists nothing drawn from now on.
    if (const auto it = registry().find(window); it != registry().end() && it->second == provider) {
        registry().erase(it);
    }
}

// A child matches only if its geometry, in the window's coordinates, equals the rect exactly. An
// empty rect matches nothing.
QWidget* childWidgetAt(QWidget* window, const SkinRect& rect) {
    if (window == nullptr || rect.isEmpty()) {
        return nullptr;
    }
    const QRect wanted(rect.left, rect.top, rect.width(), rect.height());
    for (QWidget* child : shownChildren(window)) {
        if (child->geometry() == wanted) {
            return child;
        }
    }
    return nullptr;
}

// The public route for events: to the sink if one is set, otherwise to Qt.
void sendAccessEvent(QAccessibleEvent* event) {
    send(event);
}

bool accessEventsListened() {
    return listened();
}

void PageAccessNotifier::setSink(Sink replacement) {
    sink() = std::move(replacement);
}

void PageAccessNotifier::update(QWidget* window, const std::vector<AccessControl>& controls,
                                std::optional<AccessId> focus) {
    if (window == nullptr) {
        return;
    }
    // The child windows take their names from the page (they have no text of their own).
    for (const AccessControl& c : controls) {
        if (c.id.layout == AccessLayout::ChildWindow) {
            if (QWidget* child = childWidgetAt(window, c.rect); child != nullptr && child->accessibleName() != qstr(c.name)) {
                child->setAccessibleName(qstr(c.name));
            }
        }
    }
    // The first update only records a baseline, so no events are sent for the controls that were
    // there from the start.
    if (!m_started) {
        m_started = true;
        m_last = controls;
        m_lastFocus = focus;
        return;
    }
    // With no listener the baseline is still recorded, so later comparisons start from the present
    // state and do not replay old changes.
    if (!listened()) {
        m_last = controls;
        m_lastFocus = focus;
        return;
    }
    PageWindowAccessible* parent = windowInterface(window);
    // The baseline is left unchanged here, so the next call compares against the older list.
    if (parent == nullptr) {
        return;
    }
    const auto findIn = [](const std::vector<AccessControl>& list, const AccessId& id) -> const AccessControl* {
        const auto it = std::find_if(list.begin(), list.end(), [&](const AccessControl& c) { return c.id == id; });
        return it != list.end() ? &*it : nullptr;
    };
    bool reordered = false;
    // Removed drawn controls are reported through childFor, which may create an interface just to
    // report it.
    for (const AccessControl& old : m_last) {
        if (old.id.layout != AccessLayout::ChildWindow && findIn(controls, old.id) == nullptr) {
            QAccessibleEvent gone(parent->childFor(old.id), QAccessible::ObjectDestroyed);
            send(&gone);
            reordered = true;
        }
    }
    for (const AccessControl& now : controls) {
        if (now.id.layout == AccessLayout::ChildWindow) {
            continue;
        }
        const AccessControl* old = findIn(m_last, now.id);
        QAccessibleInterface* child = parent->childFor(now.id);
        if (old == nullptr) {
            QAccessibleEvent came(child, QAccessible::ObjectCreated);
            send(&came);
            reordered = true;
            continue;
        }
        if (old->name != now.name) {
            QAccessibleEvent renamed(child, QAccessible::NameChanged);
            send(&renamed);
        }
        QAccessible::State changed;
        // A change of checked on a tab is reported as a change of selection, which matches
        // state().
        changed.checked = old->checked != now.checked && now.role != AccessRole::PageTab;
        changed.selected = old->checked != now.checked && now.role == AccessRole::PageTab;
        changed.disabled = old->disabled != now.disabled;
        if (changed.checked || changed.selected || changed.disabled) {
            QAccessibleStateChangeEvent event(child, changed);
            send(&event);
        }
        // A value event needs a slider in both the old and the new entry.
        if (now.slider && old->slider && now.slider->value != old->slider->value) {
            QAccessibleValueChangeEvent event(child, now.slider->value);
            send(&event);
        }
    }
    if (reordered) {
        QAccessibleEvent event(parent, QAccessible::ObjectReorder);
        send(&event);
    }
    // Focus is reported only when it changed, points to a drawn control and that control is in the
    // new list.
    if (focus != m_lastFocus && focus && focus->layout != AccessLayout::ChildWindow && findIn(controls, *focus)) {
        QAccessibleEvent event(parent->childFor(*focus), QAccessible::Focus);
        send(&event);
    }
    m_last = controls;
    m_lastFocus = focus;
}

}  // namespace gm
