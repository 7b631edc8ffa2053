/*
 * Makes the popups visible to assistive technology: each popup gets a PopupMenu interface whose
 * children are its rows, described by light interfaces that ask the popup for text, colour, hover
 * and position on every query. A factory installed once creates the popup interface. Row
 * interfaces are registered with Qt, cached by row number in the popup interface and deleted with
 * it. Keyboard row changes report focus through notifyPopupRowFocus, and a row's press action
 * replays Return on the popup.
 */
#include "dialogs/qt/popup_accessible.h"

#include <map>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "dialogs/qt/menu_dlg_base.h"

namespace gm {

namespace {

// The name of a colour row: its value, as the row shows nothing else.
QString fillName(const QColor& colour) {
    // Example: a colour of red 255, green 0, blue 0 is named "#FF0000".
    return colour.name(QColor::HexRgb).toUpper();
}

// Holds the popup through a QPointer, so every query becomes invalid, not dangling, once the popup
// is destroyed.
class PopupRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PopupRowAccessible(MenuDlgBase* popup, int row) : m_popup(popup), m_row(row) {}

    bool isValid() const override { return m_popup != nullptr && m_row >= 1 && m_row <= m_popup->rowCount(); }
    // Rows are not QObjects; the popup is reached through parent().
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_popup ? m_popup->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_popup ? QAccessible::queryAccessibleInterface(m_popup.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Only the name is provided: the colour's hex value for a fill row, else the row text.
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) {
            return {};
        }
        if (const auto fill = m_popup->rowFill(m_row)) {
            return fillName(*fill);
        }
        return m_popup->rowText(m_row);
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The row's top comes from the scroll state, so the rectangle follows scrolling and can lie
    // outside the popup.
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const int height = m_popup->menuGeometry().rowHeight();
        const QPoint origin = m_popup->mapToGlobal(QPoint(0, m_popup->rowScroll().rowTop(m_row)));
        return {origin, QSize(m_popup->width(), height)};
    }
    // Unusable rows are reported as separators, since they show nothing and cannot be chosen.
    QAccessible::Role role() const override {
        return isValid() && m_popup->rowUsable(m_row) ? QAccessible::MenuItem : QAccessible::Separator;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool usable = m_popup->rowUsable(m_row);
        s.disabled = !usable;
        s.focusable = usable;
        s.selectable = usable;
        // Focus and selection follow the hovered row, whether the pointer or the keyboard set it;
        // hot tracking also covers unusable rows.
        s.focused = usable && m_popup->hoveredRow() == m_row;
        s.selected = s.focused;
        s.hotTracked = m_popup->hoveredRow() == m_row;
        const int top = m_popup->rowScroll().rowTop(m_row);
        s.offscreen = top < 0 || top >= m_popup->height();
        s.invisible = !m_popup->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        return isValid() && m_popup->rowUsable(m_row) ? QStringList{pressAction()} : QStringList{};
    }
    // Marking the row first makes handleKey act on it, so the action opens a next level or chooses
    // exactly as Return does.
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid()) {
            // As the keyboard: a row of a next level opens it, another row is chosen.
            m_popup->setKeyboardRow(m_row);
            m_popup->handleKey(Qt::Key_Return);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {QStringLiteral("Return")}; }

private:
    QPointer<MenuDlgBase> m_popup;
    int m_row;
};

class PopupAccessible final : public QAccessibleWidget {
public:
    explicit PopupAccessible(MenuDlgBase* popup) : QAccessibleWidget(popup, QAccessible::PopupMenu) {}
    ~PopupAccessible() override {
        for (const auto& [row, id] : m_rows) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
    MenuDlgBase* popup() const { return static_cast<MenuDlgBase*>(widget()); }

    int childCount() const override { return popup()->rowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // The cache is filled lazily from a const method. When a cached id no longer resolves to
        // an interface, a new one is created and registered in its place.
        auto& rows = const_cast<PopupAccessible*>(this)->m_rows;
        const int row = index + 1;
        if (const auto it = rows.find(row); it != rows.end()) {
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(it->second)) {
                return known;
            }
        }
        auto* created = new PopupRowAccessible(popup(), row);
        rows[row] = QAccessible::registerAccessibleInterface(created);
        return created;
    }
    // Only rows already created through child() can be found; others give -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [row, id] : m_rows) {
            if (QAccessible::accessibleInterface(id) == child) {
                return row - 1;
            }
        }
        return -1;
    }
    // Maps the global point to the popup and uses the scroll state's row; points outside the popup
    // or past the rows give null.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = popup()->mapFromGlobal(QPoint(x, y));
        const int row = popup()->rowScroll().rowAt(local.y());
        return row >= 1 && row <= childCount() && popup()->rect().contains(local) ? child(row - 1) : nullptr;
    }
    // The focused child is the hovered row, matching state().focused.
    QAccessibleInterface* focusChild() const override {
        const int row = popup()->hoveredRow();
        return row >= 1 && row <= childCount() ? child(row - 1) : nullptr;
    }

private:
    std::map<int, QAccessible::Id> m_rows;
};

// Creates an interface only for objects whose class name is exactly gm::MenuDlgBase and which are
// widgets.
QAccessibleInterface* popupFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("gm::MenuDlgBase") && object != nullptr && object->isWidgetType()) {
        return new PopupAccessible(static_cast<MenuDlgBase*>(object));
    }
    return nullptr;
}

}  // namespace

void installPopupAccessibility() {
    // The static initialiser installs the factory once per process, however many popups are built.
    static const bool installed = [] {
        QAccessible::installFactory(popupFactory);
        return true;
    }();
    (void)installed;
}

// Skips the work when no assistive technology is active. The child index is 0-based, hence row -
// 1.
void notifyPopupRowFocus(MenuDlgBase* popup, int row) {
    if (popup == nullptr || row < 1 || row > popup->rowCount() || !QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent event(popup, QAccessible::Focus);
    event.setChild(row - 1);
    QAccessible::updateAccessibility(&event);
}

}  // namespace gm
