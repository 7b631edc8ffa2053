#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "macro/macro.h"

// Readable descriptions of the product's macros, turned into Macro records.
//
// One statement per line; blank lines and lines starting with '#' are ignored.
//
//   group <name>            starts a macro group (group descriptions only)
//   macro <name>            starts a macro; the name is the rest of the line
//     mode <0|1|2>          playback mode (default 0)
//     repeat <n>            repeat count (default 1; modes 1 and 2 play once)
//     options <a> <b>       optionA and optionB (default 0 0)
//     down <key> <ms>       key or mouse button pressed, then a pause of ms
//     up <key> <ms>         released
//     tap <key> <ms>        pressed and released, each followed by ms
//     shortcut <k1+k2+..> <ms>  the keys pressed in order and released in reverse
//     move <dx> <dy> <ms>   relative move; positive dy pulls down
//     pause <ms>
//     cpi <level> <ms>      set the CPI level (1 = 200 ... 15 = 4800)
//     cpi restore <ms>      the CPI the macro started with
//     led <0|1|2> <ms>      LED sequence on channel LED0..LED2, followed by
//     step <mode> <colour> <time>   up to 16 steps (time in units of 122 ms)
//   end                     ends the macro
namespace gm::skindata {

// What a description becomes, and the limits it is checked against.
enum class DescriptionKind {
    Groups,        // the factory macro groups of one macro folder
    ConstMacros,   // "constMacro.dat": button codes 33-49
    RecoilMacros,  // "PUBG.dat": button codes 50-69
};

struct DescribedGroup {
    std::u16string name;  // empty outside group descriptions
    std::vector<Macro> macros;
};

struct MacroDescription {
    std::vector<DescribedGroup> groups;  // one unnamed group for built-in and recoil macros
};

// Parses a description. Every problem is reported as "<sourceName>:<line>: <text>";
// the result is only meaningful when no error was reported.
MacroDescription parseMacroDescription(std::string_view text, std::string_view sourceName,
                                       DescriptionKind kind, std::vector<std::string>& errors);

}  // namespace gm::skindata
