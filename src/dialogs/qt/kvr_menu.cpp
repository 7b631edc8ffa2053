#include "dialogs/qt/kvr_menu.h"

#include <algorithm>

#include <vector>

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWindow>

#include "platform/qt/screen_area.h"

namespace gm {

namespace {

constexpr const char* kEntryProperty = "kvrEntry";
constexpr const char* kCommandProperty = "kvrCommand";

QColor toColor(const Rgb& c) {
    return QColor(c.red, c.green, c.blue);
}

// The 3-D frame of a separator, drawn as four filled lines the way the platform does:
// top and left in the first colour, right and bottom in the second, the later ones
// over the earlier.
void draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    const int x = r.x();
    const int y = r.y();
    const int cx = r.width();
    const int cy = r.height();
    if (cx <= 0 || cy <= 0) {
        return;
    }
    if (cx > 1) p.fillRect(QRect(x, y, cx - 1, 1), topLeft);
    if (cy > 1) p.fillRect(QRect(x, y, 1, cy - 1), topLeft);
    p.fillRect(QRect(x + cx - 1, y, 1, cy), bottomRight);
    p.fillRect(QRect(x, y + cy - 1, cx, 1), bottomRight);
}

// Puts a submenu, as it is about to appear, on the side of its parent that has room
// and that keeps it off every level of the open chain (the toolkit decides each level
// on its own, so a third level could open over the first). Wayland places popups
// itself, relative to their parent.
class SubmenuSidePlacer final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || QGuiApplication::platformName() == QLatin1String("wayland")) {
            return false;
        }
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu == nullptr) {
            return false;
        }
        std::vector<ScreenRect> chain;
        for (QWidget* level = menu->parentWidget(); level != nullptr; level = level->parentWidget()) {
            auto* parentMenu = qobject_cast<QMenu*>(level);
            if (parentMenu == nullptr || !parentMenu->isVisible()) {
                break;
            }
            chain.insert(chain.begin(), toScreenRect(parentMenu->geometry()));
        }
        if (chain.empty()) {
            return false;
        }
        const QRect area = availableScreenArea(toQRect(chain.back()).center());
        const ScreenRect placed = placeSubmenu(chain.data(), static_cast<int>(chain.size()), menu->y(),
                                               menu->width(), menu->height(), toScreenRect(area));
        if (placed.x != menu->x() || placed.y != menu->y()) {
            menu->move(placed.x, placed.y);
        }
        return false;
    }
};

}  // namespace

KvrMenuStyle::KvrMenuStyle(const KvrMenuTable& table) : m_table(table) {}

int KvrMenuStyle::entryOf(const QStyleOption* option, const QWidget* widget) const {
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (menu == nullptr || option == nullptr) {
        return -1;
    }
    for (QAction* action : menu->actions()) {
        if (menu->actionGeometry(action) == option->rect) {
            const QVariant v = action->property(kEntryProperty);
            return v.isValid() ? v.toInt() : -1;
        }
    }
    return -1;
}

QSize KvrMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                     const QSize& size, const QWidget* widget) const {
    if (type == CT_MenuItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // Sizes come before geometries exist, so the item is told apart by its kind.
            const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
            const QString shown = item->text.section(QLatin1Char('\t'), 0, 0);
            const std::u16string text = shown.toStdU16String();
            const std::int32_t id = separator ? kSeparatorItemId : 1;
            const MenuItemSize s = KvrMenuTable::measure(text, id);
            // The text is drawn in the menu's font; its advance (mnemonic marks left out)
            // keeps the last letters inside the item.
            const QString plain = QString(shown).remove(QLatin1Char('&'));
            const int width = KvrMenuTable::itemWidth(text, id, item->fontMetrics.horizontalAdvance(plain));
            // The menu is as wide as its widest item; an item of no width would not be
            // laid out at all.
            return QSize(std::max(width, 1), s.height);
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void KvrMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    if (element != CE_MenuItem) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const int entry = entryOf(option, widget);
    if (item == nullptr || entry < 0) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const MenuItemEntry& e = m_table.entry(entry);
    QRect r = option->rect;
    painter->save();
    if (e.id == kSeparatorItemId) {
        r.setLeft(r.left() + kMenuSeparatorIndent);
        draw3dRect(*painter, r, toColor(kMenuSeparatorTopLeft), toColor(kMenuSeparatorBottomRight));
        painter->restore();
        return;
    }
    const bool selected = (option->state & State_Selected) != 0;
    if (!selected) {
        painter->fillRect(r, toColor(kMenuItemBackground));
    } else {
        painter->setPen(Qt::black);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        const QRect inner = r.adjusted(1, 1, -1, -1);
        for (int line = 0; line < inner.height(); ++line) {
            painter->fillRect(QRect(inner.left(), inner.top() + line, inner.width(), 1),
                              toColor(KvrMenuTable::gradientLine(line, inner.height())));
        }
    }
    painter->setPen(Qt::white);
    painter->setFont(widget != nullptr ? widget->font() : painter->font());
    const QRect textRect(r.left() + kMenuTextIndent, r.top(), r.width() - kMenuTextIndent, r.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                      QString::fromStdU16String(e.text));
    painter->restore();
}

void KvrMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
        painter->fillRect(option->rect, toColor(kMenuItemBackground));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int KvrMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
    switch (metric) {
    case PM_MenuPanelWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuDesktopFrameWidth:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

CKvrMenu::CKvrMenu(QObject* parent)
    : QObject(parent), m_style(std::make_unique<KvrMenuStyle>(m_table)) {}

CKvrMenu::~CKvrMenu() {
    // The menus use the style; they go first.
    m_root.reset();
}

void CKvrMenu::build(QMenu* menu, const std::vector<MenuTemplateItem>& items) {
    for (const MenuTemplateItem& item : items) {
        const QString text = QString::fromStdU16String(item.text);
        if (item.id == kSubmenuItemId) {
            QMenu* sub = menu->addMenu(text);
            if (m_sidePlacer == nullptr) {
                m_sidePlacer = new SubmenuSidePlacer(this);
            }
            sub->installEventFilter(m_sidePlacer);
            build(sub, item.children);
        } else if (item.id == kSeparatorItemId) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(text);
            action->setProperty(kCommandProperty, item.id);
            const int id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { emit command(id); });
        }
    }
}

void CKvrMenu::LoadMenu(const MenuTemplate& resource) {
    m_root.reset();
    m_table.clear();
    m_root = std::make_unique<QMenu>();
    for (const MenuTemplateItem& popup : resource.popups) {
        QMenu* sub = m_root->addMenu(QString::fromStdU16String(popup.text));
        build(sub, popup.children);
    }
}

void CKvrMenu::ChangeToOwnerDraw(QMenu* menu) {
    if (menu == nullptr) {
        return;
    }
    menu->setStyle(m_style.get());
    for (QAction* action : menu->actions()) {
        std::int32_t id = kSeparatorItemId;
        if (action->menu() != nullptr) {
            id = kSubmenuItemId;
        } else if (!action->isSeparator()) {
            id = action->property(kCommandProperty).toInt();
        }
        const int entry = m_table.add(action->text().toStdU16String(), id);
        if (entry >= 0) {
            action->setProperty(kEntryProperty, entry);
        }
        if (QMenu* sub = action->menu()) {
            ChangeToOwnerDraw(sub);
        }
    }
}

QMenu* CKvrMenu::GetSubMenu(int pos) const {
    if (!m_root || pos < 0 || pos >= m_root->actions().size()) {
        return nullptr;
    }
    return m_root->actions().at(pos)->menu();
}

void CKvrMenu::TrackPopupMenu(QPoint globalPos) {
    QMenu* sub = GetSubMenu(0);
    if (sub == nullptr) {
        return;
    }
    if (m_owner != nullptr && m_owner->window()->isVisible()) {
        // The pop-up's widget parent is the menu resource's top level, which is never
        // shown: the owner's window becomes its parent for the window system instead.
        if (QWindow* ownerWindow = m_owner->window()->windowHandle()) {
            sub->winId();
            if (QWindow* popup = sub->windowHandle()) {
                popup->setTransientParent(ownerWindow);
            }
        }
    }
    sub->popup(globalPos);
}

}  // namespace gm
