#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/group_commands.h"
#include "editor/macro_editor.h"

namespace gm {

class FileChooser;
class Session;

// Carries the macro-group and macro menus' commands and the macro list's committed
// renames from the macro editor to the group commands, and brings the editor's lists up
// to date afterwards.
class MacroListCommands {
public:
    // The chooser is asked for when a command needs a file dialog. The rename commands
    // open the row for editing through the editor (beginRowEdit).
    MacroListCommands(MacroEditor& editor, Session& session, std::function<FileChooser&()> chooser);
    ~MacroListCommands();
    MacroListCommands(const MacroListCommands&) = delete;
    MacroListCommands& operator=(const MacroListCommands&) = delete;

    // A command of the macro-group or macro menu, on the row the menu was opened for.
    void run(std::int32_t command);
    // The macro list's committed in-place edit (RenameFromList).
    void rename(int row, const std::u16string& text);

private:
    GroupCommandContext context();
    MacroListState state() const;
    void apply(const MacroListState& state, const ListRefresh& refresh);

    MacroEditor& m_editor;
    Session& m_session;
    std::function<FileChooser&()> m_chooser;
};

}  // namespace gm
