#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "cli/cli_options.h"

namespace gm::cli {

// --dry-run: the command runs for real on a copy of the user's writable files (the
// configuration files and the macro folders) in a temporary folder, and on an emulated
// mouse like the one found; the user's files and the mouse are left as they are. The
// copy goes when the sandbox does.
class Sandbox {
public:
    // Nothing, with the reason in error, when the temporary copy cannot be made.
    static std::unique_ptr<Sandbox> create(const CliOptions& options, std::string& error);
    // The same, saying the reason on stderr.
    static std::unique_ptr<Sandbox> createOrSay(const CliOptions& options);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // The real options with the folders of the copy.
    const CliOptions& options() const { return m_options; }
    const std::filesystem::path& root() const { return m_root; }

private:
    Sandbox() = default;
    std::filesystem::path m_root;
    CliOptions m_options;
};

// What a download would send, as apply --dry-run tells it.
struct DownloadSummary {
    int reports = 0;        // feature reports sent
    int blocks = 0;         // memory blocks written
    int macroBytes = 0;     // of the macro memory, from its start to the end of the last macro
    int macroCapacity = 0;  // the macro memory's size
};
void printDownloadSummary(const DownloadSummary& summary, std::ostream& out);

// The whole download as apply runs it, inside the sandbox against an emulated mouse with
// the found mouse's status bytes and report length (the real mouse is only found and its
// status read, as every start does). Returns the exit status the real apply would end
// with; summary is filled when the download went through.
int dryRunDownload(const CliOptions& realOptions, Sandbox& sandbox, DownloadSummary& summary);

}  // namespace gm::cli
