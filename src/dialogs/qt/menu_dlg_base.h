#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "dialogs/menu_dlg_geometry.h"
#include "dialogs/menu_row_scroll.h"

namespace gm {

class PictureCache;

// Where the popups take their pictures and font from.
struct MenuDlgSkin {
    PictureCache* pictures = nullptr;
    std::filesystem::path skinFolder;
    QFont font;
};

// What the rows of a popup show and do. Missing functions show and do nothing.
struct MenuDlgRows {
    std::function<std::u16string(int row)> text;
    // Rows shown as a colour instead of a text (the LED step colours).
    std::function<std::optional<QColor>(int row)> fill;
    std::function<void(int row)> choose;
    // After each paint, with the row under the mouse (kNoRow for none): where a popup
    // opens the next level.
    std::function<void(int hoveredRow)> painted;
    // Escape in the popup: close the chain it belongs to (without it, the popup closes).
    std::function<void()> dismiss;
    // The pointer came into the popup.
    std::function<void()> entered;
    // The popup was closed by something other than its opener (the window system ended
    // the popup: the compositor's dismissal, the focus going to another program). Runs
    // after the close, from the event loop.
    std::function<void()> lost;
    // The keyboard: Right (or Enter) on a row that opens a next level opens it and
    // returns true; Left closes this level (none: Left does nothing).
    std::function<bool(int row)> openNext;
    std::function<void()> closeLevel;
};

// A skinned popup list: the normal picture as background, the row under the mouse from
// the over picture (the down picture while the button is held), the row texts on top.
// Only the visible rows belong to the window; when the opener's size is smaller than the
// rows, the wheel and dragging scroll them.
//
// The popup is a popup window of its owner (the window, dialog or popup level it opens
// from), placed in the owner's coordinates: under X11 at the resulting screen position,
// kept on the screen; on Wayland the compositor places it relative to its owner. While
// popups are open the toolkit gives every mouse event to the newest one: a level hands
// what happens over a level below it (the one it was opened beside) to that level, a
// press outside the whole chain closes it, and a release whose press came before the
// popup opened goes back to the owner window.
class MenuDlgBase : public QWidget {
    Q_OBJECT
public:
    MenuDlgBase(const MenuDlgSkin& skin, MenuDlgPictures pictures, int divisor, int rows,
                bool extraPixel, int hitRows, MenuDlgRows behaviour, QWidget* owner,
                const QString& title);

    const MenuDlgGeometry& menuGeometry() const { return m_geometry; }
    int hoveredRow() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    // Shows the popup with its top-left corner at a point of its owner's coordinates and
    // the opener's size cut to the rows; a popup without rows is not shown. Where the
    // platform knows the screen, it stays inside the available area of the screen it
    // opens on: moved left or up only when it would not fit. ownerTopLeft: where the
    // owner really is on the screen, when the opener knows it better than the toolkit.
    void openAt(QPoint inOwner, QSize size, std::optional<QPoint> ownerTopLeft = std::nullopt);
    // As openAt, for a list under a button whose top is anchorTop (owner's coordinates):
    // where the screen has no room below the button but room above it, it opens upwards.
    void openDropDown(QPoint inOwner, QSize size, int anchorTop,
                      std::optional<QPoint> ownerTopLeft = std::nullopt);
    // A next level, opened with the level before it as owner: beside it (at its right
    // edge, or its left edge when the screen has no room on the right), its top dy below
    // the owner's top. A third level goes on in the direction the second took and covers
    // no level of the chain where the screen allows.
    void openBeside(int dy, QSize size);
    // Closes the popup on its opener's behalf (not a loss).
    void closeLevel();
    // Where the popup was placed on the screen (global) and in its owner's coordinates;
    // empty before it opened.
    QRect placedRect() const { return m_placed; }
    QRect placedInOwner() const { return m_placedInOwner; }
    // The level this one was opened beside, if any.
    // The window the lowest level of the chain belongs to.
    QWidget* chainOwnerWindow() const;
    MenuDlgBase* lowerLevel() const;
    // The popup as drawn by its last paint.
    QImage render();
    MenuRowScroll& rowScroll() { return m_scroll; }

    // The keyboard (menu_dlg_keys.cpp): Up/Down/Home/End move the row, Enter chooses it,
    // Right opens a next level, Left closes this one. True when the key was used.
    bool handleKey(int key);
    // A key that reached the owner window goes to its popup that has the keyboard (the
    // level opened or entered last by the keyboard, else the first open one).
    static bool forwardKey(QWidget* owner, QKeyEvent* event);
    // This popup gets the keys the owner window forwards.
    void takeKeys();
    // The row marked by the keyboard, not by the pointer.
    bool hoverFromKeyboard() const { return m_keyHover; }
    void setKeyboardRow(int row);
    // What the rows are, for assistive technology and the keyboard.
    int rowCount() const { return m_hitRows; }
    QString rowText(int row) const;
    std::optional<QColor> rowFill(int row) const;
    bool rowUsable(int row) const;
    // Chooses a row as a click on it does.
    void chooseRow(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QSize cutSize(QSize size) const;
    // The owner's top-left corner on the screen as the toolkit places popups from it.
    QPoint ownerOrigin() const;
    void placeAndShow(const QRect& inOwner, QPoint ownerTopLeft);
    // The level of the chain (this one or one below) under a global point.
    MenuDlgBase* levelAt(QPoint global);
    void pointerMoved(QPoint pos, Qt::MouseButtons buttons);
    void pressAt(QPoint pos);
    void releaseAt();
    // A release whose press reached the owner window before the popup opened.
    void returnToOwner(QMouseEvent* event);

    void compose();
    // Copies window slot's band (1-based) of a picture to the same place.
    void drawBand(QPainter& painter, const QImage& from, int slot) const;
    int rowAtPoint(QPoint pos) const;
    void hover(QPoint pos);

    MenuDlgSkin m_skin;
    MenuDlgPictures m_pictures;
    MenuDlgGeometry m_geometry;
    int m_hitRows;
    MenuDlgRows m_rows;
    MenuRowScroll m_scroll;
    int m_hovered = kNoRow;
    bool m_keyHover = false;
    bool m_pressed = false;
    QImage m_canvas;
    QRect m_placed;
    QRect m_placedInOwner;
    QPointer<MenuDlgBase> m_pressLevel;  // where the held button went down
    bool m_pointerInside = false;
    bool m_closingOnRequest = false;
};

}  // namespace gm
