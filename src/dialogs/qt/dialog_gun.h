#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRegion>

#include "dialogs/qt/menu_dlg.h"
#include "dialogs/recoil_dialog_access.h"
#include "dialogs/recoil_dialog_state.h"
#include "skin/page_keyboard.h"
#include "skin/qt/skin_surface.h"

class QLineEdit;

namespace gm {


// The recoil-control dialog: a modal skinned window (shape from "gun_mask.jpg") with the
// selected weapon's picture and name, three digits-only edits (strength, repeat count,
// interval), the playback-mode buttons, apply and close. Its rules are
// RecoilDialogState's; this window forwards the mouse and the edits and draws. With the
// keyboard, Tab and Shift+Tab walk the edits and the drawn buttons together
// (recoilDialogControls), Space and Enter click the focused button.
class CDialogGun : public QDialog {
    Q_OBJECT
public:
    CDialogGun(const MenuDlgSkin& skin, std::int32_t uiLanguage, RecoilMacroTable& table,
               std::filesystem::path recoilFile, QWidget* owner = nullptr);
    ~CDialogGun() override;

    // Runs the dialog; at once 0 when its layout file was missing.
    int exec() override;

    // The weapon list changed the selected weapon (message 0x83F3): 0, or -1 with an
    // error message when previous is no weapon.
    int OnWeaponChanged(int previous);

    bool layoutMissing() const { return m_layoutMissing; }
    const RecoilDialogState& state() const { return m_state; }
    const QRegion& windowRegion() const { return m_region; }
    QLineEdit* edit(int index) const;
    CMenuDlg* weaponList() const { return m_weaponList; }
    bool weaponListOpen() const { return m_weaponList != nullptr && m_weaponList->isVisible(); }
    // The dialog as its next paint draws it.
    QImage render();
    std::uint64_t paintedFrames() const { return m_paintedFrames; }

    // The dialog's controls in reading order, and the one that has the keyboard: the edit
    // with the focus, else the drawn one the keyboard walked to.
    std::vector<AccessControl> controls() const;
    std::optional<AccessId> focusedControl() const;
    const PageKeyboard& keyboard() const { return m_keyboard; }
    // A click on a drawn control as the mouse makes it: the same move, press and release.
    void clickControl(std::int32_t entry);
    // The keyboard focus to a control (an edit takes the real focus), its ring shown.
    void focusControl(const AccessId& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void leaveEvent(QEvent* event) override;

private:
    const QImage& picture(std::string_view name);
    void compose();
    void createEdits();
    void syncEdits();
    void openWeaponList();
    void closeWeaponList();
    void announceMissingPicture();

    MenuDlgSkin m_skin;
    std::int32_t m_uiLanguage;
    RecoilMacroTable& m_table;
    bool m_layoutMissing = false;  // set while m_state reads the layout
    RecoilDialogState m_state;
    QSize m_size;
    QRegion m_region;
    std::array<QLineEdit*, kGunEditCount> m_edits{};
    QPointer<CMenuDlg> m_weaponList;
    SkinSurface m_surface;
    std::uint64_t m_paintedFrames = 0;
    PageKeyboard m_keyboard;
};

}  // namespace gm
