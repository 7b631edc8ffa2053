#include "dialogs/qt/menu_dlg_base.h"

#include <algorithm>

#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "dialogs/qt/popup_accessible.h"
#include "platform/qt/screen_area.h"
#include "skin/qt/picture_cache.h"

namespace gm {

namespace {

const QColor kHoveredText(1, 255, 246);
const QColor kText(255, 255, 255);

QString toQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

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
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      m_skin(skin),
      m_pictures(pictures),
      m_hitRows(hitRows),
      m_rows(std::move(behaviour)) {
    const QImage& mask = pictureOf(m_skin, m_pictures.mask);
    m_geometry = MenuDlgGeometry(mask.width(), mask.height(), divisor, rows, extraPixel);
    m_scroll.setView(m_geometry.rows(), m_geometry.rowHeight(), m_geometry.height());
    setWindowTitle(title);
    setMouseTracking(true);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_DeleteOnClose);
    installPopupAccessibility();
}

QSize MenuDlgBase::cutSize(QSize size) const {
    return {std::min(size.width(), m_geometry.width()), std::min(size.height(), m_geometry.height())};
}

void MenuDlgBase::placeAndShow(const QRect& placed) {
    if (placed.width() <= 0 || placed.height() <= 0) {
        return;
    }
    m_placed = placed;
    setFixedSize(placed.size());
    m_scroll.setView(m_geometry.rows(), m_geometry.rowHeight(), placed.height());
    move(placed.topLeft());
    show();
}

void MenuDlgBase::openAt(QPoint topLeft, QSize size) {
    const QSize cut = cutSize(size);
    const ScreenRect area = toScreenRect(availableScreenArea(topLeft));
    placeAndShow(toQRect(fitInto({topLeft.x(), topLeft.y(), cut.width(), cut.height()}, area)));
}

void MenuDlgBase::openBeside(const MenuDlgBase& anchor, int dy, QSize size) {
    const QSize cut = cutSize(size);
    QRect from = anchor.placedRect();
    if (from.isEmpty()) {
        from = QRect(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    }
    const ScreenRect area = toScreenRect(availableScreenArea(QPoint(from.right(), from.top() + dy)));
    placeAndShow(toQRect(placeBeside(toScreenRect(from), dy, cut.width(), cut.height(), area)));
}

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
        close();
    }
}

void MenuDlgBase::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (m_rows.entered) {
        m_rows.entered();
    }
}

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
    for (int slot = 1; slot <= slotCount; ++slot) {
        drawBand(painter, normal, slot);
    }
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
        const int x = (width - metrics.horizontalAdvance(text)) / 2;
        const int y = top + (rowHeight - metrics.height()) / 2;
        painter.setPen(row == m_hovered ? kHoveredText : kText);
        painter.drawText(QPoint(x, y + metrics.ascent()), text);
    }
}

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

int MenuDlgBase::rowAtPoint(QPoint pos) const {
    if (pos.x() < 0 || pos.x() >= m_geometry.width()) {
        return kNoRow;
    }
    const int row = m_scroll.rowAt(pos.y());
    return row >= 1 && row <= m_hitRows ? row : kNoRow;
}

void MenuDlgBase::hover(QPoint pos) {
    m_keyHover = false;
    const int row = rowAtPoint(pos);
    if (row != m_hovered) {
        m_hovered = row;
        update();
    }
}

void MenuDlgBase::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && m_scroll.drag(pos.y())) {
        update();
    }
    hover(pos);
}

void MenuDlgBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = true;
    m_scroll.press(event->position().toPoint().y());
    update();
}

void MenuDlgBase::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = false;
    update();
    if (m_scroll.release()) {
        return;  // the press scrolled the rows
    }
    if (m_hovered != kNoRow && m_rows.choose) {
        m_rows.choose(m_hovered);
    }
}

void MenuDlgBase::wheelEvent(QWheelEvent* event) {
    if (m_scroll.wheel(event->angleDelta().y())) {
        update();
        hover(event->position().toPoint());
    }
    event->accept();
}

}  // namespace gm
