/*
 * Implements a frameless, skinned popup list that can be stacked into a chain of levels, each
 * level opened beside the one below it (its parent widget). The constructor sizes the rows from
 * the mask picture, one of the open methods places the popup and shows it, and each paint composes
 * the background, hover and row bands with the texts into m_canvas. The toolkit delivers mouse
 * events to the newest level, so the mouse handlers use levelAt and m_pressLevel to forward them
 * to the level under the pointer or the one where the button went down. Closing the chain from
 * outside raises the lost callback once, from the event loop.
 */
#include "dialogs/qt/menu_dlg_base.h"

#include <algorithm>
#include <vector>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include "dialogs/qt/popup_accessible.h"
#include "platform/qt/screen_area.h"
#include "platform/screen_fit.h"
#include "skin/qt/picture_cache.h"

namespace gm {

namespace {

// Text colour of the hovered row; kText is used for every other row.
const QColor kHoveredText(1, 255, 246);
const QColor kText(255, 255, 255);

// Reads exactly text.size() UTF-16 units, so the string needs no terminator.
QString toQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A missing cache or an empty name gives a reference to one shared null image, which drawBand
// skips, so callers never hold a dangling reference.
const QImage& pictureOf(const MenuDlgSkin& skin, std::u16string_view name) {
    static const QImage kNone;
    if (skin.pictures == nullptr || name.empty()) {
        return kNone;
    }
    return skin.pictures->picture(skin.skinFolder / std::filesystem::path(name));
}

}  // namespace

MenuDlgBase::MenuDlgBase(const MenuDlgSkin& skin, MenuDlgPictures pictures, int divisor, int rows,
                         bool extraPixel, int hitRows, MenuDlgRows behaviour, QWidget* owner,
                         const QString& title)
    : QWidget(owner, popupWindowType() | Qt::FramelessWindowHint),
      m_skin(skin),
      m_pictures(pictures),
      m_hitRows(hitRows),
      m_rows(std::move(behaviour)) {
    // The mask picture's size sets the geometry; a missing mask yields a null image whose width
    // and height are 0.
    const QImage& mask = pictureOf(m_skin, m_pictures.mask);
    m_geometry = MenuDlgGeometry(mask.width(), mask.height(), divisor, rows, extraPixel);
    // The scroll view starts at the full picture height and is replaced by the cut height in
    // placeAndShow.
    m_scroll.setView(m_geometry.rows(), m_geometry.rowHeight(), m_geometry.height());
    setWindowTitle(title);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_DeleteOnClose);
    // A press outside the chain is handed on by the popup itself (mousePressEvent), never
    // replayed by the toolkit as well.
    setAttribute(Qt::WA_NoMouseReplay);
    installPopupAccessibility();
}

// Only a parent that is itself a popup counts, so the first level of a chain returns null.
MenuDlgBase* MenuDlgBase::lowerLevel() const {
    return qobject_cast<MenuDlgBase*>(parentWidget());
}

// Each dimension is clamped to the picture: a requested 200x500 against a 120x300 geometry gives
// 120x300.
QSize MenuDlgBase::cutSize(QSize size) const {
    return {std::min(size.width(), m_geometry.width()), std::min(size.height(), m_geometry.height())};
}

// With no parent the origin is (0,0). When compositorPlacesPopups() returns false, a lower level's
// recorded placement is used instead of mapToGlobal.
QPoint MenuDlgBase::ownerOrigin() const {
    const QWidget* owner = parentWidget();
    if (owner == nullptr) {
        return {};
    }
    if (const MenuDlgBase* level = lowerLevel(); level != nullptr && !compositorPlacesPopups() &&
                                                 !level->m_placed.isEmpty()) {
        return level->m_placed.topLeft();
    }
    return owner->mapToGlobal(QPoint(0, 0));
}

// An empty rectangle leaves the popup unplaced and hidden, which is how a popup without rows is
// never shown.
void MenuDlgBase::placeAndShow(const QRect& inOwner, QPoint ownerTopLeft) {
    if (inOwner.width() <= 0 || inOwner.height() <= 0) {
        return;
    }
    // Both rectangles are recorded before show(), because ownerOrigin and openBeside of the next
    // level read m_placed.
    m_placedInOwner = inOwner;
    m_placed = inOwner.translated(ownerTopLeft);
    setFixedSize(inOwner.size());
    // The scroll view is reset to the height actually shown, so a cut popup scrolls instead of
    // clipping rows.
    m_scroll.setView(m_geometry.rows(), m_geometry.rowHeight(), inOwner.height());
    // The toolkit takes a popup's position as global and, on Wayland, hands the compositor
    // the difference to its parent's: either way the popup lands at inOwner.
    move(m_placed.topLeft());
    show();
}

// An explicit ownerTopLeft overrides the toolkit's idea of the owner's position; the size is cut
// to the rows before placeInOwner fits it to the owner's screen.
void MenuDlgBase::openAt(QPoint inOwner, QSize size, std::optional<QPoint> ownerTopLeft) {
    const QSize cut = cutSize(size);
    const QPoint origin = ownerTopLeft.value_or(ownerOrigin());
    const PopupOwner owner = popupOwnerAt(origin, origin + inOwner);
    const ScreenRect wanted{inOwner.x(), inOwner.y(), cut.width(), cut.height()};
    placeAndShow(toQRect(placeInOwner(wanted, owner)), origin);
}

// Same as openAt, but placeDropDown also receives the button top so it can flip the list above it.
void MenuDlgBase::openDropDown(QPoint inOwner, QSize size, int anchorTop,
                               std::optional<QPoint> ownerTopLeft) {
    const QSize cut = cutSize(size);
    const QPoint origin = ownerTopLeft.value_or(ownerOrigin());
    const PopupOwner owner = popupOwnerAt(origin, origin + inOwner);
    const ScreenRect wanted{inOwner.x(), inOwner.y(), cut.width(), cut.height()};
    placeAndShow(toQRect(placeDropDown(wanted, anchorTop, owner)), origin);
}

// The owner here is the level below, so dy is measured from that level's top and the right edge is
// found from its width.
void MenuDlgBase::openBeside(int dy, QSize size) {
    const QSize cut = cutSize(size);
    const QWidget* anchor = parentWidget();
    const QSize anchorSize = anchor != nullptr ? anchor->size() : QSize();
    const QPoint origin = ownerOrigin();
    const PopupOwner owner = popupOwnerAt(origin, origin + QPoint(anchorSize.width(), dy));
    // The open chain as placed on the screen, the first level first; the owner level last.
    std::vector<ScreenRect> chain;
    // Walking down the chain and inserting each level at the front yields the lowest level first
    // and the direct owner last.
    for (const MenuDlgBase* level = lowerLevel(); level != nullptr; level = level->lowerLevel()) {
        chain.insert(chain.begin(), toScreenRect(level->m_placed));
    }
    // When the parent is not a popup, or the recorded last rectangle does not match the anchor's
    // width, the chain falls back to a single rectangle built from origin and anchor size.
    if (chain.empty() || chain.back().width != anchorSize.width()) {
        chain.assign(1, ScreenRect{origin.x(), origin.y(), anchorSize.width(), anchorSize.height()});
    }
    placeAndShow(toQRect(placeSubmenuInOwner(chain.data(), static_cast<int>(chain.size()), dy,
                                             cut.width(), cut.height(), owner)),
                 origin);
}

// The flag must be set before close(), so closeEvent treats this close as requested and does not
// report a loss.
void MenuDlgBase::closeLevel() {
    m_closingOnRequest = true;
    close();
}

// Only a close not requested through closeLevel calls lost. The call goes through the event loop
// with the parent as context, and the flag is then set so a second close event cannot report
// again.
void MenuDlgBase::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!m_closingOnRequest && m_rows.lost) {
        QTimer::singleShot(0, parentWidget(), m_rows.lost);
    }
    m_closingOnRequest = true;  // once
}

// Navigation keys are tried first; Escape is not one of them and reaches the dismiss branch.
void MenuDlgBase::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event->key())) {
        return;
    }
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_rows.dismiss) {
        m_rows.dismiss();
    } else {
        closeLevel();
    }
}

// The flag makes entered fire once per stay, since pointerMoved can also set it for moves
// forwarded from another level.
void MenuDlgBase::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (!m_pointerInside) {
        m_pointerInside = true;
        if (m_rows.entered) {
            m_rows.entered();
        }
    }
}

void MenuDlgBase::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_pointerInside = false;
}

// Copies one row-high band of a picture, from the source slot to the same x at the target slot's
// top.
void MenuDlgBase::drawBand(QPainter& painter, const QImage& from, int slot) const {
    const int rowHeight = m_geometry.rowHeight();
    if (from.isNull() || rowHeight <= 0) {
        return;
    }
    // Slots below the picture repeat its rows from the top.
    int sourceSlot = slot;
    const int rowsInPicture = from.height() / rowHeight;
    if (slot * rowHeight > from.height() && rowsInPicture > 0) {
        sourceSlot = (slot - 1) % rowsInPicture + 1;
    }
    const QRect source(0, m_geometry.rowTop(sourceSlot), m_geometry.width(), rowHeight);
    painter.drawImage(QPoint(0, m_geometry.rowTop(slot)), from, source);
}

// Redraws the whole canvas from scratch on each call. The canvas is reallocated only when the
// width or the view height changes, and each is kept at least 1 so the image is never empty.
void MenuDlgBase::compose() {
    const int width = m_geometry.width();
    const int height = std::max(m_scroll.viewHeight(), 1);
    if (m_canvas.size() != QSize(std::max(width, 1), height)) {
        m_canvas = QImage(std::max(width, 1), height, QImage::Format_RGB32);
    }
    m_canvas.fill(Qt::black);
    QPainter painter(&m_canvas);
    const int first = m_scroll.firstRow();
    const int slotCount = m_scroll.slotCount();
    const QImage& normal = pictureOf(m_skin, m_pictures.normal);
    // Slots are 1-based and map to row slot+first, where first is the scroll offset.
    for (int slot = 1; slot <= slotCount; ++slot) {
        drawBand(painter, normal, slot);
    }
    // The hover band is drawn only when the hovered row falls inside the visible slots. The down
    // picture replaces the over picture while the button is held, if the skin provides one.
    if (m_hovered != kNoRow && m_hovered - first >= 1 && m_hovered - first <= slotCount) {
        const bool useDown = m_pressed && !m_pictures.down.empty();
        drawBand(painter, pictureOf(m_skin, useDown ? m_pictures.down : m_pictures.over),
                 m_hovered - first);
    }
    painter.setFont(m_skin.font);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(m_skin.font);
    const int rowHeight = m_geometry.rowHeight();
    for (int slot = 1; slot <= slotCount; ++slot) {
        const int row = slot + first;
        const int top = m_geometry.rowTop(slot);
        if (m_rows.fill) {
            // A fill colour replaces the text for that row, leaving out the bottom pixel line of
            // the band.
            if (const auto colour = m_rows.fill(row)) {
                painter.fillRect(QRect(0, top, width, rowHeight - 1), *colour);
                continue;
            }
        }
        if (!m_rows.text) {
            continue;
        }
        const QString text = toQString(m_rows.text(row));
        if (text.isEmpty()) {
            continue;
        }
        // Centred horizontally and vertically: width 100 and a text advance of 40 give x = 30;
        // rowHeight 20 and font height 14 put the text box 3 below the top, and drawText takes the
        // baseline, hence + ascent.
        const int x = (width - metrics.horizontalAdvance(text)) / 2;
        const int y = top + (rowHeight - metrics.height()) / 2;
        painter.setPen(row == m_hovered ? kHoveredText : kText);
        painter.drawText(QPoint(x, y + metrics.ascent()), text);
    }
}

// Composes anew before returning, so the image reflects the current hover and scroll state.
QImage MenuDlgBase::render() {
    compose();
    return m_canvas;
}

void MenuDlgBase::paintEvent(QPaintEvent*) {
    compose();
    {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_canvas);
    }
    if (m_rows.painted) {
        m_rows.painted(m_hovered);
    }
}

// Points outside the picture's width, and rows past m_hitRows, count as no row.
int MenuDlgBase::rowAtPoint(QPoint pos) const {
    if (pos.x() < 0 || pos.x() >= m_geometry.width()) {
        return kNoRow;
    }
    const int row = m_scroll.rowAt(pos.y());
    return row >= 1 && row <= m_hitRows ? row : kNoRow;
}

void MenuDlgBase::hover(QPoint pos) {
    // Pointer movement takes the marked row back from the keyboard.
    m_keyHover = false;
    const int row = rowAtPoint(pos);
    if (row != m_hovered) {
        m_hovered = row;
        update();
    }
}

// Searches from this level downwards and returns the first visible one containing the point, so
// the newest level wins where levels overlap.
MenuDlgBase* MenuDlgBase::levelAt(QPoint global) {
    for (MenuDlgBase* level = this; level != nullptr; level = level->lowerLevel()) {
        if (level->isVisible() && level->rect().contains(level->mapFromGlobal(global))) {
            return level;
        }
    }
    return nullptr;
}

// Forwarded moves never produce an enter event on the receiving level, so entry is detected here
// too. Dragging scrolls only while the left button is held.
void MenuDlgBase::pointerMoved(QPoint pos, Qt::MouseButtons buttons) {
    if (!m_pointerInside && rect().contains(pos)) {
        m_pointerInside = true;
        if (m_rows.entered) {
            m_rows.entered();
        }
    }
    if ((buttons & Qt::LeftButton) && m_scroll.drag(pos.y())) {
        update();
    }
    hover(pos);
}

void MenuDlgBase::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // m_pressLevel is a QPointer, so a pressed level that has been destroyed reads as null and
    // moves fall back to this level.
    if (m_pressLevel != nullptr && m_pressLevel != this) {
        // The button went down on a level below: it follows the pointer until the release.
        m_pressLevel->pointerMoved(m_pressLevel->mapFromGlobal(event->globalPosition().toPoint()),
                                   event->buttons());
        return;
    }
    // Without a held button, a move outside this popup goes to the lower level under it, and this
    // level counts as left.
    if (!rect().contains(pos) && m_pressLevel == nullptr) {
        const QPoint global = event->globalPosition().toPoint();
        if (MenuDlgBase* level = levelAt(global); level != nullptr && level != this) {
            m_pointerInside = false;
            level->pointerMoved(level->mapFromGlobal(global), event->buttons());
            return;
        }
    }
    pointerMoved(pos, event->buttons());
}

void MenuDlgBase::pressAt(QPoint pos) {
    m_pressed = true;
    m_scroll.press(pos.y());
    update();
}

// Every press goes to the newest popup. A press inside the chain becomes a left-button press on
// the level under it; any other button only clears nothing and is ignored.
void MenuDlgBase::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    MenuDlgBase* level = this;
    if (!rect().contains(pos)) {
        level = levelAt(event->globalPosition().toPoint());
        if (level == nullptr) {
            // Outside every level: the chain closes, and a left press on the owner window
            // then does there what it does with no popup open (a press on another slot
            // opens that slot's menu at once).
            m_pressLevel = nullptr;
            // The owner window, button, modifiers and position are captured before the chain
            // closes, since this popup may be closing as a result.
            QPointer<QWidget> owner = chainOwnerWindow();
            const QPoint global = event->globalPosition().toPoint();
            const Qt::MouseButton button = event->button();
            const Qt::KeyboardModifiers modifiers = event->modifiers();
            if (m_rows.dismiss) {
                m_rows.dismiss();
            } else {
                closeLevel();
            }
            if (button == Qt::LeftButton && owner != nullptr && owner->isVisible() &&
                owner->rect().contains(owner->mapFromGlobal(global))) {
                QWidget* target = owner->childAt(owner->mapFromGlobal(global));
                if (target == nullptr) {
                    target = owner;
                }
                // Once the window system has taken back what the closed chain held.
                QPointer<QWidget> to = target;
                // The press is replayed on the next event-loop pass with the owner as context.
                // Checking the QPointer drops it if the target widget has been destroyed by then.
                QTimer::singleShot(0, owner, [to, global, button, modifiers] {
                    if (to == nullptr) {
                        return;
                    }
                    QMouseEvent press(QEvent::MouseButtonPress, to->mapFromGlobal(QPointF(global)), QPointF(global),
                                      button, button, modifiers);
                    QCoreApplication::sendEvent(to, &press);
                });
            }
            return;
        }
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressLevel = level;
    level->pressAt(level == this ? pos : level->mapFromGlobal(event->globalPosition().toPoint()));
}

// Follows lowerLevel to the first level and returns the top-level window of that level's parent,
// or null without one.
QWidget* MenuDlgBase::chainOwnerWindow() const {
    const MenuDlgBase* bottom = this;
    while (const MenuDlgBase* below = bottom->lowerLevel()) {
        bottom = below;
    }
    QWidget* owner = bottom->parentWidget();
    return owner != nullptr ? owner->window() : nullptr;
}

void MenuDlgBase::releaseAt() {
    m_pressed = false;
    update();
    // When release() reports that the press became a scroll, no row is chosen.
    if (m_scroll.release()) {
        return;  // the press scrolled the rows
    }
    if (m_hovered != kNoRow && m_rows.choose) {
        m_rows.choose(m_hovered);
    }
}

// Only the first level forwards the release, and only to a parent it actually has.
void MenuDlgBase::returnToOwner(QMouseEvent* event) {
    QWidget* owner = parentWidget();
    if (owner == nullptr || lowerLevel() != nullptr) {
        return;
    }
    const QPointF global = event->globalPosition();
    QMouseEvent release(QEvent::MouseButtonRelease, owner->mapFromGlobal(global), global, event->button(),
                        event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(owner, &release);
}

// m_pressLevel is cleared first, so later events never see a stale press level. Releases of other
// buttons are ignored.
void MenuDlgBase::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    QPointer<MenuDlgBase> level = m_pressLevel;
    m_pressLevel = nullptr;
    // No recorded press level but m_pressed set means the press happened on this level with
    // m_pressLevel since cleared, so the release still chooses here.
    if (level == nullptr) {
        // The press that opened the popup went to the owner window: so does its release.
        if (!m_pressed) {
            returnToOwner(event);
            return;
        }
        level = this;
    }
    level->releaseAt();
}

// The event is accepted even when nothing scrolls, so it does not travel on to a parent widget.
void MenuDlgBase::wheelEvent(QWheelEvent* event) {
    event->accept();
    MenuDlgBase* level = this;
    QPoint pos = event->position().toPoint();
    if (!rect().contains(pos)) {
        const QPoint global = event->globalPosition().toPoint();
        level = levelAt(global);
        if (level == nullptr) {
            return;
        }
        pos = level->mapFromGlobal(global);
    }
    // After a scroll a different row lies under the pointer, so the hover is recomputed at the
    // same position.
    if (level->m_scroll.wheel(event->angleDelta().y())) {
        level->update();
        level->hover(pos);
    }
}

}  // namespace gm
