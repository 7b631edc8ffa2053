#pragma once

#include <string>
#include <string_view>

namespace gm {

// The whole command line as one text: the program path and every argument, separated
// by single spaces.
std::u16string joinCommandLine(int argc, const char* const* argv);

// The "HIDE" rule: the four characters after the last '-' of the command line (fewer at
// its end; the first four of the line when it has no '-') are exactly "HIDE".
bool hasHideSwitch(std::u16string_view commandLine);

}  // namespace gm
