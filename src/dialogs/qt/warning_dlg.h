#pragma once

#include <filesystem>

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QRegion>

#include "dialogs/warning_dlg_state.h"
#include "skin/skin_layout.h"

namespace gm {

class PictureCache;

// The skinned two-button box asked before a reassignment could leave the mouse without
// a primary click. exec() returns 1 (OK) or 2 (cancel); closing it any other way
// (Escape, the window manager) is cancel too.
class WarningDlg : public QDialog {
    Q_OBJECT
public:
    WarningDlg(const SkinLayout& layout, PictureCache& pictures,
               const std::filesystem::path& skinFolder, const QFont& font,
               QWidget* parent = nullptr);

    std::int32_t hoveredArea() const { return m_state.hovered(); }
    const SkinLayout& layout() const { return m_state.layout(); }
    const QRegion& windowRegion() const { return m_region; }
    const WarningDlgState& state() const { return m_state; }

    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void leaveEvent(QEvent* event) override;

private:
    WarningDlgState m_state;
    PictureCache& m_pictures;
    std::filesystem::path m_skinFolder;
    QFont m_font;
    QSize m_size;
    QRegion m_region;
};

}  // namespace gm
