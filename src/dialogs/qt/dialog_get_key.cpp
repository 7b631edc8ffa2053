/*
 * Implements the skinned modal key-capture dialog. The constructor reads the keyset layout into
 * the dialog state, shapes the window from the mask picture and opens the shared capture state.
 * Showing the dialog starts a KeyboardCapture whose key messages update that state and trigger a
 * repaint. Every way of ending the dialog goes through closeDialog, which closes the state, stops
 * the capture and finishes the dialog, with m_closing guarding against re-entry.
 */
#include "dialogs/qt/dialog_get_key.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "dialogs/qt/popup_shape.h"
#include "platform/qt/keyboard_capture.h"
#include "skin/layout_reader.h"
#include "skin/picture_names.h"
#include "skin/qt/picture_cache.h"
#include "skin/qt/skin_surface.h"
#include "skin/qt/window_regions.h"

namespace gm {

namespace {

constexpr QSize kFallbackSize(380, 220);
constexpr std::int32_t kHeadingButton = 3;  // the layout's heading above the key

// The loader's callback sets the caller's flag when the layout file is missing; showEvent then
// ends the dialog.
SkinLayout loadKeysetLayout(const KeyDialogSetup& setup, bool& missing) {
    const auto file = layoutFilePath(setup.skinFolder, setup.uiLanguage, "skin_keyset");
    return LoadPopupLayout(file, kKeyDialogButtons, 0, [&missing] { missing = true; });
}

}  // namespace

CDialogGetKey::CDialogGetKey(const KeyDialogSetup& setup, KeyCaptureState& shared,
                             std::function<void()> onConfirmed, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_setup(setup),
      m_state(loadKeysetLayout(setup, m_endAfterInit), shared),
      m_onConfirmed(std::move(onConfirmed)) {
    setModal(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(m_setup.title);
    // The second callback handles the capture ending while the dialog is hidden. The close is put
    // off to the event loop, and it is skipped when closeDialog itself caused the hide.
    m_capture = std::make_unique<KeyboardCapture>(
        this, [this](const KeyMessage& message) { onKey(message); },
        [this] {
            // The dialog went away under the capture (hidden by its owner): a cancel,
            // once the hiding is over.
            if (!m_closing) QTimer::singleShot(0, this, [this] { closeDialog(); });
        });

    QImage mask;
    if (m_setup.pictures != nullptr) {
        mask = m_setup.pictures->picture(m_setup.skinFolder / kKeysetMaskPicture);
    }
    const PopupShape shape = popupShapeOf(mask, QImage(), kFallbackSize);
    m_size = shape.size;
    m_region = shape.region;
    applyPopupShape(*this, shape);
    centreOver(*this, parent);
    // The shared state is opened here, before the dialog is shown; the destructor closes it again.
    m_state.open();
}

CDialogGetKey::~CDialogGetKey() {
    m_state.close();
}

bool CDialogGetKey::capturing() const {
    return m_capture->isCapturing();
}

void CDialogGetKey::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_endAfterInit) {
        // The layout file is missing: its message was shown, the dialog ends once it is up.
        QTimer::singleShot(0, this, [this] { closeDialog(); });
        return;
    }
    // Capture begins only once the window is shown, and never for a dialog whose layout is
    // missing.
    m_capture->startCapture();
}

void CDialogGetKey::onKey(const KeyMessage& message) {
    if (m_state.keyMessage(message)) {
        update();
    }
}

// Calls that arrive while done() runs return at once. The flag is reset afterwards, so the dialog
// can be closed again after being reopened.
void CDialogGetKey::closeDialog() {
    if (m_closing) {
        return;
    }
    m_closing = true;
    m_state.close();
    m_capture->stopCapture();
    QDialog::done(0);
    m_closing = false;
}

// Every result is routed through closeDialog; the value passed is dropped and the dialog always
// finishes with 0.
void CDialogGetKey::done(int) {
    closeDialog();
}

void CDialogGetKey::reject() {
    closeDialog();
}

void CDialogGetKey::closeEvent(QCloseEvent* event) {
    event->accept();
    closeDialog();
}

// Paints black, then the normal skin, then the over or down picture cut to the hovered button's
// rectangle, then the button texts. The key button uses kKeyNameColour and the rest are white.
void CDialogGetKey::draw(QPainter& painter) {
    painter.fillRect(QRect(QPoint(0, 0), m_size), Qt::black);
    if (m_setup.pictures != nullptr) {
        PictureCache& pictures = *m_setup.pictures;
        const QRect area(QPoint(0, 0), m_size);
        const QImage& normal = pictures.picture(m_setup.skinFolder / kKeysetNormalPicture);
        if (!normal.isNull()) painter.drawImage(area, normal, area);
        const std::int32_t hovered = m_state.hovered();
        if (hovered != kNoEntry) {
            const bool pressed = m_state.shared().keyButtonPressed;
            const QImage& look = pictures.picture(
                m_setup.skinFolder / (pressed ? kKeysetDownPicture : kKeysetOverPicture));
            const QRect r = toQRect(m_state.button(hovered)).intersected(look.rect());
            if (!look.isNull() && !r.isEmpty()) painter.drawImage(r.topLeft(), look, r);
        }
    }
    painter.setFont(m_setup.font);
    const QFontMetrics metrics(m_setup.font);
    for (std::int32_t i = 0; i < kKeyDialogButtons; ++i) {
        const SkinButton& b = m_state.button(i);
        std::u16string_view view = m_state.buttonText(i);
        if (i == kHeadingButton && KeyboardCapture::windowKeysOnly()) {
            // No grab here: only keys typed into this window arrive.
            view = windowKeysHint(m_setup.uiLanguage);
        }
        if (view.empty()) continue;
        painter.setPen(i == kKeyButtonKey ? colorFromRef(kKeyNameColour) : QColor(Qt::white));
        drawCentredInButton(painter, view, b, metrics);
    }
}

void CDialogGetKey::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRegion(m_region);
    draw(painter);
}

// Pixels outside the window region stay transparent because of the fill and the clip.
QImage CDialogGetKey::render() {
    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setClipRegion(m_region);
    draw(painter);
    return image;
}

void CDialogGetKey::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (m_state.mouseMove(p.x(), p.y())) {
        update();
    }
}

void CDialogGetKey::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint p = event->position().toPoint();
    // The hover is moved to the press point first, because leftButtonDown acts on the hovered
    // button.
    m_state.mouseMove(p.x(), p.y());
    const KeyDialogAction action = m_state.leftButtonDown();
    update();
    if (action == KeyDialogAction::Confirm) {
        // The callback runs while the dialog is still open, so it reads the state before
        // closeDialog closes it.
        if (m_onConfirmed) m_onConfirmed();
        closeDialog();
    } else if (action == KeyDialogAction::Cancel) {
        closeDialog();
    }
}

void CDialogGetKey::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_state.leftButtonUp();
    }
}

void CDialogGetKey::leaveEvent(QEvent*) {
    // (-1, -1) stands for a pointer outside the dialog, which clears the hover.
    if (m_state.mouseMove(-1, -1)) {
        update();
    }
}

}  // namespace gm
