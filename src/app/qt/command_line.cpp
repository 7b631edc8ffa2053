/*
 * Joins argv into one UTF-16 line and tests the HIDE switch on it.
 */
#include "app/qt/command_line.h"

#include "platform/text.h"

namespace gm {

std::u16string joinCommandLine(int argc, const char* const* argv) {
    std::u16string line;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr) {
            continue;
        }
        if (!line.empty()) {
            line += u' ';
        }
        line += fromUtf8(argv[i]);
    }
    return line;
}

bool hasHideSwitch(std::u16string_view commandLine) {
    const std::size_t dash = commandLine.rfind(u'-');
    const std::size_t start = dash == std::u16string_view::npos ? 0 : dash + 1;
    // substr clamps at the end of the line. "gmouse -HIDE --tray" gives false, since its last '-'
    // comes before "tray".
    return commandLine.substr(start, 4) == u"HIDE";
}

}  // namespace gm
