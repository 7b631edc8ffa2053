#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QColor>
#include <QFont>
#include <QImage>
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
    // The keyboard: Right (or Enter) on a row that opens a next level opens it and
    // returns true; Left closes this level (none: Left does nothing).
    std::function<bool(int row)> openNext;
    std::function<void()> closeLevel;
};

// A skinned popup list: the normal picture as background, the row under the mouse from
// the over picture (the down picture while the button is held), the row texts on top.
// Only the visible rows belong to the window; when the opener's size is smaller than the
// rows, the wheel and dragging scroll them.
class MenuDlgBase : public QWidget {
    Q_OBJECT
public:
    MenuDlgBase(const MenuDlgSkin& skin, MenuDlgPictures pictures, int divisor, int rows,
                bool extraPixel, int hitRows, MenuDlgRows behaviour, QWidget* owner,
                const QString& title);

    const MenuDlgGeometry& menuGeometry() const { return m_geometry; }
    int hoveredRow() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    // Moves the popup to a global point with the opener's size cut to the rows, and shows
    // it; a popup without rows is not shown. It stays inside the available area of the
    // screen it opens on: moved left or up only when it would not fit.
    void openAt(QPoint topLeft, QSize size);
    // A next level: beside `anchor` (at its right edge, or its left edge when the right
    // has no room), its top dy below the anchor's top, inside the screen's area.
    void openBeside(const MenuDlgBase& anchor, int dy, QSize size);
    // Where the popup was placed on the screen (global), empty before it opened.
    QRect placedRect() const { return m_placed; }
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

private:
    QSize cutSize(QSize size) const;
    void placeAndShow(const QRect& placed);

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
};

}  // namespace gm
