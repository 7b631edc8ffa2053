#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/event_display.h"
#include "editor/macro_list_row.h"
#include "macro/group_list.h"
#include "macro/macro_table.h"
#include "skin/page_actions.h"

namespace gm {

// The macro store the editor works on: the open group's table, the groups, the macro
// folder of the interface language and the language. The editor keeps the pointers; the
// owner (the session) keeps the objects alive and may change their contents.
struct MacroEditorModel {
    MacroTable* table = nullptr;
    GroupList* groups = nullptr;
    const std::filesystem::path* macroFolder = nullptr;
    const std::int32_t* uiLanguage = nullptr;
};

// The macro page's three lists by control number.
enum class EditorList { MacroList = 10001, EventList = 10002, LedDetail = 10007 };

// What a change of the editor asks the page's widgets to bring up to date.
enum EditorChange : unsigned {
    kMacroRowsChanged = 1u << 0,
    kEventRowsChanged = 1u << 1,
    kLedRowsChanged = 1u << 2,
    kRepeatFieldChanged = 1u << 3,
    kSelectionChanged = 1u << 4,
    kPageRedraw = 1u << 5,
    kCloseLedPopup = 1u << 6,  // the LED step popup, when one is open, closes
};

// The menu a right-button release on the macro page opens.
enum class EditorMenu { None, KeyValue, MacroGroup, Macro, LedStepMode, LedStepColour, MacroListSpace };

inline constexpr char16_t kProtectedMacroMessage[] = u"加密宏不能修改";
inline constexpr char16_t kMoreThanLimitMessage[] = u"More than limit!";
inline constexpr char16_t kKindLimitMessage[] = u"Error!";
inline constexpr char16_t kListErrorMessage[] = u"列表框出错";
inline constexpr char16_t kCpiListMessage[] =
    u"CPI(:200/400/600/800/1000/1200/1600/2000/2400/3200/4000/4800)";
inline constexpr char16_t kXRangeMessage[] = u"[X]数值越界!";
inline constexpr char16_t kYRangeMessage[] = u"[Y]数值超出!";
inline constexpr char16_t kMinValueMessage[] = u"Min Value: 1 !";
inline constexpr char16_t kSelectMacroMessageEn[] = u"Please select a macro";
inline constexpr char16_t kSelectMacroMessageCn[] = u"请选择一个宏";
inline constexpr std::uint16_t MaxDelay = 10000;
inline constexpr std::int32_t kMaxMoveMagnitude = 100;
inline constexpr std::int32_t kMaxLedStepValue = 100;
inline constexpr std::int32_t kMaxRepeatCount = 65535;

// The macro editor of the macro page: the rows of the macro list, the event list and the
// LED detail list, their selections, the repeat field, and every editing command on the
// shown macro. It decides; the page's widgets show its rows and forward the user's acts.
// Each operation reports what changed through the change listener.
class MacroEditor {
public:
    explicit MacroEditor(MacroEditorModel model);

    // --- Extension points (all may stay unset) ---
    void setChangeListener(std::function<void(unsigned changes)> listener);
    // Opens the key dialog for the selected key event (keyEditPending and
    // capturedKeyName are set before).
    void setKeyDialogOpener(std::function<void()> opener);
    // Starts or stops recording (the record button).
    void setRecordingToggle(std::function<void()> toggle);
    // Ends a running recording without keeping it (another macro-list row was chosen);
    // without one the editor only clears its recording flag.
    void setRecordingAbandon(std::function<void()> abandon);
    // The macro-group and macro menus' commands.
    void setMacroListCommandHandler(std::function<void(std::int32_t command)> handler);
    // A committed in-place edit of a macro-list row (a rename): the row and its new text.
    void setRenameHandler(std::function<void(int row, const std::u16string& text)> handler);
    // Starts the in-place edit of a row of the event list or the LED detail list.
    void setEditStarter(std::function<void(EditorList list, int row)> starter);

    // --- State ---
    const std::vector<ListRow>& macroRows() const { return m_macroRows; }
    const std::vector<MacroListRow>& macroRowTable() const { return m_rowTable; }
    const std::vector<ListRow>& eventRows() const { return m_eventRows; }
    const std::vector<ListRow>& ledRows() const { return m_ledRows; }
    int macroListSelection() const { return m_macroListSelection; }
    // The selected rows the lists show (-1: none).
    int macroRowSelected() const { return m_macroRowSelected; }
    int eventSelection() const { return m_eventSelection; }
    int rememberedEventSelection() const { return m_rememberedEventSelection; }
    int selectedEvent() const { return m_selectedEvent; }
    int ledDetailRow() const { return m_ledDetailRow; }
    int ledDetailBlock() const { return m_ledDetailBlock; }
    std::uint8_t ledDetailMode() const { return m_ledDetailMode; }
    int pressRowCount() const { return m_pressRowCount; }
    int releaseRowCount() const { return m_releaseRowCount; }
    int shownMacro() const { return m_shownMacro; }
    bool isExpanded(int group) const;
    void setExpanded(int group, bool expanded);
    const std::u16string& repeatText() const { return m_repeatText; }
    bool repeatEnabled() const { return m_repeatEnabled; }

    // Recording: insertion, deletion and the other edits do nothing while it is set; the
    // event list then keeps its last row selected on every refill.
    bool recording() const { return m_recording; }
    void setRecording(bool recording);
    // A recording started on macro `macro`: it is the shown macro, both lists are empty
    // and the repeat field reads "1"; recorded events then come through AddEventRows.
    void beginRecording(int macro);
    // The recording ended. Kept: the macro is stored as the selected row's macro, the
    // event list refilled and the repeat field enabled for playback mode 0.
    void endRecording(bool kept);
    // The key dialog's shared texts.
    bool keyEditPending() const { return m_keyEditPending; }
    const std::u16string& capturedKeyName() const { return m_capturedKeyName; }
    void setCapturedKeyName(std::u16string name) { m_capturedKeyName = std::move(name); }

    // The selected macro-list row when it is a macro row.
    std::optional<MacroListRow> selectedMacroRow() const;
    bool groupProtected() const;
    MacroPageStatus pageStatus() const;
    MacroTable& table() { return *m_model.table; }
    GroupList& groups() { return *m_model.groups; }
    std::int32_t language() const;
    // The open group's file, when the group has a usable name.
    std::optional<std::filesystem::path> groupFile() const;

    // --- The lists ---
    void RebuildMacroList();
    void RefillEventList(int macro);
    void AddEventRows(int macro, int event);
    void ShowLedDetail(int block);
    void clearEventList();
    void clearLedDetail();
    // Sets the remembered macro-list row, shownMacro and the open group together (the
    // group commands and the language switch use it before RebuildMacroList).
    void setMacroListSelection(int row);
    void setShownMacro(int macro) { m_shownMacro = macro; }
    // The repeat field's text and whether it can be edited.
    void setRepeatField(std::u16string text, bool enabled);
    // The remembered event row to point at the last event of the shown macro.
    void pointAtLastEvent();
    // Entering the macro page: the macro list, and the shown macro's events when the
    // remembered row is a macro row.
    void setUpPage();
    // After the groups were reloaded (a language switch): a remembered macro row stays
    // shown, its group becoming the open one; on any other row no macro is shown. The LED
    // detail list is emptied.
    void followReloadedGroups();
    // Stores the shown macro to its group file (nothing for a protected group or when no
    // macro row is selected).
    void storeShownMacro();

    // --- The user's acts ---
    void selectMacroRow(int row);
    void selectEventRow(int row);
    void selectLedRow(int row);
    // A double click on an LED detail row; true when it started an in-place edit.
    bool doubleClickLedRow(int row);
    // Right-button release over a list row (-1: below the rows). Returns the menu to open.
    EditorMenu contextMenuAt(EditorList list, int row);

    // The insert button. False (after "Please select a macro") when no macro row is
    // selected; otherwise the event selection is remembered and the menu may open.
    bool prepareInsertMenu();
    // After the insert menu closed: the remembered row again, selectedEvent from it.
    void insertMenuClosed();
    // A command of the insert or key-value menu (delete included).
    void runEventCommand(std::int32_t command);
    // A command of the macro-group or macro menu.
    void runMacroListCommand(std::int32_t command);

    void InsertEvent(int macro, int position, std::uint8_t kind, std::uint8_t action);
    void DeleteEvent();
    // The key-value menu's "Modify".
    void Modify();
    // Opens the in-place editor over a row of a list (the rename commands use it on the
    // macro list).
    void beginRowEdit(EditorList list, int row);
    // After a committed in-place edit of a row of one of the lists, with its new text.
    void ApplyRowEdit(EditorList list, int row, const std::u16string& text);
    // The user typed into the repeat field: the text is kept as it is until the edit
    // ends (an empty field may still become 15).
    void repeatTextEdited(const std::u16string& text);
    // The repeat field's edit ended (Enter, the focus left it) or a refill set it: the
    // number becomes the shown macro's repeat count, stored in its file. Returns the
    // corrected text when the number had to be limited to 1..65535 (empty or 0 gives 1).
    std::optional<std::u16string> StoreRepeatCount(const std::u16string& text);
    // Entries 6, 7, 8 of the macro page: playback mode 2, 1 or 0 of the shown macro.
    void setPlaybackMode(int mode);
    // The key dialog's confirm: the selected key event gets the usage as its kind.
    void applyCapturedKey(std::uint8_t usage);
    // The LED step popups' choices for the shown LED block (rows 1..3 / 1..4).
    void chooseLedStepMode(int row);
    void chooseLedStepColour(int row);
    // The record button.
    void toggleRecording();

private:
    // Collects the changes of one operation, reported once when the outermost ends.
    class ChangeBatch {
    public:
        explicit ChangeBatch(MacroEditor& editor);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        MacroEditor& m_editor;
    };

    Macro* shownRecord();
    void changed(unsigned changes);
    void loadGroup(int group);
    void showSelectedEventLed();
    // After a refill: the event list selects the remembered row (the last row while
    // recording), a row past the list's end being the last event's.
    void followRememberedEventRow();
    void writeMacroOf(int macro);
    bool refuseProtected();
    // The LED step popups' choice: one byte of the shown block's first step.
    void setFirstStepByte(std::size_t byte, std::optional<std::uint8_t> value);

    MacroEditorModel m_model;
    std::function<void(unsigned)> m_listener;
    std::function<void()> m_keyDialogOpener;
    std::function<void()> m_recordingToggle;
    std::function<void()> m_recordingAbandon;
    std::function<void(std::int32_t)> m_macroListCommand;
    std::function<void(int, const std::u16string&)> m_rename;
    std::function<void(EditorList, int)> m_editStarter;

    ExpandedGroups m_expandedGroups{};
    std::vector<ListRow> m_macroRows;
    std::vector<MacroListRow> m_rowTable;
    std::vector<ListRow> m_eventRows;
    std::vector<ListRow> m_ledRows;
    int m_macroListSelection = -1;
    int m_macroRowSelected = -1;
    int m_shownMacro = 0;
    int m_eventSelection = -1;
    int m_rememberedEventSelection = 0;
    int m_selectedEvent = 0;
    int m_pressRowCount = 0;
    int m_releaseRowCount = 0;
    int m_ledDetailBlock = 0;
    int m_ledDetailRow = -1;
    std::uint8_t m_ledDetailMode = 0;
    std::u16string m_repeatText = u"1";
    bool m_repeatEnabled = false;
    bool m_recording = false;
    bool m_keyEditPending = false;
    std::u16string m_capturedKeyName;
    int m_batchDepth = 0;
    unsigned m_pendingChanges = 0;
};

}  // namespace gm
