#pragma once

namespace gm {

// What the macro page must show after a group or macro command. The command has already
// brought the model (group list, macro table, MacroListState, files) to its new state;
// the page redraws from it.
struct ListRefresh {
    enum class Events {
        Keep,    // the event list stays as it is
        Empty,   // no macro is shown
        Refill,  // RefillEventList for MacroListState::shownMacro
    };

    bool rebuildMacroList = false;  // RebuildMacroList, selecting macroListSelection
    Events events = Events::Keep;
    bool emptyLedDetail = false;
    bool resetRepeatField = false;  // the repeat field shows "1", disabled
};

}  // namespace gm
