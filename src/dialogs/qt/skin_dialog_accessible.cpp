#include "dialogs/qt/skin_dialog_accessible.h"

#include <functional>
#include <map>
#include <optional>
#include <tuple>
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

namespace gm {

namespace {

QString qstr(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QRect rectOf(const SkinButton& b) {
    return {b.left, b.top, b.width, b.height};
}

// One control a dialog draws.
struct DrawnItem {
    int entry = 0;
    QAccessible::Role role = QAccessible::Button;
    QString name;
    QRect rect;  // in the dialog
    bool clickable = true;
    bool checkable = false;
    bool checked = false;
};

std::vector<DrawnItem> keyDialogItems(const CDialogGetKey& dialog) {
    const DialogGetKeyState& state = dialog.state();
    std::vector<DrawnItem> items;
    const auto add = [&](int entry, QAccessible::Role role, bool clickable) {
        const SkinButton& b = state.button(entry);
        if (b.isEmpty()) return;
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

std::vector<DrawnItem> gunDialogItems(const CDialogGun& dialog) {
    const RecoilDialogState& state = dialog.state();
    const SkinLayout& layout = state.layout();
    std::vector<DrawnItem> items;
    const auto add = [&](int entry, QAccessible::Role role, QString name, bool clickable) {
        const SkinButton& b = layout.button(entry);
        if (b.isEmpty()) return;
        if (name.isEmpty()) name = qstr(state.buttonText(entry));
        if (name.isEmpty()) name = qstr(b.caption);
        items.push_back({entry, role, name, rectOf(b), clickable});
    };
    add(7, QAccessible::StaticText, {}, false);
    // The icon button in the title closes the dialog as the Close button does.
    add(0, QAccessible::Button, qstr(layout.button(1).caption), true);
    QString weapon = qstr(state.buttonText(kGunNameButton));
    add(kGunListButton, QAccessible::ComboBox, weapon, true);
    for (const int mode : {kGunRepeatModeButton, kGunHeldModeButton}) {
        add(mode, QAccessible::RadioButton, {}, true);
        if (!items.empty() && items.back().entry == mode) {
            items.back().checkable = true;
            items.back().checked = state.indicatorButton() == mode;
        }
    }
    add(13, QAccessible::StaticText, {}, false);
    for (const int entry : {1, 2, 3}) {
        add(entry, QAccessible::Button, {}, true);
    }
    return items;
}

std::vector<DrawnItem> warningItems(const WarningDlg& dialog) {
    const SkinLayout& layout = dialog.layout();
    std::vector<DrawnItem> items;
    for (const auto& [entry, role, clickable] : {std::tuple{2, QAccessible::StaticText, false},
                                                 std::tuple{0, QAccessible::Button, true},
                                                 std::tuple{1, QAccessible::Button, true}}) {
        const SkinButton& b = layout.button(entry);
        if (!b.isEmpty()) items.push_back({entry, role, qstr(b.caption), rectOf(b), clickable});
    }
    return items;
}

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

    std::optional<DrawnItem> item() const {
        if (!m_dialog) return std::nullopt;
        for (DrawnItem& i : itemsOf(m_dialog)) {
            if (i.entry == m_entry) return std::move(i);
        }
        return std::nullopt;
    }
    bool isValid() const override { return item().has_value(); }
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
        s.invisible = !m_dialog->isVisible();
        s.checkable = i->checkable;
        s.checked = i->checked;
        s.hasPopup = i->role == QAccessible::ComboBox;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        const auto i = item();
        if (!i || !i->clickable) return {};
        return {i->role == QAccessible::ComboBox ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        const auto i = item();
        if (i && i->clickable && actionNames().contains(name)) {
            clickAt(m_dialog, i->rect.center());
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QWidget> m_dialog;
    int m_entry;
};

// The dialog: its drawn controls, then its real child widgets (the recoil dialog's edits).
class SkinDialogAccessible final : public QAccessibleWidget {
public:
    explicit SkinDialogAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}
    ~SkinDialogAccessible() override {
        for (const auto& [entry, id] : m_items) QAccessible::deleteAccessibleInterface(id);
    }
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
    int childCount() const override { return drawnCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<DrawnItem> items = itemsOf(widget());
        if (index < 0) return nullptr;
        if (index < static_cast<int>(items.size())) return itemFor(items[static_cast<std::size_t>(index)].entry);
        return QAccessibleWidget::child(index - static_cast<int>(items.size()));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<DrawnItem> items = itemsOf(widget());
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (itemFor(items[k].entry) == child) return static_cast<int>(k);
        }
        const int real = QAccessibleWidget::indexOfChild(child);
        return real < 0 ? -1 : real + static_cast<int>(items.size());
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            // The recoil dialog says its title in its picture.
            if (const auto* gun = qobject_cast<CDialogGun*>(widget())) {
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
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("gm::CDialogGetKey") || className == QLatin1String("gm::CDialogGun") ||
        className == QLatin1String("gm::WarningDlg")) {
        if (auto* gun = qobject_cast<CDialogGun*>(object)) {
            // The edits are named by the labels beside them.
            for (int k = 0; k < kGunEditCount; ++k) {
                if (QLineEdit* edit = gun->edit(k); edit != nullptr && edit->accessibleName().isEmpty()) {
                    edit->setAccessibleName(qstr(gun->state().layout().button(10 + k).caption));
                }
            }
        }
        return new SkinDialogAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void installSkinDialogAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(dialogFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace gm
