#pragma once

#include <filesystem>
#include <streambuf>
#include <string>
#include <vector>

namespace gm::cli {

// What gmousectl writes on std::cerr goes through here line by line: every line starts
// with "gmousectl: " (added where the text does not have it, as for the window's
// messages). With --json the lines are held back: a command that fails prints them as
// one JSON object instead, {"error": TEXT, "file": PATH or null, "exit": N}; one that
// succeeds prints them as they came.
class StderrLines final : public std::streambuf {
public:
    StderrLines();  // takes over std::cerr
    ~StderrLines() override;
    StderrLines(const StderrLines&) = delete;
    StderrLines& operator=(const StderrLines&) = delete;

    void holdForJson() { m_hold = true; }
    // Prints what was held back; returns exitCode.
    int finish(int exitCode);

    // The file a failure is about, for the JSON object's "file" (the first one noted).
    static void noteFile(const std::filesystem::path& file);

    // While a dry run works on its copy, the lines (and the noted file) name the user's
    // folder where they name the copy's: a message is about the user's files. Empty
    // paths end it.
    static void showFolderAs(const std::filesystem::path& copy, const std::filesystem::path& real);

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void endLine(char end);

    std::streambuf* m_target;
    std::string m_line;
    std::vector<std::string> m_held;  // without the prefix
    bool m_hold = false;
};

}  // namespace gm::cli
