/*
 * Turns the options given before a command into usable state: prepareFolders resolves the
 * application folders from --app-dir, and parseNumber reads numeric option values.
 */
#include "cli/cli_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace gm::cli {

bool prepareFolders(CliOptions& options, std::string& error) {
    // An empty appDir is passed as nullopt so that prepareAppFolders picks the default place;
    // options.folders is left untouched on failure.
    auto folders = prepareAppFolders(
        options.appDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.appDir), error);
    if (!folders) {
        return false;
    }
    options.folders = std::move(*folders);
    return true;
}

std::optional<long long> parseNumber(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::size_t start = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        start = 1;
    }
    int base = 10;
    // The prefix counts only with at least one character after it, so "0x" alone stays decimal and
    // then fails on the x.
    if (text.size() > start + 2 && text[start] == '0' && (text[start + 1] == 'x' || text[start + 1] == 'X')) {
        base = 16;
        start += 2;
    }
    if (start >= text.size()) {
        return std::nullopt;
    }
    for (std::size_t k = start; k < text.size(); ++k) {
        const char c = text[k];
        const bool ok = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                   : (c >= '0' && c <= '9');
        if (!ok) {
            return std::nullopt;
        }
    }
    errno = 0;
    // The digits are already checked, so strtoll reads them all; the sign is applied afterwards,
    // so "-0x10" gives -16.
    const long long v = std::strtoll(text.c_str() + start, nullptr, base);
    if (errno == ERANGE) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

}  // namespace gm::cli
