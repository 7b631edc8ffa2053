/*
 * Keeps the macro page's three lists in step with the shared macro table and the current group's
 * file: the macro list (group rows and macro rows), the event list of the shown macro, and the LED
 * detail of a selected LED event. In the event list, event i sits at row 2i and the pause after it
 * at row 2i+1, so `row / 2` gives the event and odd rows are pauses. User actions arrive as
 * select, context-menu, command and edit calls. They change the records in the table and write the
 * selected macro back through writeMacroOf, often by way of RefillEventList. Mutating methods open
 * a ChangeBatch, and changed() gathers flags that the outermost batch delivers to the listener in
 * one call. Most edits are refused while recording or when the group is protected.
 */
#include "editor/macro_editor.h"

#include <algorithm>

#include "config/ui_language.h"
#include "dialogs/led_step_menu.h"
#include "editor/editor_menus.h"
#include "editor/macro_key_name.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {

namespace {

// Short name for the not-found result of the u16string searches below.
constexpr std::size_t npos = std::u16string::npos;

int eventCountOf(const Macro& macro) {
    // A stored count above kMaxEvents is read as kMaxEvents, so every loop over events stays
    // within the per-event arrays.
    return std::min<int>(macro.eventCount, kMaxEvents);
}

// The number after the first ':' of a text, or of the whole text without one.
std::int32_t numberAfterColon(const std::u16string& text) {
    const std::size_t colon = text.find(u':');
    // "CPI:1600" gives 1600, and "1600" with no colon gives 1600 too.
    return colon == npos ? wtoi(text) : wtoi(std::u16string_view(text).substr(colon + 1));
}

// The set-CPI level of a CPI value, or nothing for values outside the list.
std::optional<std::uint16_t> cpiLevelFor(std::int32_t cpi) {
    // Linear lookup in a fixed table. For example, 2000 gives level 9 and 1800 gives nothing. The
    // levels are not consecutive: 8, 10 and 12 have no entry.
    struct Entry {
        std::int32_t cpi;
        std::uint16_t level;
    };
    static constexpr Entry kLevels[] = {{200, 1},   {400, 2},   {600, 3},   {800, 4},
                                        {1000, 5},  {1200, 6},  {1600, 7},  {2000, 9},
                                        {2400, 11}, {3200, 13}, {4000, 14}, {4800, 15}};
    for (const Entry& entry : kLevels) {
        if (entry.cpi == cpi) {
            return entry.level;
        }
    }
    return std::nullopt;
}

// A value typed into a row: at most `limit` (after the message), never below 0 (the
// fields are unsigned).
std::uint16_t limitedValue(std::int32_t value, std::int32_t limit, std::u16string_view message) {
    // With limit 100, a typed 150 shows the message and gives 100, while -5 gives 0 with no
    // message.
    if (value > limit) {
        showMessage(message);
        value = limit;
    }
    return static_cast<std::uint16_t>(std::max(value, 0));
}

}  // namespace

// The model carries the pointers the editor reads through: the table, the groups, the macro folder
// and the interface language.
MacroEditor::MacroEditor(MacroEditorModel model) : m_model(model) {}

// Each setter replaces the one callback of its kind. Every use checks the callback first, so an
// unset one makes its action do nothing.
void MacroEditor::setChangeListener(std::function<void(unsigned)> listener) {
    m_listener = std::move(listener);
}
void MacroEditor::setKeyDialogOpener(std::function<void()> opener) {
    m_keyDialogOpener = std::move(opener);
}
void MacroEditor::setRecordingToggle(std::function<void()> toggle) {
    m_recordingToggle = std::move(toggle);
}
void MacroEditor::setRecordingAbandon(std::function<void()> abandon) {
    m_recordingAbandon = std::move(abandon);
}
void MacroEditor::setMacroListCommandHandler(std::function<void(std::int32_t)> handler) {
    m_macroListCommand = std::move(handler);
}
void MacroEditor::setRenameHandler(std::function<void(int, const std::u16string&)> handler) {
    m_rename = std::move(handler);
}
void MacroEditor::setEditStarter(std::function<void(EditorList, int)> starter) {
    m_editStarter = std::move(starter);
}

MacroEditor::ChangeBatch::ChangeBatch(MacroEditor& editor) : m_editor(editor) {
    // Batches nest. Only the outermost one, when it ends, passes the gathered flags on.
    ++m_editor.m_batchDepth;
}

MacroEditor::ChangeBatch::~ChangeBatch() {
    // Pending flags are cleared before the listener runs, so changes the listener itself causes
    // start a new set instead of being lost or sent twice.
    if (--m_editor.m_batchDepth == 0 && m_editor.m_pendingChanges != 0) {
        const unsigned changes = m_editor.m_pendingChanges;
        m_editor.m_pendingChanges = 0;
        if (m_editor.m_listener) {
            m_editor.m_listener(changes);
        }
    }
}

void MacroEditor::changed(unsigned changes) {
    m_pendingChanges |= changes;
    if (m_batchDepth == 0) {
        // Outside any batch, this temporary batch ends at once and delivers the flags immediately.
        ChangeBatch flush(*this);
    }
}

std::int32_t MacroEditor::language() const {
    // Without a language pointer the language is 0.
    return m_model.uiLanguage != nullptr ? *m_model.uiLanguage : 0;
}

bool MacroEditor::isExpanded(int group) const {
    // Groups outside 0..kMaxGroups-1 read as folded, and setExpanded below ignores them.
    return group >= 0 && group < kMaxGroups && m_expandedGroups[static_cast<std::size_t>(group)];
}

void MacroEditor::setExpanded(int group, bool expanded) {
    if (group >= 0 && group < kMaxGroups) {
        m_expandedGroups[static_cast<std::size_t>(group)] = expanded;
    }
}

void MacroEditor::setRecording(bool recording) {
    ChangeBatch batch(*this);
    m_recording = recording;
    changed(kPageRedraw);
}

void MacroEditor::beginRecording(int macro) {
    // Starts from empty lists and a repeat field of "1". The field keeps its enabled state.
    ChangeBatch batch(*this);
    m_recording = true;
    m_shownMacro = macro;
    clearEventList();
    clearLedDetail();
    setRepeatField(u"1", m_repeatEnabled);
    changed(kPageRedraw);
}

void MacroEditor::endRecording(bool kept) {
    ChangeBatch batch(*this);
    m_recording = false;
    if (kept) {
        storeShownMacro();
        // The recording ended on its last event: the list stays there.
        pointAtLastEvent();
        RefillEventList(m_shownMacro);
        const Macro* record = shownRecord();
        // Playback bits 0 and 1 clear is the mode that uses the repeat count (see
        // setPlaybackMode). Only then is the field enabled again with the text it held.
        if (record != nullptr && (record->playMode & 3) == 0) {
            setRepeatField(m_repeatText, true);
        }
    }
    changed(kPageRedraw);
}

std::optional<MacroListRow> MacroEditor::selectedMacroRow() const {
    // Nothing for an out-of-range selection or for a group row, so callers that store or edit a
    // macro get one only when a macro row is selected.
    if (m_macroRowSelected < 0 || m_macroRowSelected >= static_cast<int>(m_rowTable.size())) {
        return std::nullopt;
    }
    const MacroListRow& row = m_rowTable[static_cast<std::size_t>(m_macroRowSelected)];
    if (row.isGroup) {
        return std::nullopt;
    }
    return row;
}

bool MacroEditor::groupProtected() const {
    // Reads through the table pointer, which must be set.
    return m_model.table->protectedGroup;
}

Macro* MacroEditor::shownRecord() {
    // Nothing unless the shown index lies inside the table's records.
    if (m_shownMacro < 0 || m_shownMacro >= static_cast<int>(kMacroTableRecords)) {
        return nullptr;
    }
    return &m_model.table->records[static_cast<std::size_t>(m_shownMacro)];
}

MacroPageStatus MacroEditor::pageStatus() const {
    MacroPageStatus status;
    status.recording = m_recording;
    status.groupProtected = groupProtected();
    status.macroSelected = selectedMacroRow().has_value();
    // With no valid shown macro, the status keeps its default playback mode.
    if (m_shownMacro >= 0 && m_shownMacro < static_cast<int>(kMacroTableRecords)) {
        status.playbackMode =
            m_model.table->records[static_cast<std::size_t>(m_shownMacro)].playMode & 3;
    }
    return status;
}

std::optional<std::filesystem::path> MacroEditor::groupFile() const {
    const GroupList& groups = *m_model.groups;
    const int group = groups.currentGroup;
    // No file without a macro folder or when the current group index is outside both the loaded
    // names and kMaxGroups.
    if (group < 0 || group >= groups.count || group >= kMaxGroups || m_model.macroFolder == nullptr) {
        return std::nullopt;
    }
    return groupFilePath(*m_model.macroFolder, groups.names[static_cast<std::size_t>(group)]);
}

void MacroEditor::writeMacroOf(int macro) {
    // Writes one record of the table to the current group's file. It does nothing when there is no
    // such file.
    if (macro < 0 || macro >= static_cast<int>(kMacroTableRecords)) {
        return;
    }
    if (const auto path = groupFile()) {
        writeMacro(*path, *m_model.table, macro);
    }
}

bool MacroEditor::refuseProtected() {
    // Returns true, after telling the user, when the group is protected. Callers then stop.
    if (!groupProtected()) {
        return false;
    }
    showMessage(kProtectedMacroMessage);
    return true;
}

void MacroEditor::loadGroup(int group) {
    // Without a macro folder, the current group's records stay as they are.
    if (m_model.macroFolder == nullptr) {
        return;
    }
    openGroup(*m_model.groups, group, true, *m_model.table, *m_model.macroFolder, language());
}

void MacroEditor::setRepeatField(std::u16string text, bool enabled) {
    m_repeatText = std::move(text);
    m_repeatEnabled = enabled;
    changed(kRepeatFieldChanged);
}

// --- The lists ---

void MacroEditor::RebuildMacroList() {
    // Each row gets a style for the row look: macro, unfolded group or folded group.
    ChangeBatch batch(*this);
    const GroupList& groups = *m_model.groups;
    m_rowTable = buildMacroListRows(groups, m_expandedGroups);
    m_macroRows.clear();
    for (const MacroListRow& row : m_rowTable) {
        const int style = !row.isGroup ? kStyleMacro
                          : m_expandedGroups[static_cast<std::size_t>(row.group)] ? kStyleUnfoldedGroup
                                                                                  : kStyleFoldedGroup;
        m_macroRows.push_back({macroListRowText(groups, row), style});
    }
    const int rows = static_cast<int>(m_macroRows.size());
    // The remembered list position is kept. The highlighted row follows it only while it still
    // exists, so a fold that shortens the list leaves nothing highlighted.
    m_macroRowSelected = m_macroListSelection >= 0 && m_macroListSelection < rows ? m_macroListSelection : -1;
    changed(kMacroRowsChanged | kSelectionChanged | kPageRedraw);
}

void MacroEditor::clearEventList() {
    ChangeBatch batch(*this);
    // The press and release counters are rebuilt by AddEventRows on each refill.
    m_pressRowCount = 0;
    m_releaseRowCount = 0;
    m_eventRows.clear();
    m_eventSelection = -1;
    changed(kEventRowsChanged | kSelectionChanged);
}

void MacroEditor::clearLedDetail() {
    ChangeBatch batch(*this);
    m_ledRows.clear();
    m_ledDetailRow = -1;
    // Also asks to close any open LED popup, since its block is gone.
    changed(kLedRowsChanged | kCloseLedPopup);
}

void MacroEditor::RefillEventList(int macro) {
    ChangeBatch batch(*this);
    clearEventList();
    // A protected group or an invalid index leaves the list empty.
    if (groupProtected() || macro < 0 || macro >= static_cast<int>(kMacroTableRecords)) {
        changed(kPageRedraw);
        return;
    }
    const Macro& record = m_model.table->records[static_cast<std::size_t>(macro)];
    const int count = eventCountOf(record);
    if (count > 0) {
        // Each event yields two rows: itself and the pause after it.
        m_eventRows.reserve(static_cast<std::size_t>(2 * count));
        for (int i = 0; i < count; ++i) {
            AddEventRows(macro, i);
        }
        const Macro* shown = shownRecord();
        // The repeat field shows the shown record's count only in the counted mode. Other modes
        // show a disabled "1".
        if ((record.playMode & 3) == 0 && shown != nullptr) {
            setRepeatField(formatInt(shown->repeatCount), true);
        } else {
            setRepeatField(u"1", false);
        }
        // The field's change notice stores the macro, as a typed change does.
        if (auto corrected = StoreRepeatCount(m_repeatText)) {
            setRepeatField(std::move(*corrected), m_repeatEnabled);
        }
    }
    followRememberedEventRow();
    changed(kEventRowsChanged | kSelectionChanged | kPageRedraw);
}

void MacroEditor::followRememberedEventRow() {
    const int rows = static_cast<int>(m_eventRows.size());
    if (m_recording) {
        // While recording, the newest row is always selected.
        m_eventSelection = rows - 1;
        return;
    }
    if (rows == 0) {
        m_eventSelection = -1;
        return;
    }
    // A remembered row the list no longer has (the last event deleted, another macro)
    // becomes the last event's row, so that "after" still means after the last event.
    if (m_rememberedEventSelection < 0 || m_rememberedEventSelection >= rows) {
        // With 3 events (6 rows), a remembered row of 7 becomes 4, the row of event 2.
        m_rememberedEventSelection = std::max(rows - 2, 0);
    }
    m_eventSelection = m_rememberedEventSelection;
}

void MacroEditor::AddEventRows(int macro, int event) {
    ChangeBatch batch(*this);
    // Each call appends the rows of one event. Callers add events in order from 0.
    if (macro < 0 || macro >= static_cast<int>(kMacroTableRecords)) {
        return;
    }
    const Macro& record = m_model.table->records[static_cast<std::size_t>(macro)];
    const int count = eventCountOf(record);
    // While recording the count is set only at the stop: the recorded event is the last
    // one so far, and its own pause row comes with the next event.
    const bool live = m_recording && macro == m_shownMacro;
    if (event < 0 || event >= kMaxEvents || (!live && event >= count)) {
        return;
    }
    const auto e = static_cast<std::size_t>(event);
    if (event > 0) {
        // Event i > 0 first gets the pause row of delayAfter[i-1]. With 2 events the rows are
        // event 0 (0), pause (1), event 1 (2) and final pause (3).
        m_eventRows.push_back({pauseRowText(record.delayAfter[e - 1]), kStylePause});
    }
    ListRow row = eventRow(record, e, language());
    // Counts pressed and released key rows as they are added.
    if (row.style == kStylePress) {
        ++m_pressRowCount;
    } else if (row.style == kStyleRelease) {
        ++m_releaseRowCount;
    }
    m_eventRows.push_back(std::move(row));
    const int rows = static_cast<int>(m_eventRows.size());
    // The selection is set again after every added event: the newest row while recording,
    // otherwise the remembered row if it exists yet.
    const int wanted = m_recording ? rows - 1 : m_rememberedEventSelection;
    m_eventSelection = wanted >= 0 && wanted < rows ? wanted : -1;
    if (!live && event == count - 1) {
        // The final pause row has no style, unlike the inner pause rows.
        m_eventRows.push_back({pauseRowText(record.delayAfter[e]), kNoStyle});
        // The re-selection above ran before the last pause row existed.
    }
    changed(kEventRowsChanged | kSelectionChanged);
}

void MacroEditor::ShowLedDetail(int block) {
    ChangeBatch batch(*this);
    m_ledRows.clear();
    Macro* record = shownRecord();
    if (record == nullptr || block < 0 || block >= kMaxBlocks) {
        changed(kLedRowsChanged);
        return;
    }
    // The rows depend on the block, the language and the current detail mode.
    m_ledRows = ledDetailRows(record->ledBlocks[static_cast<std::size_t>(block)], language(),
                              m_ledDetailMode);
    // A detail row that the new rows no longer reach is dropped.
    if (m_ledDetailRow >= static_cast<int>(m_ledRows.size())) {
        m_ledDetailRow = -1;
    }
    changed(kLedRowsChanged);
}

void MacroEditor::setMacroListSelection(int row) {
    ChangeBatch batch(*this);
    // Sets both the remembered list position and the highlighted row.
    m_macroListSelection = row;
    m_macroRowSelected = row;
    changed(kSelectionChanged);
}

void MacroEditor::pointAtLastEvent() {
    const Macro* record = shownRecord();
    const int count = record != nullptr ? eventCountOf(*record) : 0;
    // The row of the last event: 3 events give row 4, and no events give 0.
    m_rememberedEventSelection = count > 0 ? 2 * count - 2 : 0;
}

void MacroEditor::setUpPage() {
    ChangeBatch batch(*this);
    RebuildMacroList();
    // The event list is filled only when the remembered row is a macro.
    if (m_macroListSelection >= 0 && m_macroListSelection < static_cast<int>(m_rowTable.size()) &&
        !m_rowTable[static_cast<std::size_t>(m_macroListSelection)].isGroup) {
        RefillEventList(m_shownMacro);
    }
}

void MacroEditor::followReloadedGroups() {
    ChangeBatch batch(*this);
    GroupList& groups = *m_model.groups;
    // Rows are built from the reloaded groups into a local list. The member row table is left for
    // RebuildMacroList.
    const auto rows = buildMacroListRows(groups, m_expandedGroups);
    clearLedDetail();
    const int row = m_macroListSelection;
    // If the remembered row is still a macro, that macro stays shown and its group becomes
    // current, loaded when it changed. Otherwise macro 0 with an empty event list is shown.
    if (row >= 0 && row < static_cast<int>(rows.size()) && !rows[static_cast<std::size_t>(row)].isGroup) {
        const MacroListRow chosen = rows[static_cast<std::size_t>(row)];
        if (chosen.group != groups.currentGroup) {
            groups.currentGroup = chosen.group;
            loadGroup(chosen.group);
        }
        m_shownMacro = chosen.macro;
        // The refill that follows keeps the row the user was on.
        if (m_eventSelection >= 0) {
            m_rememberedEventSelection = m_eventSelection;
        }
        return;
    }
    m_shownMacro = 0;
    clearEventList();
}

void MacroEditor::storeShownMacro() {
    // Writes the selected row's macro, not m_shownMacro. Nothing is written while recording or in
    // a protected group.
    const auto row = selectedMacroRow();
    if (!row || groupProtected() || m_recording) {
        return;
    }
    writeMacroOf(row->macro);
}

// --- Selections ---

void MacroEditor::selectMacroRow(int row) {
    // A click on the macro list abandons any recording first, through the host callback.
    ChangeBatch batch(*this);
    if (m_recording) {
        if (m_recordingAbandon) {
            m_recordingAbandon();
        }
        m_recording = false;
    }
    clearLedDetail();
    const int rows = static_cast<int>(m_rowTable.size());
    // Clicking the remembered row again folds or unfolds a group row and keeps the macro shown for
    // a macro row. Nothing is reloaded.
    if (row == m_macroListSelection && row >= 0 && row < rows) {
        const MacroListRow chosen = m_rowTable[static_cast<std::size_t>(row)];
        if (chosen.isGroup) {
            setExpanded(chosen.group, !isExpanded(chosen.group));
            RebuildMacroList();
            clearEventList();
        }
        m_macroRowSelected = row;
        changed(kSelectionChanged | kPageRedraw);
        return;
    }
    if (row < 0 || row >= rows) {
        showMessage(kListErrorMessage);
        // An invalid row brings the highlight back to the remembered row.
        m_macroRowSelected = m_macroListSelection;
        changed(kSelectionChanged);
        return;
    }
    const int previous = m_macroListSelection;
    const MacroListRow chosen = m_rowTable[static_cast<std::size_t>(row)];
    GroupList& groups = *m_model.groups;
    m_macroListSelection = row;
    m_macroRowSelected = row;
    clearEventList();
    // Until a macro row sets it below, macro 0 stands as shown.
    m_shownMacro = 0;
    const bool groupChanged = chosen.group != groups.currentGroup;
    const int previousGroup = groups.currentGroup;

    if (chosen.isGroup) {
        // A group row becomes the current group. It is folded or unfolded, and it shows no macro,
        // so the repeat field is disabled.
        groups.currentGroup = chosen.group;
        setExpanded(chosen.group, !isExpanded(chosen.group));
        RebuildMacroList();
        m_macroRowSelected = row;
        setRepeatField(u"1", false);
        if (groupChanged) {
            loadGroup(chosen.group);
        }
        changed(kSelectionChanged | kPageRedraw);
        return;
    }

    if (previous >= 0 && previous < rows && !m_rowTable[static_cast<std::size_t>(previous)].isGroup &&
        !groupProtected()) {
        // The macro that was shown keeps the repeat count of the field, in its own file.
        const MacroListRow before = m_rowTable[static_cast<std::size_t>(previous)];
        // The count is stored only when the previous row belongs to the group that was current,
        // since the index is looked up in the one table.
        if (before.macro >= 0 && before.macro < static_cast<int>(kMaxGroupMacros) &&
            before.group == previousGroup) {
            Macro& record = m_model.table->records[static_cast<std::size_t>(before.macro)];
            record.repeatCount =
                static_cast<std::uint16_t>(std::clamp(wtoi(m_repeatText), 1, kMaxRepeatCount));
            writeMacroOf(before.macro);
        }
    }
    // The group is loaded before the refill so that the refill reads the chosen group's records.
    groups.currentGroup = chosen.group;
    if (groupChanged) {
        loadGroup(chosen.group);
    }
    m_shownMacro = chosen.macro;
    // A newly chosen macro opens on its first row. The refill keeps row 0, and the line after it
    // selects row 0 whenever there are rows.
    m_rememberedEventSelection = 0;
    RefillEventList(m_shownMacro);
    m_macroRowSelected = row;
    m_eventSelection = m_eventRows.empty() ? -1 : 0;
    changed(kSelectionChanged | kPageRedraw);
}

void MacroEditor::showSelectedEventLed() {
    const Macro* record = shownRecord();
    // A pause row maps to the event before it (row 3 gives event 1), so the pause after an LED
    // event also shows that event's detail.
    const int event = m_eventSelection >= 0 ? m_eventSelection / 2 : -1;
    if (record != nullptr && event >= 0 && event < eventCountOf(*record) &&
        record->kind[static_cast<std::size_t>(event)] == kKindLed) {
        // The block index is the low byte of the event's first value.
        m_ledDetailBlock = record->value1[static_cast<std::size_t>(event)] & 0xFF;
        ShowLedDetail(m_ledDetailBlock);
    } else {
        m_ledRows.clear();
        m_ledDetailRow = -1;
        changed(kLedRowsChanged);
    }
}

void MacroEditor::selectEventRow(int row) {
    ChangeBatch batch(*this);
    changed(kCloseLedPopup);
    // A row outside the list clears the selection but leaves the remembered row as it was.
    m_eventSelection = row >= 0 && row < static_cast<int>(m_eventRows.size()) ? row : -1;
    // The row the user chose is the one every later refill comes back to.
    if (m_eventSelection >= 0) {
        m_rememberedEventSelection = m_eventSelection;
    }
    showSelectedEventLed();
    changed(kSelectionChanged);
}

void MacroEditor::selectLedRow(int row) {
    ChangeBatch batch(*this);
    // Out-of-range rows clear the detail selection. Any change closes the popup.
    m_ledDetailRow = row >= 0 && row < static_cast<int>(m_ledRows.size()) ? row : -1;
    changed(kCloseLedPopup | kSelectionChanged);
}

bool MacroEditor::doubleClickLedRow(int row) {
    ChangeBatch batch(*this);
    selectLedRow(row);
    // Only rows 3, 4, 7, 8 and so on are edited in place. Rows 1, 2, 5, 6 go through the step
    // menus, and row 0 is never edited.
    if (row <= 0 || row >= static_cast<int>(m_ledRows.size()) || (row % 4 != 0 && row % 4 != 3)) {
        return false;
    }
    if (m_editStarter) {
        m_editStarter(EditorList::LedDetail, row);
    }
    return true;
}

EditorMenu MacroEditor::contextMenuAt(EditorList list, int row) {
    ChangeBatch batch(*this);
    // No menu opens while recording.
    if (m_recording) {
        return EditorMenu::None;
    }
    switch (list) {
    case EditorList::EventList:
        if (row < 0 || row >= static_cast<int>(m_eventRows.size())) {
            return EditorMenu::None;
        }
        // Right-clicking an event row selects it and makes it the target of the following insert,
        // delete or modify.
        m_eventSelection = row;
        m_rememberedEventSelection = row;
        m_selectedEvent = row / 2;
        changed(kSelectionChanged);
        return EditorMenu::KeyValue;
    case EditorList::MacroList: {
        if (row < 0 || row >= static_cast<int>(m_rowTable.size())) {
            // Below the rows (or in an empty list) there is no row to act on: only the
            // commands that need none (a new group among them).
            return EditorMenu::MacroListSpace;
        }
        // Selects like a click but never folds or unfolds. The group is loaded only when it
        // changes.
        const MacroListRow chosen = m_rowTable[static_cast<std::size_t>(row)];
        GroupList& groups = *m_model.groups;
        m_macroListSelection = row;
        m_macroRowSelected = row;
        const bool groupChanged = chosen.group != groups.currentGroup;
        if (groupChanged) {
            groups.currentGroup = chosen.group;
            loadGroup(chosen.group);
        }
        // Another group, or another macro of the same group, is shown (a group row
        // shows none).
        if (groupChanged || chosen.isGroup || chosen.macro != m_shownMacro) {
            clearLedDetail();
            if (chosen.isGroup) {
                clearEventList();
                m_shownMacro = 0;
            } else {
                m_shownMacro = chosen.macro;
                RefillEventList(m_shownMacro);
            }
        }
        changed(kSelectionChanged | kPageRedraw);
        return chosen.isGroup ? EditorMenu::MacroGroup : EditorMenu::Macro;
    }
    case EditorList::LedDetail: {
        const Macro* record = shownRecord();
        // The detail menu is offered only while the selected row belongs to an LED event.
        const int event = m_eventSelection >= 0 ? m_eventSelection / 2 : -1;
        const bool ledEvent = record != nullptr && event >= 0 && event < eventCountOf(*record) &&
                              record->kind[static_cast<std::size_t>(event)] == kKindLed;
        if (!ledEvent || m_ledRows.empty() || row < 0 || row >= static_cast<int>(m_ledRows.size())) {
            return EditorMenu::None;
        }
        m_ledDetailRow = row;
        changed(kSelectionChanged);
        // Within each group of four detail rows, row 1 gives the step mode menu and row 2 gives
        // the colour menu. Detail modes 6 and 7 get no colour menu.
        if (row % 4 == 1) {
            return EditorMenu::LedStepMode;
        }
        if (row % 4 == 2 && m_ledDetailMode != 6 && m_ledDetailMode != 7) {
            return EditorMenu::LedStepColour;
        }
        return EditorMenu::None;
    }
    }
    return EditorMenu::None;
}

// --- Commands ---

bool MacroEditor::prepareInsertMenu() {
    // Without a selected macro the insert menu is refused with a message in the interface
    // language.
    if (!selectedMacroRow()) {
        showMessage(isEnglish(language()) ? kSelectMacroMessageEn : kSelectMacroMessageCn);
        return false;
    }
    // Keeps the current row so that insertMenuClosed can restore it after the menu.
    m_rememberedEventSelection = m_eventSelection;
    return true;
}

void MacroEditor::insertMenuClosed() {
    ChangeBatch batch(*this);
    const int rows = static_cast<int>(m_eventRows.size());
    const int row = m_rememberedEventSelection;
    m_eventSelection = row >= 0 && row < rows ? row : -1;
    // A remembered row of -1 still gives event 0, since integer division truncates toward zero.
    m_selectedEvent = row / 2;
    changed(kSelectionChanged);
}

void MacroEditor::runEventCommand(std::int32_t command) {
    ChangeBatch batch(*this);
    if (m_recording) {
        return;
    }
    if (const auto choice = insertChoiceFor(command)) {
        // For example, with event 2 selected, "before" inserts at 2 and "after" at 3. An empty
        // list inserts at 0.
        const int position = choice->before ? m_selectedEvent
                                            : (m_eventRows.empty() ? 0 : m_selectedEvent + 1);
        InsertEvent(m_shownMacro, position, choice->kind, choice->action);
        // The refill that follows writes the changed macro through StoreRepeatCount.
        RefillEventList(m_shownMacro);
        return;
    }
    switch (command) {
    case ID_DELETE_OPTION:
    case ID_DELETE_EVENT: DeleteEvent(); break;
    case ID_MODIFY_EVENT: Modify(); break;
    default: break;
    }
}

void MacroEditor::runMacroListCommand(std::int32_t command) {
    if (!m_recording && m_macroListCommand) {
        m_macroListCommand(command);
    }
}

void MacroEditor::InsertEvent(int macro, int position, std::uint8_t kind, std::uint8_t action) {
    ChangeBatch batch(*this);
    // Insertion is refused while recording and in a protected group.
    if (m_recording || refuseProtected()) {
        return;
    }
    if (macro < 0 || macro >= static_cast<int>(kMaxGroupMacros)) {
        return;
    }
    Macro& record = m_model.table->records[static_cast<std::size_t>(macro)];
    // When a limit is reached the user gets its message. The selected macro is written to the file
    // either way.
    switch (insertEvent(record, position, kind, action)) {
    case EventEditResult::TooManyEvents: showMessage(kMoreThanLimitMessage); break;
    case EventEditResult::KindAtLimit: showMessage(kKindLimitMessage); break;
    default: break;
    }
    if (const auto row = selectedMacroRow()) {
        writeMacroOf(row->macro);
    }
}

void MacroEditor::DeleteEvent() {
    ChangeBatch batch(*this);
    if (m_recording || refuseProtected()) {
        return;
    }
    Macro* record = shownRecord();
    // Deletes m_selectedEvent, which was set by the context menu or the insert menu.
    if (record == nullptr || record->eventCount == 0) {
        return;
    }
    if (deleteEvent(*record, m_selectedEvent) != EventEditResult::Done) {
        return;
    }
    // The refill comes before the detail is cleared, and it stores the macro when events remain.
    RefillEventList(m_shownMacro);
    clearLedDetail();
    if (record->eventCount == 0) {
        // No event is left to carry the store of the refill: the file must not keep the
        // deleted event.
        storeShownMacro();
    }
}

void MacroEditor::Modify() {
    ChangeBatch batch(*this);
    if (m_recording) {
        return;
    }
    const int row = m_eventSelection;
    const Macro* record = shownRecord();
    if (row < 0 || m_eventRows.empty() || record == nullptr) {
        return;
    }
    // An odd (pause) row opens the in-place editor for its delay.
    if (row % 2 == 1) {
        if (m_editStarter) m_editStarter(EditorList::EventList, row);
        return;
    }
    const int event = row / 2;
    if (event >= eventCountOf(*record)) {
        return;
    }
    const std::uint8_t kind = record->kind[static_cast<std::size_t>(event)];
    // Move, CPI and LED events are edited as text. Any other kind is a key, captured through the
    // key dialog.
    if (kind == kKindMove || kind == kKindCpi || kind == kKindLed) {
        if (m_editStarter) m_editStarter(EditorList::EventList, row);
        return;
    }
    m_keyEditPending = true;
    // The dialog can show the current key's name. The pending flag stays set until
    // applyCapturedKey.
    m_capturedKeyName = MacroKeyName(kind, language());
    if (m_keyDialogOpener) {
        m_keyDialogOpener();
    }
}

void MacroEditor::beginRowEdit(EditorList list, int row) {
    // Lets the host open the in-place editor for any list and row.
    if (m_editStarter) {
        m_editStarter(list, row);
    }
}

void MacroEditor::ApplyRowEdit(EditorList list, int row, const std::u16string& text) {
    ChangeBatch batch(*this);
    // Renaming is handed to the host, even while recording or in a protected group.
    if (list == EditorList::MacroList) {
        if (m_rename) m_rename(row, text);
        return;
    }
    if (m_recording || groupProtected()) {
        return;
    }
    if (list == EditorList::EventList) {
        m_eventSelection = row;
        // The typed text goes into the row first. The parse below reads it back from there.
        if (row >= 0 && row < static_cast<int>(m_eventRows.size())) {
            m_eventRows[static_cast<std::size_t>(row)].text = text;
        }
    } else {
        m_ledDetailRow = row;
        if (row >= 0 && row < static_cast<int>(m_ledRows.size())) {
            m_ledRows[static_cast<std::size_t>(row)].text = text;
        }
    }
    Macro* record = shownRecord();
    const int r = m_eventSelection;
    // Without a valid event under the selection, only the refill runs, which puts the rows back as
    // they were.
    if (record == nullptr || r < 0 || r / 2 >= eventCountOf(*record)) {
        RefillEventList(m_shownMacro);
        return;
    }
    // Every refill after the edit comes back to the edited event's row, so that the next
    // edit of it (or of its LED detail) acts on the same event.
    m_rememberedEventSelection = r;
    const auto e = static_cast<std::size_t>(r / 2);
    const std::u16string& rowText =
        list == EditorList::EventList ? text : m_eventRows[static_cast<std::size_t>(r)].text;

    if (r % 2 == 1) {
        const std::size_t ms = rowText.find(u"ms");
        // "150ms" gives 150 and "150" gives 150. The delay is then capped at MaxDelay.
        const std::int32_t delay = wtoi(ms == npos ? rowText : rowText.substr(0, ms));
        record->delayAfter[e] = limitedValue(delay, MaxDelay, kMoreThanLimitMessage);
    } else if (record->kind[e] == kKindCpi) {
        if (record->action[e] == kActionSetCpi) {
            // For example, "CPI:1600" gives level 7. A CPI not in the table shows the list message
            // and stores level 4. CPI events with other actions keep their values.
            const auto level = cpiLevelFor(numberAfterColon(rowText));
            if (!level) {
                showMessage(kCpiListMessage);
            }
            record->value1[e] = level.value_or(4);
        }
    } else if (record->kind[e] == kKindMove) {
        const std::size_t colon = rowText.find(u':');
        const std::size_t u = colon == npos ? 0 : colon + 1;
        const std::size_t comma = rowText.find(u',', u);
        const std::size_t c = comma == npos ? 0 : comma;
        // For "X:12,Y:34", x is read between the first colon and the comma (12), and y after the
        // next colon (34). Negative values become 0.
        const std::int32_t x = c <= u ? 0 : wtoi(std::u16string_view(rowText).substr(u, c - u));
        const std::size_t yColon = rowText.find(u':', c);
        const std::int32_t y = yColon == npos ? wtoi(rowText)
                                              : wtoi(std::u16string_view(rowText).substr(yColon + 1));
        record->value1[e] = limitedValue(x, kMaxMoveMagnitude, kXRangeMessage);
        record->value2[e] = limitedValue(y, kMaxMoveMagnitude, kYRangeMessage);
    } else if (record->kind[e] == kKindLed) {
        const int ledRow = m_ledDetailRow;
        const int block = record->value1[e];
        // Row r of the detail list stands for byte r + 3 of the block.
        if (ledRow < 1 || ledRow >= static_cast<int>(m_ledRows.size()) || block >= kMaxBlocks ||
            ledRow + 3 >= static_cast<int>(kLedBlockSize)) {
            RefillEventList(m_shownMacro);
            return;
        }
        std::int32_t value = numberAfterColon(m_ledRows[static_cast<std::size_t>(ledRow)].text);
        // The step value is kept within 1..kMaxLedStepValue. A message names the bound it hit.
        if (value > kMaxLedStepValue) {
            showMessage(kMoreThanLimitMessage);
            value = kMaxLedStepValue;
        } else if (value < 1) {
            showMessage(kMinValueMessage);
            value = 1;
        }
        record->ledBlocks[static_cast<std::size_t>(block)].bytes[static_cast<std::size_t>(ledRow + 3)] =
            static_cast<std::uint8_t>(value);
        m_ledDetailBlock = block;
        // The detail is rebuilt from the changed block, and the edited row is selected again.
        ShowLedDetail(block);
        m_ledDetailRow = ledRow;
        changed(kSelectionChanged);
    }
    // Any other event (a key, a pause event) keeps what it was: the refill puts its
    // text back into the row.
    RefillEventList(m_shownMacro);
}

void MacroEditor::repeatTextEdited(const std::u16string& text) {
    // Only keeps the text. The record is changed by StoreRepeatCount.
    m_repeatText = text;
}

std::optional<std::u16string> MacroEditor::StoreRepeatCount(const std::u16string& text) {
    ChangeBatch batch(*this);
    const std::int32_t typed = wtoi(text);
    // A typed 0 becomes 1 and is returned as "1" for the field. A count already in range returns
    // nothing.
    const std::int32_t count = std::clamp(typed, 1, kMaxRepeatCount);
    std::optional<std::u16string> corrected;
    if (count != typed) {
        corrected = formatInt(count);
        m_repeatText = *corrected;
    } else {
        m_repeatText = text;
    }
    const auto row = selectedMacroRow();
    // The count goes into the shown record, while the file write goes by the selected row's macro.
    // Both indexes must be below kMaxGroupMacros.
    if (row && !groupProtected() && !m_recording && row->macro >= 0 &&
        row->macro < static_cast<int>(kMaxGroupMacros) && m_shownMacro >= 0 &&
        m_shownMacro < static_cast<int>(kMaxGroupMacros)) {
        m_model.table->records[static_cast<std::size_t>(m_shownMacro)].repeatCount =
            static_cast<std::uint16_t>(count);
        writeMacroOf(row->macro);
    }
    if (corrected) {
        changed(kRepeatFieldChanged);
    }
    return corrected;
}

void MacroEditor::setPlaybackMode(int mode) {
    ChangeBatch batch(*this);
    // Modes are 0 (counted repeat), 1 and 2. Any other value, or recording, changes nothing.
    if (m_recording || mode < 0 || mode > 2) {
        return;
    }
    const auto row = selectedMacroRow();
    if (!row) {
        showMessage(isEnglish(language()) ? kSelectMacroMessageEn : kSelectMacroMessageCn);
        return;
    }
    if (refuseProtected()) {
        return;
    }
    Macro* record = shownRecord();
    if (record == nullptr) {
        return;
    }
    if (mode == 0) {
        // Mode 0 clears bits 0, 1 and 3 and keeps bit 2: 0x0E becomes 0x04. A count of 0 becomes 1
        // so that the field shows a usable value.
        record->playMode = static_cast<std::uint8_t>(record->playMode & ~0x0Bu);
        if (record->repeatCount == 0) {
            record->repeatCount = 1;
        }
        setRepeatField(formatInt(record->repeatCount), true);
    } else {
        // Modes 1 and 2 replace bits 0 to 2 and keep the rest: 0x0E with mode 1 becomes 0x09. The
        // count is forced to 1.
        record->playMode = static_cast<std::uint8_t>((record->playMode & ~0x07u) | static_cast<unsigned>(mode));
        record->repeatCount = 1;
        setRepeatField(u"1", false);
    }
    writeMacroOf(row->macro);
    changed(kPageRedraw);
}

void MacroEditor::applyCapturedKey(std::uint8_t usage) {
    ChangeBatch batch(*this);
    const int row = m_eventSelection;
    // Keys apply only to event rows. A pause row or no selection leaves the pending key edit open.
    if (row < 0 || row % 2 == 1) {
        return;
    }
    Macro* record = shownRecord();
    const int event = row / 2;
    // Kinds from 0xF4 on carry counters and blocks: a key code there would break them.
    // Code 0 means no key was pressed since the dialog opened: the event stays as it is.
    const bool usable = usage != kKindPause && usage < 0xF4;
    if (record != nullptr && event < eventCountOf(*record) && usable && !groupProtected() &&
        !m_recording) {
        record->kind[static_cast<std::size_t>(event)] = usage;
    }
    // The pending state is always cleared, and the rows are refilled whether or not the key was
    // taken.
    m_keyEditPending = false;
    m_capturedKeyName.clear();
    RefillEventList(m_shownMacro);
}

void MacroEditor::setFirstStepByte(std::size_t byte, std::optional<std::uint8_t> value) {
    Macro* record = shownRecord();
    // A menu row with no value (nullopt) changes nothing.
    if (!value || record == nullptr || m_ledDetailBlock < 0 || m_ledDetailBlock >= kMaxBlocks ||
        groupProtected()) {
        return;
    }
    // Byte 4 is shown at detail row 1 and byte 5 at row 2, matching the step mode and colour menus
    // of contextMenuAt.
    record->ledBlocks[static_cast<std::size_t>(m_ledDetailBlock)].bytes[byte] = *value;
    ShowLedDetail(m_ledDetailBlock);
    storeShownMacro();
}

void MacroEditor::chooseLedStepMode(int row) {
    ChangeBatch batch(*this);
    // Byte 4 of the current detail block holds the first step's mode.
    setFirstStepByte(4, ledStepModeOfRow(row));
}

void MacroEditor::chooseLedStepColour(int row) {
    ChangeBatch batch(*this);
    // Byte 5 of the current detail block holds the first step's colour.
    setFirstStepByte(5, ledStepColourOfRow(row));
}

void MacroEditor::toggleRecording() {
    // Recording is started and stopped by the host, which then calls beginRecording or
    // endRecording.
    if (m_recordingToggle) {
        m_recordingToggle();
    }
}

}  // namespace gm
