/*
 * Implements the recoil-macro dialog: a skinned, shaped modal window with QLineEdits placed over
 * the layout's edit rectangles and a state object holding hover, press, edit texts and the
 * selected weapon. Mouse presses and keyboard activation both end in the state's press(), which
 * can close the dialog or open a weapon-list popup. Edits push their text into the state, and
 * syncEdits writes the state's texts back into them. Painting composes an off-screen surface from
 * the skin pictures, the weapon picture and the texts. Keyboard focus on drawn controls is kept in
 * m_keyboard alongside Qt's own widget focus.
 */
#include "dialogs/qt/dialog_gun.h"

#include <algorithm>

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QWindow>

#include "dialogs/qt/menu_dlg.h"
#include "dialogs/qt/popup_shape.h"
#include "dialogs/qt/skin_dialog_accessible.h"
#include "dialogs/weapon_list.h"
#include "platform/message_sink.h"
#include "skin/layout_reader.h"
#include "skin/qt/keyboard_focus.h"
#include "skin/qt/picture_cache.h"

namespace gm {

namespace {

constexpr QSize kFallbackSize(560, 420);

QString toQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The loader's callback sets the flag when the layout file is missing; exec() checks it.
SkinLayout readGunLayout(const std::filesystem::path& skinFolder, std::int32_t uiLanguage,
                         bool& missing) {
    return LoadPopupLayout(layoutFilePath(skinFolder, uiLanguage, "skin_gun"), kGunButtonCount,
                           kGunEditCount, [&missing] { missing = true; });
}

}  // namespace

CDialogGun::CDialogGun(const MenuDlgSkin& skin, std::int32_t uiLanguage, RecoilMacroTable& table,
                       std::filesystem::path recoilFile, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      m_skin(skin),
      m_uiLanguage(uiLanguage),
      m_table(table),
      m_state(readGunLayout(skin.skinFolder, uiLanguage, m_layoutMissing), table,
              std::move(recoilFile)) {
    setModal(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("CDialogGun"));
    const PopupShape shape =
        popupShapeOf(picture(kGunMaskPicture), picture(kGunNormalPicture), kFallbackSize);
    m_size = shape.size;
    m_region = shape.region;
    applyPopupShape(*this, shape);
    centreOver(*this, owner);
    // The edits are created before open() so they exist when syncEdits then fills them from the
    // state.
    createEdits();
    m_state.open();
    syncEdits();
}

CDialogGun::~CDialogGun() {
    closeWeaponList();
}

int CDialogGun::exec() {
    if (m_layoutMissing) {
        // The dialog never shows, and the caller sees result 0.
        setResult(0);
        return 0;  // "找不到配置文件" was shown; the dialog ends before it opens
    }
    return QDialog::exec();
}

QLineEdit* CDialogGun::edit(int index) const {
    return index >= 0 && index < kGunEditCount ? m_edits[static_cast<std::size_t>(index)] : nullptr;
}

// Returns a static empty image when there is no picture cache, so callers always get a valid
// reference.
const QImage& CDialogGun::picture(std::string_view name) {
    static const QImage kNone;
    if (m_skin.pictures == nullptr) {
        return kNone;
    }
    return m_skin.pictures->picture(m_skin.skinFolder / std::filesystem::path(name));
}

void CDialogGun::createEdits() {
    // The validator accepts only digits, the empty text included.
    const auto digits = QRegularExpression(QStringLiteral("[0-9]*"));
    for (int k = 0; k < kGunEditCount; ++k) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("gunEdit%1").arg(k));
        edit->setAlignment(Qt::AlignCenter);
        edit->setFrame(false);
        edit->setFont(m_skin.font);
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
        edit->setStyleSheet(QStringLiteral(
            "QLineEdit { color: #ffffff; background-color: #000000; border: none; }"));
        edit->setGeometry(toQRect(m_state.layout().editRect(k)));
        // textEdited fires only for user edits, not for setText, so syncEdits writing text back
        // does not loop into this handler.
        connect(edit, &QLineEdit::textEdited, this, [this, k](const QString& text) {
            m_state.setEditText(k, text.toStdU16String());
            syncEdits();
        });
        m_edits[static_cast<std::size_t>(k)] = edit;
    }
}

void CDialogGun::syncEdits() {
    for (int k = 0; k < kGunEditCount; ++k) {
        QLineEdit* edit = m_edits[static_cast<std::size_t>(k)];
        const QString text = toQString(m_state.editText(k));
        // Only edits whose text differs are rewritten, and the cursor is clamped to the new
        // length. For example, a cursor at 5 in a text cut to 3 digits ends at 3.
        if (edit->text() != text) {
            const int cursor = std::min(edit->cursorPosition(), static_cast<int>(text.size()));
            edit->setText(text);
            edit->setCursorPosition(cursor);
        }
    }
    // The repeat edit is enabled or disabled on every sync, following the state.
    m_edits[kRepeatEdit]->setEnabled(m_state.repeatEditEnabled());
}

// Layers, in order: the normal picture, the hover look, the indicator button shown pressed, the
// weapon picture, the button texts and the focus ring.
void CDialogGun::compose() {
    m_surface.begin(m_size, picture(kGunNormalPicture));
    const std::int32_t hovered = m_state.hovered();
    if (hovered != kNoEntry) {
        m_surface.copyRect(picture(m_state.pressed() ? kGunDownPicture : kGunOverPicture),
                           toQRect(m_state.layout().button(hovered)));
    }
    if (const std::int32_t indicator = m_state.indicatorButton(); indicator >= 0) {
        m_surface.copyRect(picture(kGunDownPicture), toQRect(m_state.layout().button(indicator)));
    }
    const SkinButton& area = m_state.layout().button(kGunPictureButton);
    if (m_skin.pictures != nullptr && m_state.selectedWeapon() >= 0) {
        const QImage& weapon =
            m_skin.pictures->picture(weaponPicturePath(m_skin.skinFolder, m_state.selectedWeapon()));
        if (!weapon.isNull() && !area.isEmpty()) {
            // Unscaled, its top-left corner at the picture area's, cut to the area.
            const QRect source(0, 0, std::min(weapon.width(), area.width),
                               std::min(weapon.height(), area.height));
            // For example, a 300×200 picture in a 250×150 area shows its top-left 250×150.
            m_surface.painter().drawImage(QPoint(area.left, area.top), weapon, source);
        }
    }
    for (std::int32_t b = 0; b < kGunButtonCount; ++b) {
        const QColor colour = b == kGunNameButton ? colorFromRef(kGunNameColour) : QColor(Qt::white);
        m_surface.drawCentredText(m_state.buttonText(b), toQRect(m_state.layout().button(b)),
                                  colour, m_skin.font);
    }
    // The keyboard's focus on a drawn control (an edit shows its own caret).
    if (m_keyboard.ringShown() && (focusWidget() == nullptr || focusWidget() == this)) {
        // The ring is drawn only while no edit has focus, and only for controls of the recoil
        // layout.
        for (const AccessControl& c : controls()) {
            if (c.id == m_keyboard.focus() && c.id.layout == AccessLayout::Recoil) {
                drawFocusRing(m_surface.painter(), c.rect);
            }
        }
    }
    m_surface.end();
}

QImage CDialogGun::render() {
    compose();
    return m_surface.image();
}

void CDialogGun::paintEvent(QPaintEvent* event) {
    compose();
    {
        QPainter painter(this);
        painter.setClipRegion(m_region);
        m_surface.present(painter, event->region());
    }
    // Counts completed paints.
    ++m_paintedFrames;
    notifySkinDialog(this);
    if (m_state.pictureMessageDue(m_skin.skinFolder)) {
        // Not from inside the paint: the message box runs its own loop.
        QMetaObject::invokeMethod(this, [this] { announceMissingPicture(); }, Qt::QueuedConnection);
    }
}

void CDialogGun::announceMissingPicture() {
    showMessage(kGunPictureMissingMessage);
}

void CDialogGun::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (m_state.mouseMove(p.x(), p.y())) {
        update();
    }
}

// Any left press first closes an open weapon list and hides the keyboard ring.
void CDialogGun::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    closeWeaponList();
    m_keyboard.showRing(false);  // the mouse took over from the keyboard
    const QPoint p = event->position().toPoint();
    m_state.mouseMove(p.x(), p.y());
    if (m_state.hovered() == kNoEntry) {
        // Outside the buttons the dialog moves with the mouse, as by a caption.
        if (QWindow* handle = windowHandle()) {
            handle->startSystemMove();
        }
        return;
    }
    const GunAction action = m_state.press();
    update();
    syncEdits();
    switch (action) {
    case GunAction::Close:
        // The result is 1 only when the hovered entry is 2, and 0 otherwise.
        done(m_state.hovered() == 2 ? 1 : 0);
        break;
    case GunAction::OpenWeaponList:
        openWeaponList();
        break;
    case GunAction::None:
        break;
    }
}

// Keys are checked in order: Escape for the list, keys forwarded to the list, drawn-control
// navigation, then QDialog.
void CDialogGun::keyPressEvent(QKeyEvent* event) {
    // Escape closes the open weapon list first; only without one does it end the dialog.
    if (event->key() == Qt::Key_Escape && weaponListOpen()) {
        closeWeaponList();
        event->accept();
        return;
    }
    // The open weapon list takes its keys (Up, Down, Home, End, Enter).
    if (weaponListOpen() && MenuDlgBase::forwardKey(this, event)) {
        event->accept();
        return;
    }
    // A drawn control has the keyboard: the arrows move along the playback modes, Space
    // and Enter click. Keys an edit leaves over end here too, and go on as ever.
    if (focusWidget() == nullptr || focusWidget() == this) {
        // Keys the page keyboard does not handle fall through to QDialog.
        if (const std::optional<PageKey> key = pageKeyOf(event->key(), event->modifiers())) {
            const PageKeyResult result = m_keyboard.key(*key, controls());
            if (result.focusMoved && m_keyboard.focus()) {
                focusControl(*m_keyboard.focus());
            } else if (result.activate) {
                clickControl(result.activate->entry);
            } else if (result.handled) {
                update();  // the ring shows again
            }
            if (result.handled) {
                event->accept();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

// Tab and Shift+Tab walk the dialog's control list, starting from the focused edit or drawn
// control. When nextStop returns nothing, Qt's own focus chain is used.
bool CDialogGun::focusNextPrevChild(bool next) {
    closeWeaponList();
    std::optional<AccessId> from = focusedControl();
    if (!from) {
        from = m_keyboard.focus();
    }
    const std::optional<AccessId> to = PageKeyboard::nextStop(controls(), from, next);
    if (!to) {
        return QDialog::focusNextPrevChild(next);
    }
    focusControl(*to);
    return true;
}

std::vector<AccessControl> CDialogGun::controls() const {
    return recoilDialogControls(m_state, m_uiLanguage);
}

std::optional<AccessId> CDialogGun::focusedControl() const {
    const QWidget* focused = focusWidget();
    // An edit with focus wins; a drawn focus counts only while the dialog itself has focus, or
    // nothing does.
    for (int k = 0; k < kGunEditCount; ++k) {
        if (focused != nullptr && focused == m_edits[static_cast<std::size_t>(k)]) {
            return recoilEditId(k);
        }
    }
    const std::optional<AccessId> drawn = m_keyboard.focus();
    if ((focused == nullptr || focused == this) && drawn && drawn->layout == AccessLayout::Recoil) {
        return drawn;
    }
    return std::nullopt;
}

void CDialogGun::focusControl(const AccessId& id) {
    m_keyboard.setFocus(id);
    m_keyboard.showRing(true);
    // recoilEditOf gives an index that edit() turns into null when out of range, and then the
    // dialog itself takes focus.
    if (QLineEdit* target = edit(recoilEditOf(id))) {
        target->setFocus(Qt::TabFocusReason);
    } else {
        setFocus(Qt::TabFocusReason);
    }
    update();
    notifySkinDialog(this);
}

// Sends a move, a press and a release at the control's click point, so keyboard activation follows
// exactly the mouse's path. The press would hide the ring, so the ring's earlier state is put back
// afterwards.
void CDialogGun::clickControl(std::int32_t entry) {
    const auto point = recoilClickPoint(m_state, entry);
    if (!point) {
        return;
    }
    const bool ring = m_keyboard.ringShown();
    const QPointF at(point->first, point->second);
    const QPointF global = mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
    m_keyboard.showRing(ring);
    // The hover goes back to where the pointer really is.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    if (rect().contains(pointer)) {
        m_state.mouseMove(pointer.x(), pointer.y());
    } else {
        m_state.mouseMove(-1, -1);
    }
    update();
    notifySkinDialog(this);
}

void CDialogGun::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Releasing ends the pressed look; actions happen on press.
    m_state.release();
    update();
}

void CDialogGun::leaveEvent(QEvent*) {
    if (m_state.mouseMove(-1, -1)) {
        update();
    }
}

// Choose handling: Nothing keeps the list open; Switched first tells the dialog which weapon was
// selected before; any other result just closes the list.
void CDialogGun::openWeaponList() {
    closeWeaponList();
    MenuDlgRows rows;
    rows.text = [this](int row) { return weaponListRowText(m_table, row); };
    rows.choose = [this](int row) {
        const WeaponChoice choice = chooseWeapon(m_table, row, m_state.selectedWeaponRef());
        if (choice.result == WeaponChoice::Result::Nothing) {
            return;
        }
        if (choice.result == WeaponChoice::Result::Switched) {
            OnWeaponChanged(choice.previous);
        }
        closeWeaponList();
    };
    m_weaponList = new CMenuDlg(m_skin, MenuDlgMode::WeaponList, weaponListRowCount(m_table),
                                std::move(rows), this);
    // A popup of the dialog, in the dialog's coordinates: under the weapon's name, or above
    // it where the screen has no room below.
    const SkinButton& name = m_state.layout().button(kGunNameButton);
    // Origin (0, 0) because the list is placed in the dialog's coordinates.
    const WeaponListPlace place = weaponListPlace(0, 0, name);
    // After opening, scrollToShow is given selectedWeapon() + 1 because its rows are 1-based:
    // weapon 0 is row 1.
    m_weaponList->openDropDown(QPoint(place.x, place.y), QSize(kWeaponListWidth, kWeaponListHeight), name.top);
    // The selected weapon is in view also when the list scrolls.
    m_weaponList->rowScroll().scrollToShow(m_state.selectedWeapon() + 1);
}

void CDialogGun::closeWeaponList() {
    // closeLevel deletes the list itself, so only the pointer is cleared here.
    if (m_weaponList != nullptr) {
        m_weaponList->closeLevel();  // deletes itself
        m_weaponList = nullptr;
    }
}

// Repaints, lets the state react to the switch away from previous, writes back any edit texts it
// changed, repaints again and passes its result on.
int CDialogGun::OnWeaponChanged(int previous) {
    update();
    const int result = m_state.weaponSwitched(previous);
    syncEdits();
    update();
    return result;
}

}  // namespace gm
