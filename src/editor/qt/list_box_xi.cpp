/*
 * Implements the owner-drawn list of the macro page on top of QListWidget. Each row carries a
 * style number in a custom data role, and a private delegate paints the row from that style:
 * colours, indent and text offset come from listRowLook, and the style's icon is drawn when the
 * image list has one. Mouse and key overrides turn presses, releases and double clicks into the
 * rowChosen, rightButtonReleased and rowDoubleClicked signals. In-place editing starts with
 * sendEditCharacter, which arms BeginEdit to put a CEditHelper child over the current row. It ends
 * in EndEdit, reached from an EditEndEvent, a right release or a scroll; a changed text rebuilds
 * the row and emits rowEdited.
 */
#include "editor/qt/list_box_xi.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "dialogs/qt/edit_helper.h"
#include "editor/list_row_look.h"

namespace gm {

namespace {

// Data role holding a row's style. The delegate, GetItemStyle and rowTextCut all read it, and
// AddItem and InsertItem always set it.
constexpr int kStyleRole = Qt::UserRole + 1;

// Builds an opaque QColor from the look's separate red, green and blue parts.
QColor colourOf(Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Maps the list's kind to the row kind listRowLook expects; any value other than the first two
// falls to LedDetail.
ListRowKind rowKindOf(ListBoxKind kind) {
    switch (kind) {
    case ListBoxKind::MacroList: return ListRowKind::MacroList;
    case ListBoxKind::EventList: return ListRowKind::EventList;
    default: return ListRowKind::LedDetail;
    }
}

// Draws the rows the way the list's owner draw does.
class ListBoxXIDelegate final : public QStyledItemDelegate {
public:
    explicit ListBoxXIDelegate(CListBoxXI& list) : QStyledItemDelegate(&list), m_list(list) {}

    // Paints one row: a background fill, the style's icon 2 pixels in from the indent and the top,
    // then single-line text left-aligned and vertically centred from indent plus textOffset.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!index.isValid()) {
            return;
        }
        const std::int32_t style = index.data(kStyleRole).toInt();
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const ListImageList* images = m_list.imageList();
        // A style picks an icon only when it is a valid index into the icon vector and that pixmap
        // is not null; otherwise listRowLook is given an icon width of 0.
        const bool hasIcon = images != nullptr && style >= 0 &&
                             style < static_cast<int>(images->icons.size()) &&
                             !images->icons[static_cast<std::size_t>(style)].isNull();
        // rowTextCut repeats this call with selected false to test for cut text, so the geometry
        // it uses must stay in step with the geometry here.
        const ListRowLook look =
            listRowLook(rowKindOf(m_list.kind()), style, selected, images != nullptr,
                        hasIcon ? m_list.iconWidth() : 0);
        const QRect row = option.rect;
        painter->save();
        painter->fillRect(row, colourOf(look.background));
        const int left = row.left() + look.indent;
        if (hasIcon) {
            painter->drawPixmap(QRect(left + 2, row.top() + 2, m_list.iconWidth(), m_list.iconHeight()),
                                images->icons[static_cast<std::size_t>(style)]);
        }
        painter->setPen(colourOf(look.text));
        painter->setFont(option.font);
        // The width runs from the text start to the row's right edge, clamped at 0 so a narrow
        // list gives an empty rect rather than a negative width. For example, a row from x 0 to
        // 199 with indent 10 and offset 20 gives 199-10-20 = 169.
        const QRect textRect(left + look.textOffset, row.top(),
                             std::max(0, row.right() - left - look.textOffset), row.height());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    // Every row gets the same height from rowHeight, matching the uniform item sizes set in the
    // constructor.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), m_list.rowHeight());
    }

private:
    CListBoxXI& m_list;
};

}  // namespace

// Built-in edit triggers and Qt's context menu are off, because editing and the right-button menu
// go through this class's own paths. Sorting stays off because the page and EndEdit address rows
// by index.
CListBoxXI::CListBoxXI(ListBoxKind kind, QWidget* parent) : QListWidget(parent), m_kind(kind) {
    setItemDelegate(new ListBoxXIDelegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setSortingEnabled(false);
    setFrameShape(QFrame::NoFrame);
}

// The QPointer reads null if the editor is already gone, and deleting null does nothing.
CListBoxXI::~CListBoxXI() {
    m_editedRow = -1;
    delete m_editor.data();
}

int CListBoxXI::AddItem(const QString& text, std::int32_t style) {
    auto* item = new QListWidgetItem(text);
    item->setData(kStyleRole, style);
    addItem(item);
    // The appended row is always the last one, so its index is count()-1.
    return count() - 1;
}

int CListBoxXI::InsertItem(int row, const QString& text, std::int32_t style) {
    auto* item = new QListWidgetItem(text);
    item->setData(kStyleRole, style);
    // A row outside 0..count() appends, so -1 or 10 in a five-row list lands at 5. The returned
    // index is where the row actually went.
    const int at = row < 0 || row > count() ? count() : row;
    insertItem(at, item);
    return at;
}

void CListBoxXI::DeleteItem(int row) {
    // takeItem returns null for an invalid row, and deleting null does nothing, so a bad index is
    // ignored.
    delete takeItem(row);
}

void CListBoxXI::ResetItems() {
    clear();
}

std::int32_t CListBoxXI::GetItemStyle(int row) const {
    const QListWidgetItem* it = item(row);
    // -1 for a missing row, the same value that means no style.
    return it != nullptr ? it->data(kStyleRole).toInt() : -1;
}

QString CListBoxXI::rowText(int row) const {
    const QListWidgetItem* it = item(row);
    return it != nullptr ? it->text() : QString();
}

// The list keeps only the pointer, so the image list must outlive it. doItemsLayout reruns the
// layout because rowHeight depends on the icon height.
void CListBoxXI::SetImageList(const ListImageList* images) {
    m_images = images;
    m_iconWidth = images != nullptr ? images->iconSize.width() : 0;
    m_iconHeight = images != nullptr ? images->iconSize.height() : 0;
    doItemsLayout();
}

int CListBoxXI::rowHeight() const {
    // For example, a 13-pixel font with 16-pixel icons gives max(13, 20) = 20. Without an image
    // list the icon term is 4, so the font height wins.
    return std::max(fontMetrics().height(), m_iconHeight + 4);
}

// --- In-place editing ---

void CListBoxXI::sendEditCharacter() {
    // Arms the one-shot flag that BeginEdit requires, then starts the edit at once.
    m_pendingCharacter = 1;
    BeginEdit();
}

void CListBoxXI::BeginEdit() {
    // A call without the pending flag does nothing. The flag is cleared before the row check, so a
    // call with no current row still uses it up.
    if (m_pendingCharacter != 1) {
        return;
    }
    m_pendingCharacter = 0;
    const int row = currentRow();
    QListWidgetItem* it = item(row);
    if (it == nullptr) {
        return;
    }
    // An editor still open is dropped without writing its text back, because closeEditor never
    // commits.
    closeEditor();
    // The editor's notices go to its parent: the list itself, over the row's place.
    auto* editor = new CEditHelper(this);
    editor->setObjectName(QStringLiteral("inPlaceEditor"));
    editor->setFont(font());
    editor->setFrame(true);
    // visualItemRect is in viewport coordinates, but the editor is a child of the list itself, so
    // the rect is shifted by the viewport's position inside the list.
    editor->setGeometry(visualItemRect(it).translated(viewport()->pos()));
    editor->setText(it->text());
    editor->selectAll();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    m_editor = editor;
    m_editedRow = row;
}

void CListBoxXI::closeEditor() {
    // m_editor is cleared before the hide and the focus change, so code they trigger sees no
    // editor. deleteLater defers the deletion to the event loop, so the editor stays valid for any
    // of its own code still on the stack.
    CEditHelper* editor = m_editor.data();
    m_editor = nullptr;
    if (editor != nullptr) {
        // The focus the closing editor gives up reports an end that finds no edit. It
        // goes back to the list, not on to the next control of the window.
        if (editor->hasFocus()) {
            setFocus(Qt::OtherFocusReason);
        }
        editor->hide();
        editor->deleteLater();
    }
}

// Cancelling, a row that is gone or an unchanged text only close the editor. A changed text
// deletes the row and reinserts it at the same index with its old style, makes it current and
// gives the focus back to the list. Only then does rowEdited report the index and the text.
void CListBoxXI::EndEdit(bool commit) {
    if (m_editor.isNull()) {
        return;
    }
    const int row = m_editedRow;
    if (!commit || row < 0 || item(row) == nullptr) {
        m_editedRow = -1;
        closeEditor();
        return;
    }
    const QString text = m_editor->text();
    // m_editedRow is cleared before the editor closes, so a nested EndEdit finds no row to write.
    m_editedRow = -1;
    if (text == item(row)->text()) {
        closeEditor();
        return;
    }
    const std::int32_t style = GetItemStyle(row);
    DeleteItem(row);
    const int at = InsertItem(row, text, style);
    setCurrentRow(at);
    closeEditor();
    setFocus(Qt::OtherFocusReason);
    emit rowEdited(at, text);
}

bool CListBoxXI::event(QEvent* e) {
    // The custom edit-end event is consumed here and never reaches QListWidget.
    if (e->type() == EditEndEvent::eventType()) {
        EndEdit(static_cast<EditEndEvent*>(e)->commit());
        return true;
    }
    return QListWidget::event(e);
}

// The command keys get the first look and Ctrl+A comes next. Only the remaining keys reach
// QListWidget, and its navigation is reported through rowChosen when the current row moved to a
// real row.
void CListBoxXI::keyPressEvent(QKeyEvent* event) {
    if (handleCommandKey(event)) {
        return;
    }
    // Ctrl+A is the character code 1.
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier) != 0) {
        sendEditCharacter();
        return;
    }
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0) {
        emit rowChosen(currentRow());
    }
}

void CListBoxXI::mousePressEvent(QMouseEvent* event) {
    // Non-left presses are swallowed, so they neither select nor move the current row.
    if (event->button() != Qt::LeftButton) {
        // Only the left button selects; the right one acts on its release.
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // The second press of a double click is the double click's, not a choice of its own
    // (on a group row it would fold what the first press unfolded).
    const bool secondOfDouble = index.isValid() && index.row() == m_lastPressRow &&
                                event->timestamp() - m_lastPressTime <
                                    static_cast<quint64>(QApplication::doubleClickInterval());
    // A press is the second of a double click when it hits the same row as the last counted press
    // within the double-click interval. With a 400 ms interval, presses on row 3 at 1000 and 1300
    // ms emit rowChosen only once. The second press resets the row to -1, so a third quick press
    // counts as a new choice.
    m_lastPressRow = index.isValid() && !secondOfDouble ? index.row() : -1;
    m_lastPressTime = event->timestamp();
    if (index.isValid() && !secondOfDouble) {
        // Emitted even when the row was already selected.
        emit rowChosen(index.row());
    }
}

bool CListBoxXI::viewportEvent(QEvent* event) {
    // Tooltips are handled here in full. A cut row shows its text tied to the row's rect, so the
    // tip stays while the cursor is on the row; any other position hides the tip.
    if (event->type() == QEvent::ToolTip) {
        // A row the list's width cuts shows its whole text as a tip.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QListWidgetItem* it = index.isValid() ? item(index.row()) : nullptr;
        if (it != nullptr && rowTextCut(index.row())) {
            QToolTip::showText(help->globalPos(), it->text(), viewport(), visualItemRect(it));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QListWidget::viewportEvent(event);
}

// Uses the same icon and look computation as the delegate, with selected false, and measures room
// from the viewport's left edge. For example, a 300-pixel viewport with indent 10 and offset 22
// leaves 268 pixels, so a text 270 pixels wide counts as cut.
bool CListBoxXI::rowTextCut(int row) const {
    const QListWidgetItem* it = item(row);
    if (it == nullptr) {
        return false;
    }
    const std::int32_t style = GetItemStyle(row);
    const bool hasIcon = m_images != nullptr && style >= 0 && style < static_cast<int>(m_images->icons.size()) &&
                         !m_images->icons[static_cast<std::size_t>(style)].isNull();
    const ListRowLook look = listRowLook(rowKindOf(m_kind), style, false, m_images != nullptr,
                                         hasIcon ? m_iconWidth : 0);
    const int room = viewport()->width() - look.indent - look.textOffset;
    return fontMetrics().horizontalAdvance(it->text()) > room;
}

void CListBoxXI::mouseReleaseEvent(QMouseEvent* event) {
    // A right release first commits any open edit. It then reports the row under the cursor, or -1
    // below the rows, with the global position for the menu; QListWidget never sees this release.
    if (event->button() == Qt::RightButton) {
        EndEdit(true);
        const QModelIndex index = indexAt(event->position().toPoint());
        emit rightButtonReleased(index.isValid() ? index.row() : -1,
                                 event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void CListBoxXI::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only left double clicks reach QListWidget and rowDoubleClicked; others are swallowed like
    // non-left presses.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        emit rowDoubleClicked(index.row());
    }
}

void CListBoxXI::scrollContentsBy(int dx, int dy) {
    // Any scroll commits an open edit first, because the editor sits at fixed coordinates in the
    // list and would no longer cover its row.
    EndEdit(true);
    QListWidget::scrollContentsBy(dx, dy);
}

}  // namespace gm
