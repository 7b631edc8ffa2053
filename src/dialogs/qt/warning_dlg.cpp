/*
 * Shows the skinned warning box and turns mouse and keyboard input into its result.
 * WarningDlgState holds the hover, focus and ring. Each event handler feeds it and repaints when
 * it reports a change, and paintEvent draws from it, clipped to the region taken from the mask
 * picture. Keyboard moves also call notifySkinDialog so that assistive technology hears of the new
 * focus.
 */
#include "dialogs/qt/warning_dlg.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "dialogs/qt/popup_shape.h"
#include "dialogs/qt/skin_dialog_accessible.h"
#include "skin/qt/keyboard_focus.h"
#include "skin/picture_names.h"
#include "skin/qt/picture_cache.h"
#include "skin/qt/skin_surface.h"

namespace gm {

namespace {

// Used only when the skin has neither a mask picture nor a normal picture.
constexpr QSize kFallbackSize(360, 180);

}  // namespace

WarningDlg::WarningDlg(const SkinLayout& layout, PictureCache& pictures,
                       const std::filesystem::path& skinFolder, const QFont& font,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_state(layout),
      m_pictures(pictures),
      m_skinFolder(skinFolder),
      m_font(font) {
    setModal(true);
    // Hover needs move events while no button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel, starting with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const PopupShape shape = popupShapeOf(m_pictures.picture(m_skinFolder / kWarningMaskPicture),
                                          m_pictures.picture(m_skinFolder / kWarningNormalPicture),
                                          kFallbackSize);
    m_size = shape.size;
    // Kept for painting: the clip region, and the size of the background that is copied.
    m_region = shape.region;
    applyPopupShape(*this, shape);
    centreOver(*this, parent);
}

void WarningDlg::reject() {
    // Escape and a close by the window manager both come here, so both give cancel.
    done(kWarningCancel);
}

void WarningDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRegion(m_region);
    painter.fillRect(rect(), Qt::black);
    const QImage& background = m_pictures.picture(m_skinFolder / kWarningNormalPicture);
    if (!background.isNull()) {
        painter.drawImage(QRect(QPoint(0, 0), m_size), background, QRect(QPoint(0, 0), m_size));
    }
    const std::int32_t hovered = m_state.hovered();
    // The hovered value is a result code, one more than its button's entry: OK is drawn over entry
    // 0 and cancel over entry 1.
    if (hovered == kWarningOk || hovered == kWarningCancel) {
        const QImage& over = m_pictures.picture(m_skinFolder / kWarningOverPicture);
        // Only the part of the over picture under the button is drawn, cut to the picture's own
        // size.
        const QRect r = toQRect(m_state.layout().button(hovered - 1)).intersected(over.rect());
        if (!over.isNull() && !r.isEmpty()) {
            painter.drawImage(r.topLeft(), over, r);
        }
    }
    painter.setFont(m_font);
    painter.setPen(Qt::white);
    const QFontMetrics metrics(m_font);
    for (std::int32_t i = 0; i < 3; ++i) {
        const SkinButton& b = m_state.layout().button(i);
        if (b.caption.empty()) {
            continue;
        }
        drawCentredInButton(painter, b.caption, b, metrics);
    }
    if (m_state.ringShown()) {
        drawFocusRing(painter, m_state.layout().button(m_state.focused() - 1).rect());
    }
}

bool WarningDlg::focusNextPrevChild(bool) {
    return false;  // Tab moves between the drawn buttons (keyPressEvent)
}

void WarningDlg::keyPressEvent(QKeyEvent* event) {
    const std::optional<PageKey> key = pageKeyOf(event->key(), event->modifiers());
    if (!key) {
        QDialog::keyPressEvent(event);  // Escape is cancel
        return;
    }
    switch (*key) {
    case PageKey::Tab:
    case PageKey::BackTab:
    case PageKey::Left:
    case PageKey::Right:
    case PageKey::Up:
    case PageKey::Down:
        // The ring first shows where the focus is; later keys move it.
        if (m_state.ringShown()) {
            m_state.focusOther();
        }
        m_state.showRing(true);
        update();
        notifySkinDialog(this);
        break;
    case PageKey::Space:
    case PageKey::Enter:
        // The focused value is already the result, 1 for OK or 2 for cancel.
        done(m_state.focused());
        break;
    default:
        break;
    }
    event->accept();
}

void WarningDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const bool ring = m_state.ringShown();
    m_state.showRing(false);  // the mouse took over from the keyboard
    // Repaints when the hover changed or when a ring was just hidden.
    if (m_state.mouseMove(p.x(), p.y()) || ring) {
        update();
    }
}

void WarningDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint p = event->position().toPoint();
    // The release point updates the hover first, so the result is taken for where the button came
    // up.
    if (m_state.mouseMove(p.x(), p.y())) {
        update();
    }
    // Zero means the release was over no button, and the box stays open.
    if (const int result = m_state.releaseResult(); result != 0) {
        done(result);
    }
}

void WarningDlg::leaveEvent(QEvent*) {
    // (-1, -1) lies outside every entry, so this clears the hover.
    if (m_state.mouseMove(-1, -1)) {
        update();
    }
}

}  // namespace gm
