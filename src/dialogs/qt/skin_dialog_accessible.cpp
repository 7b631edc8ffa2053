/*
 * Exposes the controls that the key dialog, the recoil dialog and the warning box only paint as
 * accessible children of the dialog, and announces their changes. itemsOf rebuilds a DrawnItem
 * list from the dialog's live state on every query. DrawnItemAccessible looks up its entry in that
 * list each time, so its name, rect and state follow the dialog's current state.
 * SkinDialogAccessible, made by the factory that installSkinDialogAccessibility registers, lists
 * these drawn items first and the real child widgets after them. notifySkinDialog keeps the last
 * list for each dialog and sends name, state and focus events for what differs.
 */
#include "dialogs/qt/skin_dialog_accessible.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include "dialogs/qt/dialog_get_key.h"
#include "dialogs/qt/dialog_gun.h"
#include "dialogs/qt/warning_dlg.h"
#include "skin/qt/page_accessible.h"

namespace gm {

namespace {

// Copies the text into a QString by its length, so the view need not be null-terminated.
QString qstr(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QRect rectOf(const SkinButton& b) {
    return {b.left, b.top, b.width, b.height};
}

// One control a dialog draws.
struct DrawnItem {
    // The layout entry. It identifies the item across rebuilds of the list, which its position in
    // the list does not.
    int entry = 0;
    QAccessible::Role role = QAccessible::Button;
    QString name;
    QRect rect;  // in the dialog
    // False for texts and disabled controls, which get no actions.
    bool clickable = true;
    bool checkable = false;
    bool checked = false;
    bool focusable = false;  // a stop of the dialog's keyboard walk
    bool focused = false;
};

// Lists entries 3 and 0 as texts, then buttons 1 and 2, in that order. An entry with an empty
// button is left out.
std::vector<DrawnItem> keyDialogItems(const CDialogGetKey& dialog) {
    const DialogGetKeyState& state = dialog.state();
    std::vector<DrawnItem> items;
    const auto add = [&](int entry, QAccessible::Role role, bool clickable) {
        const SkinButton& b = state.button(entry);
        if (b.isEmpty()) return;
        // The state's text for the entry wins, and the skin caption is the fallback when that text
        // is empty.
        QString name = qstr(state.buttonText(entry));
        if (name.isEmpty()) name = qstr(b.caption);
        items.push_back({entry, role, name, rectOf(b), clickable});
    };
    add(3, QAccessible::StaticText, false);
    add(0, QAccessible::StaticText, false);  // the key pressed last
    add(1, QAccessible::Button, true);
    add(2, QAccessible::Button, true);
    return items;
}

// Any role without a case here, push buttons among them, becomes Button.
QAccessible::Role roleOf(AccessRole role) {
    switch (role) {
    case AccessRole::RadioButton: return QAccessible::RadioButton;
    case AccessRole::CheckBox: return QAccessible::CheckBox;
    case AccessRole::ComboBox: return QAccessible::ComboBox;
    case AccessRole::Text: return QAccessible::StaticText;
    default: return QAccessible::Button;
    }
}

// The recoil dialog's drawn controls; its edits are its child widgets.
std::vector<DrawnItem> gunDialogItems(const CDialogGun& dialog) {
    const std::optional<AccessId> focus = dialog.focusedControl();
    std::vector<DrawnItem> items;
    for (const AccessControl& c : dialog.controls()) {
        // Only Recoil layout entries are drawn. The ChildWindow edits are real child widgets,
        // reached through QAccessibleWidget.
        if (c.id.layout != AccessLayout::Recoil) {
            continue;
        }
        DrawnItem& item = items.emplace_back();
        item.entry = c.id.entry;
        item.role = roleOf(c.role);
        item.name = qstr(c.name);
        item.rect = QRect(c.rect.left, c.rect.top, c.rect.width(), c.rect.height());
        // Texts and disabled controls take no click and are not stops of the keyboard walk.
        item.clickable = c.role != AccessRole::Text && !c.disabled;
        item.checkable = c.checkable;
        item.checked = c.checked;
        item.focusable = item.clickable;
        // Compares the whole AccessId, so a focused edit marks no drawn item as focused.
        item.focused = focus == c.id;
    }
    return items;
}

std::vector<DrawnItem> warningItems(const WarningDlg& dialog) {
    const SkinLayout& layout = dialog.layout();
    std::vector<DrawnItem> items;
    // Entry 2 is read as text, and entries 0 and 1 are the buttons, in that order.
    for (const auto& [entry, role, clickable] : {std::tuple{2, QAccessible::StaticText, false},
                                                 std::tuple{0, QAccessible::Button, true},
                                                 std::tuple{1, QAccessible::Button, true}}) {
        const SkinButton& b = layout.button(entry);
        if (b.isEmpty()) continue;
        DrawnItem& item = items.emplace_back(DrawnItem{entry, role, qstr(b.caption), rectOf(b), clickable});
        // Entry 0 is OK (result 1), entry 1 cancel (result 2): the keyboard's button.
        item.focusable = clickable;
        item.focused = clickable && dialog.state().focused() == entry + 1;
    }
    return items;
}

// Picks the list by the dialog's class. Any other widget has no drawn items.
std::vector<DrawnItem> itemsOf(QWidget* dialog) {
    if (const auto* key = qobject_cast<CDialogGetKey*>(dialog)) return keyDialogItems(*key);
    if (const auto* gun = qobject_cast<CDialogGun*>(dialog)) return gunDialogItems(*gun);
    if (const auto* warning = qobject_cast<WarningDlg*>(dialog)) return warningItems(*warning);
    return {};
}

// A click of the mouse at a point of the dialog: the same events, in the same order.
void clickAt(QWidget* dialog, QPoint at) {
    const QPointF local(at);
    const QPointF global(dialog->mapToGlobal(at));
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &move);
    // If a handler of the press destroys the dialog, the pointer clears and no release is sent.
    QPointer<QWidget> alive(dialog);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &press);
    if (alive) {
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog, &release);
    }
}

class DrawnItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    DrawnItemAccessible(QWidget* dialog, int entry) : m_dialog(dialog), m_entry(entry) {}

    // Rebuilds the dialog's list and finds this entry in it. The result is empty once the dialog
    // is gone or no longer draws the entry.
    std::optional<DrawnItem> item() const {
        if (!m_dialog) return std::nullopt;
        for (DrawnItem& i : itemsOf(m_dialog)) {
            if (i.entry == m_entry) return std::move(i);
        }
        return std::nullopt;
    }
    bool isValid() const override { return item().has_value(); }
    // Drawn items have no QObject of their own.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_dialog ? m_dialog->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_dialog ? QAccessible::queryAccessibleInterface(m_dialog.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        const auto i = item();
        return i && t == QAccessible::Name ? i->name : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const auto i = item();
        // Accessibility rects are in screen coordinates, so the dialog-local rect is mapped
        // through the dialog.
        return i ? QRect(m_dialog->mapToGlobal(i->rect.topLeft()), i->rect.size()) : QRect();
    }
    QAccessible::Role role() const override {
        const auto i = item();
        return i ? i->role : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const auto i = item();
        if (!i) {
            s.invalid = true;
            return s;
        }
        // An item is invisible while its dialog is hidden.
        s.invisible = !m_dialog->isVisible();
        s.checkable = i->checkable;
        s.checked = i->checked;
        s.hasPopup = i->role == QAccessible::ComboBox;
        s.focusable = i->focusable;
        s.focused = i->focused;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        const auto i = item();
        if (!i || !i->clickable) return {};
        // A combo box offers showMenu instead of press. setFocus is added only for stops of the
        // keyboard walk.
        QStringList names{i->role == QAccessible::ComboBox ? showMenuAction() : pressAction()};
        if (i->focusable) names << setFocusAction();
        return names;
    }
    void doAction(const QString& name) override {
        const auto i = item();
        // Checks again against the live item, which may have stopped being clickable since its
        // action names were read.
        if (!i || !i->clickable || !actionNames().contains(name)) return;
        if (auto* gun = qobject_cast<CDialogGun*>(m_dialog.data())) {
            // The dialog's own click (and focus), as its keys make them.
            if (name == setFocusAction()) {
                gun->focusControl(AccessId{AccessLayout::Recoil, m_entry});
            } else {
                gun->clickControl(m_entry);
            }
            return;
        }
        // Other dialogs get a synthetic move, press and release at the item's centre.
        clickAt(m_dialog, i->rect.center());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Becomes null once the dialog is destroyed. Each method that uses it either checks it or goes
    // through item() first.
    QPointer<QWidget> m_dialog;
    int m_entry;
};

// The dialog: its drawn controls, then its real child widgets (the recoil dialog's edits).
class SkinDialogAccessible final : public QAccessibleWidget {
public:
    explicit SkinDialogAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}
    // Releases the item interfaces that itemFor registered.
    ~SkinDialogAccessible() override {
        for (const auto& [entry, id] : m_items) QAccessible::deleteAccessibleInterface(id);
    }
    // Returns the interface registered for this entry while QAccessible still knows its id, and
    // otherwise creates and registers a new one. m_items is a cache filled on first use, hence the
    // const_cast.
    QAccessibleInterface* itemFor(int entry) const {
        auto& items = const_cast<SkinDialogAccessible*>(this)->m_items;
        if (const auto it = items.find(entry); it != items.end()) {
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(it->second)) return known;
        }
        auto* created = new DrawnItemAccessible(widget(), entry);
        items[entry] = QAccessible::registerAccessibleInterface(created);
        return created;
    }
    int drawnCount() const { return static_cast<int>(itemsOf(widget()).size()); }
    // Drawn items come first. For example, with four drawn items the real child widgets start at
    // index 4.
    int childCount() const override { return drawnCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<DrawnItem> items = itemsOf(widget());
        if (index < 0) return nullptr;
        if (index < static_cast<int>(items.size())) return itemFor(items[static_cast<std::size_t>(index)].entry);
        // Past the drawn items, the index is shifted onto the widget's own children: with three
        // drawn items, index 4 is real child 1.
        return QAccessibleWidget::child(index - static_cast<int>(items.size()));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<DrawnItem> items = itemsOf(widget());
        for (std::size_t k = 0; k < items.size(); ++k) {
            // This search may create interfaces for entries not asked for yet, since itemFor
            // registers on first use.
            if (itemFor(items[k].entry) == child) return static_cast<int>(k);
        }
        const int real = QAccessibleWidget::indexOfChild(child);
        // Real children are offset by the number of drawn items, mirroring child().
        return real < 0 ? -1 : real + static_cast<int>(items.size());
    }
    QAccessibleInterface* focusChild() const override {
        if (const auto* gun = qobject_cast<CDialogGun*>(widget())) {
            // A focused recoil edit has a ChildWindow id, so it falls through to Qt's own focus
            // child.
            if (const auto focus = gun->focusedControl(); focus && focus->layout == AccessLayout::Recoil) {
                return itemFor(focus->entry);
            }
        }
        return QAccessibleWidget::focusChild();
    }
    QString text(QAccessible::Text t) const override {
        // An accessible name set on the widget wins over both fallbacks.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            // The recoil dialog says its title in its picture.
            if (const auto* gun = qobject_cast<CDialogGun*>(widget())) {
                // Entry 7 is the title, as in the recoil dialog's control list.
                const QString title = qstr(gun->state().layout().button(7).caption);
                if (!title.isEmpty()) return title;
            }
            return widget()->windowTitle();
        }
        return QAccessibleWidget::text(t);
    }

private:
    std::map<int, QAccessible::Id> m_items;
};

QAccessibleInterface* dialogFactory(const QString& className, QObject* object) {
    // Returns null for any class it does not know, so Qt's own handling covers every other object.
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("gm::CDialogGetKey") || className == QLatin1String("gm::CDialogGun") ||
        className == QLatin1String("gm::WarningDlg")) {
        if (auto* gun = qobject_cast<CDialogGun*>(object)) {
            // The edits are named by the labels beside them.
            for (const AccessControl& c : gun->controls()) {
                // Only ChildWindow ids map to an edit. For other controls, recoilEditOf gives -1.
                QLineEdit* edit = gun->edit(recoilEditOf(c.id));
                // A name that is already set is kept.
                if (edit != nullptr && edit->accessibleName().isEmpty()) {
                    edit->setAccessibleName(qstr(c.name));
                }
            }
        }
        return new SkinDialogAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

// What each dialog looked like at its last notice.
struct DialogLook {
    std::vector<DrawnItem> items;
    // The entry that had keyboard focus, if any.
    std::optional<int> focus;
};

std::map<QWidget*, DialogLook>& looks() {
    // Keyed by widget pointer. An entry is erased when its dialog is destroyed.
    static std::map<QWidget*, DialogLook> known;
    return known;
}

std::optional<int> focusedEntry(const std::vector<DrawnItem>& items) {
    for (const DrawnItem& i : items) {
        if (i.focused) return i.entry;
    }
    return std::nullopt;
}

}  // namespace

void notifySkinDialog(QWidget* dialog) {
    if (dialog == nullptr) return;
    DialogLook now{itemsOf(dialog), std::nullopt};
    now.focus = focusedEntry(now.items);
    auto& known = looks();
    const auto it = known.find(dialog);
    // The first call for a dialog only records its look and hooks its destruction. Nothing is
    // announced.
    if (it == known.end()) {
        QObject::connect(dialog, &QObject::destroyed, [dialog] { looks().erase(dialog); });
        known.emplace(dialog, std::move(now));
        return;
    }
    // The record is replaced before the listener check, so the next call compares with the current
    // look even when nobody was listening this time.
    DialogLook before = std::exchange(it->second, now);
    if (!accessEventsListened()) return;
    auto* parent = dynamic_cast<SkinDialogAccessible*>(QAccessible::queryAccessibleInterface(dialog));
    if (parent == nullptr) return;
    for (const DrawnItem& item : now.items) {
        const auto old = std::find_if(before.items.begin(), before.items.end(),
                                      [&](const DrawnItem& b) { return b.entry == item.entry; });
        // Items that are new since the last call, and items that are gone, raise no events.
        if (old == before.items.end()) continue;
        QAccessibleInterface* child = parent->itemFor(item.entry);
        if (old->name != item.name) {
            QAccessibleEvent renamed(child, QAccessible::NameChanged);
            sendAccessEvent(&renamed);
        }
        if (old->checked != item.checked || old->clickable != item.clickable) {
            QAccessible::State changed;
            changed.checked = old->checked != item.checked;
            // A change of clickable is reported as a change of the disabled flag.
            changed.disabled = old->clickable != item.clickable;
            QAccessibleStateChangeEvent event(child, changed);
            sendAccessEvent(&event);
        }
    }
    // Focus is announced only when some item has it and it has moved. Focus passing to no item
    // announces nothing.
    if (now.focus && now.focus != before.focus) {
        QAccessibleEvent event(parent->itemFor(*now.focus), QAccessible::Focus);
        sendAccessEvent(&event);
    }
}

void installSkinDialogAccessibility() {
    // The initialiser of the static runs once, so the factory is installed only on the first call.
    static const bool installed = [] {
        QAccessible::installFactory(dialogFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace gm
