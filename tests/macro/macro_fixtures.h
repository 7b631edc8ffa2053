/*
 * Helpers shared by the macro tests: raw file text in and out, and a small two-event macro with
 * its encoded line.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "macro/macro.h"
#include "macro/macro_line.h"
#include "platform/text.h"

namespace gm::test {

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the \r\n of the test texts as written; trunc replaces any earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline Macro namedMacro(std::u16string_view name, std::uint16_t firstDelay = 10) {
    Macro m;
    setMacroName(m, name);
    m.repeatCount = 1;
    // A press then a release; firstDelay lets tests vary the first delay, as the older-format
    // tests do with 300.
    appendEvent(m, {0x04, kActionPress, 0, 0, firstDelay});
    appendEvent(m, {0x04, kActionRelease, 0, 0, 20});
    return m;
}

inline std::string lineOf(const Macro& m) {
    return toUtf8(encodeMacroLine(m));
}

}  // namespace gm::test
