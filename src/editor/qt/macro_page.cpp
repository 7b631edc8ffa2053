/*
 * Creates and drives the macro page's widgets over the page's editor model m_editor. Three
 * CListBoxXI lists and a repeat-count field are created hidden on the host window, placed from the
 * skin layout in setUpPage, and emptied and hidden in leavePage. User actions go from list
 * signals, menu commands and the field into m_editor. The model reports back through a change
 * listener whose bit mask tells sync what to refill, reselect, update or redraw. The widgets exist
 * only after createWidgets, reached from runStartupStep or setUpPage, so later paths check for
 * them before use.
 */
#include "editor/qt/macro_page.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "app/session.h"
#include "config/ui_language.h"
#include "dialogs/led_step_menu.h"
#include "dialogs/qt/menu_dlg.h"
#include "editor/editor_menus.h"
#include "editor/list_row_look.h"
#include "skin/main_layouts.h"
#include "skin/qt/main_page_view.h"
#include "skin/qt/page_view.h"
#include "skin/qt/window_regions.h"

namespace gm {

namespace {

constexpr int kLedPopupHeight = 360;

// Copies UTF-16 code units as they are, since both sides store UTF-16.
QString qstr(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// QString stores UTF-16, so its buffer is read as char16_t and copied with its length.
std::u16string u16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

QRect rectOf(const SkinRect& rect) {
    return QRect(rect.left, rect.top, rect.width(), rect.height());
}

// Icons come from the Qt resource system. A missing resource gives a null pixmap, which the list
// delegate does not draw.
QPixmap icon(int number) {
    return QPixmap(QStringLiteral(":/icons/%1.png").arg(number));
}

// The order of the numbers sets the style numbering: the n-th number becomes the icon of style n.
// Every icon is drawn at 16 by 16.
ListImageList imageList(std::initializer_list<int> numbers) {
    ListImageList images;
    for (const int number : numbers) {
        images.icons.push_back(icon(number));
    }
    images.iconSize = QSize(16, 16);
    return images;
}

// Red is in the low byte, green in the next and blue above it, so 0x0000FF gives pure red.
QColor colourOf(Colour bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The model holds pointers into the session, so the session must outlive the page.
MacroEditorModel modelOf(Session& session) {
    return {&session.macroTable(), &session.groups(), &session.folders().macro.macroFolder,
            &session.uiLanguage()};
}

}  // namespace

// Connects the model's callbacks and the menus' commands to this page; the widgets do not exist
// yet. The list commands get a lambda, so the file chooser is fetched from the host when it is
// used, not at construction.
MacroPage::MacroPage(PageHost& host, Session& session)
    : m_host(host), m_session(session), m_editor(modelOf(session)),
      m_listCommands(m_editor, session, [this]() -> FileChooser& { return m_host.fileChooser(); }) {
    for (CKvrMenu* menu : {&m_insertMenu, &m_keyValueMenu, &m_macroGroupMenu, &m_macroMenu}) {
        menu->setOwner(m_host.window());
    }
    m_editor.setChangeListener([this](unsigned changes) { sync(changes); });
    m_editor.setEditStarter([this](EditorList which, int row) { startEdit(which, row); });
    // Lets the session ask for the selected macro row. It captures this, so the destructor clears
    // it.
    m_session.setMacroRowSelection([this]() -> std::optional<MacroRowSelection> {
        const auto row = m_editor.selectedMacroRow();
        if (!row) {
            return std::nullopt;
        }
        return MacroRowSelection{row->group, row->macro};
    });
    connect(&m_keyValueMenu, &CKvrMenu::command, this,
            [this](int id) { m_editor.runEventCommand(id); });
    connect(&m_macroGroupMenu, &CKvrMenu::command, this,
            [this](int id) { m_editor.runMacroListCommand(id); });
    connect(&m_macroMenu, &CKvrMenu::command, this,
            [this](int id) { m_editor.runMacroListCommand(id); });
    // Commands that need a row are dropped from the blank-space menu, because no row was under the
    // cursor.
    connect(&m_macroSpaceMenu, &CKvrMenu::command, this, [this](int id) {
        if (!commandNeedsRow(id)) m_editor.runMacroListCommand(id);
    });
    // While the insert menu is open, a command is only recorded. A command that arrives after the
    // menu has closed runs at once through insertMenuHidden.
    connect(&m_insertMenu, &CKvrMenu::command, this, [this](int id) {
        m_insertCommand = id;
        if (!m_insertMenuOpen) {
            insertMenuHidden();
        }
    });
}

MacroPage::~MacroPage() {
    // Callbacks that capture this are removed from the session and the model first. The widgets
    // are children of the host window, so they are deleted by hand, and the QPointers are null for
    // any already destroyed.
    m_session.setMacroRowSelection({});
    closeLedPopup();
    m_editor.setChangeListener({});
    m_editor.setEditStarter({});
    delete m_macroList.data();
    delete m_eventList.data();
    delete m_ledList.data();
    delete m_repeatField.data();
}

void MacroPage::attach(MainPageView& view) {
    // Hands the main page view the hooks it calls into this page; each hook captures this.
    MacroPageHooks hooks;
    hooks.status = [this] { return m_editor.pageStatus(); };
    hooks.closeListEditors = [this] { closeListEditors(); };
    hooks.setUpPage = [this] { setUpPage(); };
    hooks.leavePage = [this] { leavePage(); };
    hooks.run = [this](MacroPageCommand command) { run(command); };
    view.setMacroPageHooks(std::move(hooks));
}

void MacroPage::setCommandFallback(std::function<void(MacroPageCommand)> fallback) {
    m_fallback = std::move(fallback);
}

void MacroPage::runStartupStep(int step) {
    // Steps this page does not know are ignored.
    switch (step) {
    case kStepListObjects: createWidgets(); break;
    case kStepImageLists: loadImageLists(); break;
    case kStepEventSelection: m_editor.pointAtLastEvent(); break;
    case kStepContextMenus: reloadMenus(); break;
    default: break;
    }
}

// Any value other than the first two maps to the LED list. All three are null before
// createWidgets.
CListBoxXI* MacroPage::list(EditorList which) const {
    switch (which) {
    case EditorList::MacroList: return m_macroList;
    case EditorList::EventList: return m_eventList;
    default: return m_ledList;
    }
}

void MacroPage::createWidgets() {
    // Runs once; later calls return at once because the macro list exists. Each list is created
    // hidden and forwards its right releases and committed edits tagged with its own EditorList
    // value.
    if (m_macroList != nullptr) {
        return;
    }
    QWidget* window = m_host.window();
    const auto makeList = [&](ListBoxKind kind, EditorList which, const char* name) {
        auto* box = new CListBoxXI(kind, window);
        box->setObjectName(QString::fromLatin1(name));
        box->hide();
        connect(box, &CListBoxXI::rightButtonReleased, this,
                [this, which](int row, QPoint pos) { rightButtonReleased(which, row, pos); });
        connect(box, &CListBoxXI::rowEdited, this, [this, which](int row, const QString& text) {
            m_editor.ApplyRowEdit(which, row, u16(text));
        });
        return box;
    };
    m_macroList = makeList(ListBoxKind::MacroList, EditorList::MacroList, "macroList10001");
    m_eventList = makeList(ListBoxKind::EventList, EditorList::EventList, "eventList10002");
    m_ledList = makeList(ListBoxKind::LedDetail, EditorList::LedDetail, "ledList10007");
    connect(m_macroList, &CListBoxXI::rowChosen, this, [this](int row) { m_editor.selectMacroRow(row); });
    connect(m_macroList, &CListBoxXI::rowDoubleClicked, this, [this](int) {
        // The right-button release the double click sends commits a pending edit.
        if (m_macroList->currentRow() >= 0) m_macroList->EndEdit(true);
    });
    connect(m_eventList, &CListBoxXI::rowChosen, this, [this](int row) { m_editor.selectEventRow(row); });
    connect(m_ledList, &CListBoxXI::rowChosen, this, [this](int row) { m_editor.selectLedRow(row); });
    connect(m_ledList, &CListBoxXI::rowDoubleClicked, this,
            [this](int row) { m_editor.doubleClickLedRow(row); });

    m_repeatField = new QLineEdit(window);
    m_repeatField->setObjectName(QStringLiteral("repeatField10004"));
    m_repeatField->setAlignment(Qt::AlignCenter);
    m_repeatField->hide();
    // Digits only; the count is taken and limited when the edit ends, not while typing.
    m_repeatField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_repeatField));
    // Matches the validator's limit of five digits. The validator also accepts an empty text.
    m_repeatField->setMaxLength(5);
    connect(m_repeatField, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_editor.repeatTextEdited(u16(text)); });
    // Enter ends the edit and stays in the field; so does the focus leaving it.
    connect(m_repeatField, &QLineEdit::editingFinished, this, [this] { commitRepeatField(); });
}

void MacroPage::commitRepeatField() {
    // A disabled field stores nothing. When StoreRepeatCount returns a corrected text, the field
    // shows it in place of what was typed.
    if (m_repeatField == nullptr || !m_repeatField->isEnabled()) {
        return;
    }
    if (const auto corrected = m_editor.StoreRepeatCount(u16(m_repeatField->text()))) {
        m_repeatField->setText(qstr(*corrected));
    }
}

// The lists keep pointers to these members. Assigning the members in place keeps those pointers
// valid for as long as the page lives.
void MacroPage::loadImageLists() {
    m_macroIcons = imageList({169, 170, 171});
    m_eventIcons = imageList({172, 173, 174, 175, 178, 182});
    m_ledIcons = imageList({178});
    if (m_macroList != nullptr) {
        m_macroList->SetImageList(&m_macroIcons);
        m_eventList->SetImageList(&m_eventIcons);
        m_ledList->SetImageList(&m_ledIcons);
    }
}

// Rebuilds all five menus for the current language and records it. setUpPage compares the recorded
// language to decide whether a reload is needed.
void MacroPage::reloadMenus() {
    const std::int32_t language = m_session.uiLanguage();
    m_insertMenu.LoadMenu(insertMenuTemplate(language));
    m_insertMenu.ChangeToOwnerDraw(m_insertMenu.root());
    m_keyValueMenu.LoadMenu(keyValueMenuTemplate(language));
    m_keyValueMenu.ChangeToOwnerDraw(m_keyValueMenu.root());
    m_macroGroupMenu.LoadMenu(macroGroupMenuTemplate(language));
    m_macroGroupMenu.ChangeToOwnerDraw(m_macroGroupMenu.root());
    m_macroMenu.LoadMenu(macroMenuTemplate(language));
    m_macroMenu.ChangeToOwnerDraw(m_macroMenu.root());
    m_macroSpaceMenu.LoadMenu(macroListSpaceMenuTemplate(language));
    m_macroSpaceMenu.ChangeToOwnerDraw(m_macroSpaceMenu.root());
    if (QMenu* popup = m_insertMenu.GetSubMenu(0)) {
        connect(popup, &QMenu::aboutToHide, this, [this] {
            m_insertMenuOpen = false;
            // The chosen command, if any, arrives after the menu has closed.
            QTimer::singleShot(0, this, [this] { insertMenuHidden(); });
        });
    }
    m_menuLanguage = language;
}

void MacroPage::insertMenuHidden() {
    // Does nothing while the menu is open. It runs from the queued timer and also directly when a
    // command comes after the close. The command is taken and reset before it runs, so it runs
    // only once.
    if (m_insertMenuOpen) {
        return;
    }
    const std::optional<std::int32_t> command = m_insertCommand;
    m_insertCommand.reset();
    m_editor.insertMenuClosed();
    if (command) {
        m_editor.runEventCommand(*command);
    }
}

void MacroPage::setUpPage() {
    // setUpPage can run on a page already shown, as languageSwitched does. Widgets and icons are
    // made only when missing and menus reloaded only on a language change, but every widget is
    // placed and raised again.
    createWidgets();
    if (m_macroIcons.icons.empty()) {
        loadImageLists();
    }
    if (m_menuLanguage != m_session.uiLanguage()) {
        reloadMenus();
    }
    const SkinLayout& layout = m_host.layouts().macro;
    const QFont& font = m_host.interfaceFont();
    const auto place = [&](QWidget* widget, const SkinRect& rect) {
        widget->setFont(font);
        widget->setGeometry(rectOf(rect));
        widget->show();
        widget->raise();
    };
    place(m_macroList, layout.displayRect(1));
    place(m_eventList, layout.displayRect(2));
    place(m_ledList, layout.displayRect(3));
    place(m_repeatField, layout.editRect(2));
    // Must be set before the full sync below, because sync refills the lists only on a shown page.
    m_shown = true;
    m_editor.setUpPage();
    sync(kMacroRowsChanged | kEventRowsChanged | kLedRowsChanged | kRepeatFieldChanged |
         kSelectionChanged);
}

void MacroPage::languageSwitched() {
    // Only a shown page is set up again here. A hidden page picks up the new language through the
    // m_menuLanguage check in its next setUpPage.
    m_editor.followReloadedGroups();
    if (m_shown) {
        setUpPage();
    }
}

void MacroPage::leavePage() {
    if (!m_shown) {
        return;
    }
    // Open edits are cancelled, not committed. The lists are emptied, and the next setUpPage's
    // sync fills them again.
    if (m_editor.recording()) {
        m_editor.toggleRecording();  // another page ends the recording as its button does
    }
    m_shown = false;
    closeLedPopup();
    for (CListBoxXI* box : {m_macroList.data(), m_eventList.data(), m_ledList.data()}) {
        if (box != nullptr) {
            box->EndEdit(false);
            box->ResetItems();
            box->hide();
        }
    }
    if (m_repeatField != nullptr) {
        m_repeatField->hide();
    }
}

void MacroPage::closeListEditors() {
    // Commits, rather than cancels, an open in-place edit on each of the three lists.
    for (CListBoxXI* box : {m_macroList.data(), m_eventList.data(), m_ledList.data()}) {
        if (box != nullptr) {
            box->EndEdit(true);
        }
    }
}

void MacroPage::run(MacroPageCommand command) {
    switch (command) {
    case MacroPageCommand::ToggleRecording:
        m_editor.toggleRecording();
        break;
    case MacroPageCommand::InsertMenu: {
        if (!m_editor.prepareInsertMenu()) {
            return;
        }
        QWidget* window = m_host.window();
        window->activateWindow();
        window->raise();
        // The button's skin entry is looked up by the command's numeric value. The menu opens at
        // that button's top-right corner, with any earlier recorded command cleared first.
        const SkinButton& entry = m_host.layouts().macro.button(static_cast<int>(command));
        m_insertCommand.reset();
        m_insertMenuOpen = true;
        m_insertMenu.TrackPopupMenu(window->mapToGlobal(QPoint(entry.left + entry.width, entry.top)));
        break;
    }
    case MacroPageCommand::PlaybackMode2: m_editor.setPlaybackMode(2); break;
    case MacroPageCommand::PlaybackMode1: m_editor.setPlaybackMode(1); break;
    case MacroPageCommand::PlaybackMode0: m_editor.setPlaybackMode(0); break;
    default:
        // Commands not handled here go to the fallback, and are dropped when none is set.
        if (m_fallback) m_fallback(command);
        break;
    }
}

void MacroPage::rightButtonReleased(EditorList which, int row, QPoint globalPos) {
    // No menu opens while the page is hidden or a recording runs. The model picks the menu from
    // the list and the row, where -1 means below the rows.
    if (!m_shown || m_editor.recording()) {
        return;
    }
    const EditorMenu menu = m_editor.contextMenuAt(which, row);
    switch (menu) {
    case EditorMenu::KeyValue: m_keyValueMenu.TrackPopupMenu(globalPos); break;
    case EditorMenu::MacroGroup: m_macroGroupMenu.TrackPopupMenu(globalPos); break;
    case EditorMenu::Macro: m_macroMenu.TrackPopupMenu(globalPos); break;
    case EditorMenu::MacroListSpace: m_macroSpaceMenu.TrackPopupMenu(globalPos); break;
    case EditorMenu::LedStepMode:
    case EditorMenu::LedStepColour: openLedPopup(menu, globalPos); break;
    case EditorMenu::None: break;
    }
}

void MacroPage::openLedPopup(EditorMenu menu, QPoint globalPos) {
    // Only one popup exists at a time. Mode rows show text, and colour rows show a fill taken from
    // the config. Choosing a row the model maps to no mode or colour is ignored; a valid choice
    // closes the popup before the model is told.
    closeLedPopup();
    const std::int32_t language = m_session.uiLanguage();
    MenuDlgRows rows;
    MenuDlgMode mode = MenuDlgMode::LedStepMode;
    if (menu == EditorMenu::LedStepMode) {
        rows.text = [language](int row) { return ledStepModeRowText(row, language); };
        rows.choose = [this](int row) {
            if (!ledStepModeOfRow(row)) return;
            closeLedPopup();
            m_editor.chooseLedStepMode(row);
        };
    } else {
        mode = MenuDlgMode::LedStepColour;
        rows.fill = [this](int row) -> std::optional<QColor> {
            const auto colour = ledStepColourFill(m_session.config(), row);
            if (!colour) return std::nullopt;
            return colourOf(*colour);
        };
        rows.choose = [this](int row) {
            if (!ledStepColourOfRow(row)) return;
            closeLedPopup();
            m_editor.chooseLedStepColour(row);
        };
    }
    const MenuDlgSkin skin{&m_host.pictures(), m_host.skinFolder(), m_host.interfaceFont()};
    QWidget* window = m_host.window();
    m_ledPopup = new CMenuDlg(skin, mode, 0, std::move(rows), window);
    const bool english = isEnglish(language);
    m_ledPopup->setAccessibleName(menu == EditorMenu::LedStepMode
                                      ? (english ? QStringLiteral("LED step mode") : QStringLiteral("LED 步骤模式"))
                                      : (english ? QStringLiteral("LED step colour") : QStringLiteral("LED 步骤颜色")));
    // In the window's coordinates: at the list's left edge, at the height of the click,
    // as wide as the list reaches from the window's left edge.
    QWidget* viewport = m_ledList->viewport();
    const QPoint left = viewport->mapTo(window, QPoint(0, 0));
    const QPoint click = window->mapFromGlobal(globalPos);
    // For example, a viewport at x 120 in the window that is 200 pixels wide opens the popup at x
    // 120 with a width of 320.
    m_ledPopup->openAt(QPoint(left.x(), click.y()), QSize(left.x() + viewport->width(), kLedPopupHeight));
    // The popup does not take the keyboard focus: its Escape comes through the program.
    qApp->installEventFilter(this);
}

void MacroPage::closeLedPopup() {
    if (CMenuDlg* popup = m_ledPopup.data()) {
        // The pointer is cleared before closeLevel, so a nested call finds no popup. The filter is
        // removed whether or not a popup was open, but only while the application object exists.
        m_ledPopup = nullptr;
        popup->closeLevel();
    }
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool MacroPage::eventFilter(QObject* watched, QEvent* event) {
    // Escape closes a visible popup and is consumed. With no visible popup, the filter removes
    // itself and lets the key through.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (m_ledPopup != nullptr && m_ledPopup->isVisible()) {
            closeLedPopup();
            return true;
        }
        QCoreApplication::instance()->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

void MacroPage::startEdit(EditorList which, int row) {
    // Called by the model. Making the row current and sending the edit character is the path that
    // BeginEdit accepts. A missing list or an out-of-range row is ignored.
    CListBoxXI* box = list(which);
    if (box == nullptr || row < 0 || row >= box->count()) {
        return;
    }
    box->setCurrentRow(row);
    box->sendEditCharacter();
}

void MacroPage::fill(CListBoxXI& box, const std::vector<ListRow>& rows) {
    // Painting is held off while the list is rebuilt. Any open edit is cancelled first, because
    // its row index would no longer be valid.
    box.setUpdatesEnabled(false);
    box.EndEdit(false);
    box.ResetItems();
    const ListRowKind kind = box.kind() == ListBoxKind::MacroList   ? ListRowKind::MacroList
                             : box.kind() == ListBoxKind::EventList ? ListRowKind::EventList
                                                                    : ListRowKind::LedDetail;
    for (const ListRow& row : rows) {
        const int at = box.AddItem(qstr(row.text), row.style);
        if (QListWidgetItem* item = box.item(at)) {
            // Each row also gets spoken text for screen readers through the accessible text role.
            item->setData(Qt::AccessibleTextRole,
                          qstr(listRowSpokenText(kind, row.style, row.text, m_session.uiLanguage())));
        }
    }
    box.setUpdatesEnabled(true);
}

void MacroPage::select(CListBoxXI& box, int row) {
    if (row >= 0 && row < box.count()) {
        // The current row is set only when it differs. An out-of-range row such as -1 clears both
        // the current row and the selection.
        if (box.currentRow() != row) box.setCurrentRow(row);
    } else {
        box.setCurrentRow(-1);
        box.clearSelection();
    }
}

void MacroPage::sync(unsigned changes) {
    // Each bit of changes triggers only its own work. The lists are touched only on a shown page,
    // but the popup, the repeat field and the redraw are handled even when the page is hidden.
    if (changes & kCloseLedPopup) {
        closeLedPopup();
    }
    if (m_shown && m_macroList != nullptr) {
        if (changes & kMacroRowsChanged) fill(*m_macroList, m_editor.macroRows());
        if (changes & kEventRowsChanged) fill(*m_eventList, m_editor.eventRows());
        if (changes & kLedRowsChanged) fill(*m_ledList, m_editor.ledRows());
        // Reselection follows any refill because ResetItems drops the selection.
        if (changes & (kSelectionChanged | kMacroRowsChanged | kEventRowsChanged | kLedRowsChanged)) {
            select(*m_macroList, m_editor.macroRowSelected());
            select(*m_eventList, m_editor.eventSelection());
            select(*m_ledList, m_editor.ledDetailRow());
        }
    }
    if ((changes & kRepeatFieldChanged) && m_repeatField != nullptr) {
        const QString text = qstr(m_editor.repeatText());
        if (m_repeatField->text() != text) m_repeatField->setText(text);
        m_repeatField->setEnabled(m_editor.repeatEnabled());
    }
    if (changes & kPageRedraw) {
        m_host.requestRedraw(m_host.regions().macroPage);
    }
}

}  // namespace gm
