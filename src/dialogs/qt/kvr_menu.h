#pragma once

#include <memory>

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

#include "dialogs/kvr_menu_table.h"

namespace gm {

// Measures and draws the items of the menus a CKvrMenu has taken over, in the program's
// colours. Items without an entry of the table keep the platform's look.
class KvrMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit KvrMenuStyle(const KvrMenuTable& table);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;

    // The table entry of the item a style option describes, or -1.
    int entryOf(const QStyleOption* option, const QWidget* widget) const;

private:
    const KvrMenuTable& m_table;
};

// The menu class of the context, insert and notification menus: it loads a menu
// resource and draws every item itself. A chosen command is reported by command().
class CKvrMenu : public QObject {
    Q_OBJECT
public:
    explicit CKvrMenu(QObject* parent = nullptr);
    ~CKvrMenu() override;

    // Builds the menu of a resource: each pop-up of its top level becomes a submenu.
    // Replaces what was loaded before (and empties the item table).
    void LoadMenu(const MenuTemplate& resource);
    // Takes every item of the menu and its submenus over, in order, into the item table.
    void ChangeToOwnerDraw(QMenu* menu);
    // The loaded resource's top level.
    QMenu* root() const { return m_root.get(); }
    // Pop-up pos of the top level, or nullptr.
    QMenu* GetSubMenu(int pos) const;
    // Shows the first pop-up at a screen position without waiting; the choice arrives
    // as command(id). With an owner the pop-up is a popup of the owner's window (the
    // window system places it relative to that window), its submenus popups of it.
    void TrackPopupMenu(QPoint globalPos);
    // The window the menu's pop-ups belong to.
    void setOwner(QWidget* owner) { m_owner = owner; }
    QWidget* owner() const { return m_owner; }

    const KvrMenuTable& items() const { return m_table; }
    KvrMenuStyle* style() const { return m_style.get(); }

signals:
    void command(int id);

private:
    void build(QMenu* menu, const std::vector<MenuTemplateItem>& items);

    KvrMenuTable m_table;
    std::unique_ptr<KvrMenuStyle> m_style;
    std::unique_ptr<QMenu> m_root;
    QPointer<QWidget> m_owner;
    QObject* m_sidePlacer = nullptr;  // keeps each submenu beside its parent chain
};

}  // namespace gm
