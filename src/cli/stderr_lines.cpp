/*
 * Replaces std::cerr's buffer with one that has no put area, so every character arrives through
 * overflow or xsputn and is gathered into m_line until a newline or carriage return ends it.
 * endLine rewrites a dry-run copy's folder to the user's, drops any prefix the text already has
 * and adds it once, then writes the line to the saved buffer or keeps it while holding. The noted
 * file and the folder pair are function-local statics shared by every instance. Held lines come
 * out only through finish; the destructor writes just an unfinished line and restores the old
 * buffer.
 */
#include "cli/stderr_lines.h"

#include <iostream>
#include <optional>
#include <utility>

#include "cli/json_writer.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

constexpr std::string_view kPrefix = "gmousectl: ";

std::optional<std::filesystem::path>& notedFile() {
    static std::optional<std::filesystem::path> file;
    return file;
}

std::pair<std::string, std::string>& shownFolder() {
    static std::pair<std::string, std::string> folders;
    return folders;
}

std::string withFolderShown(std::string text) {
    const auto& [copy, real] = shownFolder();
    if (copy.empty()) return text;
    // The search resumes after the inserted text, so a real path that contains the copy's path is
    // not rewritten again. E.g. copy /tmp/a and real /tmp/a/b turn "/tmp/a/x" once into
    // "/tmp/a/b/x".
    for (std::size_t at = text.find(copy); at != std::string::npos; at = text.find(copy, at + real.size())) {
        text.replace(at, copy.size(), real);
    }
    return text;
}

}  // namespace

StderrLines::StderrLines() : m_target(std::cerr.rdbuf()) { std::cerr.rdbuf(this); }

StderrLines::~StderrLines() {
    if (!m_line.empty()) endLine('\n');
    std::cerr.rdbuf(m_target);
}

void StderrLines::noteFile(const std::filesystem::path& file) {
    // Only the first file is kept, already rewritten by whatever showFolderAs pair is set at that
    // moment.
    if (!notedFile()) notedFile() = withFolderShown(file.string());
}

void StderrLines::showFolderAs(const std::filesystem::path& copy, const std::filesystem::path& real) {
    shownFolder() = {copy.string(), real.string()};
}

int StderrLines::overflow(int c) {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n' || ch == '\r') {
        endLine(ch);
    } else {
        m_line += ch;
    }
    return c;
}

std::streamsize StderrLines::xsputn(const char* text, std::streamsize count) {
    for (std::streamsize k = 0; k < count; ++k) overflow(traits_type::to_int_type(text[k]));
    return count;
}

int StderrLines::sync() { return m_target->pubsync(); }

void StderrLines::endLine(char end) {
    std::string text = withFolderShown(std::move(m_line));
    m_line.clear();
    if (text.starts_with(kPrefix)) text.erase(0, kPrefix.size());
    // Only newline-ended lines are held; a line ended by a carriage return is written at once even
    // while holding.
    if (m_hold && end == '\n') {
        m_held.push_back(text);
        return;
    }
    const std::string line = std::string(kPrefix) + text + end;
    m_target->sputn(line.data(), static_cast<std::streamsize>(line.size()));
    m_target->pubsync();
}

int StderrLines::finish(int exitCode) {
    if (!m_line.empty()) endLine('\n');
    if (!m_hold) return exitCode;
    m_hold = false;
    if (exitCode == 0) {
        for (const std::string& text : m_held) {
            const std::string line = std::string(kPrefix) + text + "\n";
            m_target->sputn(line.data(), static_cast<std::streamsize>(line.size()));
        }
    } else {
        std::string error;
        // say with an empty argument gives the localised "usage: " prefix, which is used to
        // recognise usage lines among the held ones.
        const std::string usage = say("usage: {}", "");
        for (const std::string& text : m_held) {
            // The usage line repeats what --help says: the error is the reason.
            if (text.starts_with(usage)) continue;
            error += (error.empty() ? "" : "\n") + text;
        }
        if (error.empty()) error = say("failed");
        const std::string line = "{\"error\": " + JsonWriter::quote(error) + ", \"file\": " +
                                 (notedFile() ? JsonWriter::quote(notedFile()->string()) : std::string("null")) +
                                 ", \"exit\": " + std::to_string(exitCode) + "}\n";
        m_target->sputn(line.data(), static_cast<std::streamsize>(line.size()));
    }
    m_held.clear();
    m_target->pubsync();
    return exitCode;
}

}  // namespace gm::cli
