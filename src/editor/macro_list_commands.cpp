/*
 * Connects the macro editor's menu commands and committed renames to the group commands. Each
 * command snapshots the editor's remembered list state, lets the group command change that copy,
 * and applies the copy back with the refresh it asks for. The handlers are installed on
 * construction and removed on destruction, so the editor must not outlive them with calls pending.
 */
#include "editor/macro_list_commands.h"

#include "app/session.h"
#include "platform/file_chooser.h"

namespace gm {

MacroListCommands::MacroListCommands(MacroEditor& editor, Session& session,
                                     std::function<FileChooser&()> chooser)
    : m_editor(editor), m_session(session), m_chooser(std::move(chooser)) {
    // The lambdas capture this, which is why the destructor clears both handlers.
    m_editor.setMacroListCommandHandler([this](std::int32_t command) { run(command); });
    m_editor.setRenameHandler([this](int row, const std::u16string& text) { rename(row, text); });
}

MacroListCommands::~MacroListCommands() {
    m_editor.setMacroListCommandHandler({});
    m_editor.setRenameHandler({});
}

GroupCommandContext MacroListCommands::context() {
    return {m_session.groups(), m_session.macroTable(), m_session.folders().macro, m_session.uiLanguage()};
}

// A copy, so a command that gives no refresh leaves the editor untouched.
MacroListState MacroListCommands::state() const {
    MacroListState state;
    for (int g = 0; g < kMaxGroups; ++g) {
        state.expandedGroups[static_cast<std::size_t>(g)] = m_editor.isExpanded(g);
    }
    state.shownMacro = m_editor.shownMacro();
    state.macroListSelection = m_editor.macroListSelection();
    return state;
}

void MacroListCommands::run(std::int32_t command) {
    const int row = m_editor.macroListSelection();
    // Renames only open the in-place editor; the committed text returns later through the rename
    // handler, i.e. rename().
    if (command == ID_RENAME_GROUP || command == ID_RENAME_MACRO) {
        m_editor.beginRowEdit(EditorList::MacroList, row);
        return;
    }
    MacroListState next = state();
    // No refresh means the changed copy in next is dropped.
    const auto refresh = runMacroListCommand(command, context(), next, row, m_chooser());
    if (refresh) {
        apply(next, *refresh);
    }
}

void MacroListCommands::rename(int row, const std::u16string& text) {
    MacroListState next = state();
    apply(next, RenameFromList(context(), next, row, text));
}

// The expanded flags come first because RebuildMacroList builds its rows from them. setShownMacro
// follows setMacroListSelection, which also sets the shown macro, so next.shownMacro is what
// remains.
void MacroListCommands::apply(const MacroListState& next, const ListRefresh& refresh) {
    for (int g = 0; g < kMaxGroups; ++g) {
        m_editor.setExpanded(g, next.expandedGroups[static_cast<std::size_t>(g)]);
    }
    m_editor.setMacroListSelection(next.macroListSelection);
    m_editor.setShownMacro(next.shownMacro);
    if (refresh.rebuildMacroList) {
        m_editor.RebuildMacroList();
    }
    switch (refresh.events) {
    case ListRefresh::Events::Keep: break;
    case ListRefresh::Events::Empty: m_editor.clearEventList(); break;
    // Refills with the new shown macro, not the one shown before the command.
    case ListRefresh::Events::Refill: m_editor.RefillEventList(next.shownMacro); break;
    }
    if (refresh.emptyLedDetail) {
        m_editor.clearLedDetail();
    }
    if (refresh.resetRepeatField) {
        m_editor.setRepeatField(u"1", false);
    }
}

}  // namespace gm
