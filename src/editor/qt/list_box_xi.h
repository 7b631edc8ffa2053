#pragma once

#include <cstdint>
#include <vector>

#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>

#include "dialogs/qt/edit_helper.h"

namespace gm {

// WM_ROW_EDITED: a list tells its owner that an in-place edit changed a row.
inline constexpr int WM_ROW_EDITED = 11025;

// The icons of a list's rows, indexed by row style.
struct ListImageList {
    std::vector<QPixmap> icons;
    QSize iconSize;
};

// How a list indents its rows: the macro list moves macro rows right, the event list its
// pause rows.
enum class ListBoxKind { MacroList, EventList, LedDetail };

// The owner-drawn list of the macro page: one style per row (-1: none) choosing its icon,
// fixed row height, the program's colours, and in-place editing of the selected row with
// a CEditHelper (started by the character code 1, Ctrl+A).
class CListBoxXI : public QListWidget {
    Q_OBJECT
public:
    explicit CListBoxXI(ListBoxKind kind, QWidget* parent = nullptr);
    ~CListBoxXI() override;

    // Appends or inserts a row with its style; returns the row index.
    int AddItem(const QString& text, std::int32_t style);
    int InsertItem(int row, const QString& text, std::int32_t style);
    void DeleteItem(int row);
    void ResetItems();
    std::int32_t GetItemStyle(int row) const;
    void SetImageList(const ListImageList* images);
    const ListImageList* imageList() const { return m_images; }
    int iconWidth() const { return m_iconWidth; }
    int iconHeight() const { return m_iconHeight; }
    ListBoxKind kind() const { return m_kind; }

    // The in-place editor over the selected row, and its end (commit or cancel).
    void BeginEdit();
    void EndEdit(bool commit);
    // The synthetic character the editing commands send: starts the edit of the selected
    // row.
    void sendEditCharacter();
    CEditHelper* editor() const { return m_editor; }
    int editedRow() const { return m_editedRow; }

    // Height of every row: the larger of the text's and the icon's + 4.
    int rowHeight() const;
    QString rowText(int row) const;
    // The row's text is wider than the list leaves it (it then has a tip with the text).
    bool rowTextCut(int row) const;

signals:
    // A row was chosen with the mouse or the keyboard (also the row already selected).
    void rowChosen(int row);
    void rowDoubleClicked(int row);
    // Right-button release: the row under the cursor (-1 below the rows) and where.
    void rightButtonReleased(int row, QPoint globalPos);
    // WM_ROW_EDITED: the edited row's index after a committed, changed edit.
    void rowEdited(int row, const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void closeEditor();
    // F2, Enter and the context-menu key (list_box_keys.cpp); true when used.
    bool handleCommandKey(QKeyEvent* event);

    ListBoxKind m_kind;
    const ListImageList* m_images = nullptr;
    int m_iconWidth = 0;
    int m_iconHeight = 0;
    QPointer<CEditHelper> m_editor;
    int m_editedRow = -1;
    int m_pendingCharacter = 0;
    int m_lastPressRow = -1;
    quint64 m_lastPressTime = 0;
};

}  // namespace gm
