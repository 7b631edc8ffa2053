#include "cli/dry_run.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "cli/session_setup.h"
#include "cli/stderr_lines.h"
#include "device/macro_directory.h"
#include "device/macro_layout.h"
#include "platform/app_folders.h"
#include "platform/file_ops.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace fs = std::filesystem;

namespace {

// Copies a file or folder tree for the dry run. What is neither a folder nor a regular
// file (a FIFO, a device, a link to one) is not copied, which could block or fail where
// the real command refuses it by its type: the copy holds a link to it instead, so that
// the dry run meets the same file and refuses it as the real run does.
bool copyForDryRun(const fs::path& from, const fs::path& to, std::error_code& ec) {
    const fs::file_status status = fs::status(from, ec);
    ec.clear();
    if (fs::is_directory(status)) {
        if (!fs::create_directory(to, ec)) return false;
        for (const auto& entry : fs::directory_iterator(from, ec)) {
            if (!copyForDryRun(entry.path(), to / entry.path().filename(), ec)) return false;
        }
        return !ec;
    }
    if (fs::is_regular_file(status)) {
        return fs::copy_file(from, to, ec);
    }
    fs::create_symlink(fs::absolute(from, ec), to, ec);
    return !ec;
}

}  // namespace

std::unique_ptr<Sandbox> Sandbox::create(const CliOptions& options, std::string& error) {
    std::unique_ptr<Sandbox> sandbox(new Sandbox());
    std::string pattern = (fs::temp_directory_path() / "gmousectl-dry-run-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        error = say("the dry run's temporary folder cannot be made");
        return nullptr;
    }
    sandbox->m_root = name.data();
    sandbox->m_options = options;
    AppFolders& folders = sandbox->m_options.folders;
    const fs::path data = sandbox->m_root / "data";
    for (const fs::path& item : writableItems()) {
        const fs::path source = options.folders.dataFolder / item;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(source, ec))) {
            continue;  // missing in the copy as well, and reported as the real run would
        }
        fs::create_directories((data / item).parent_path(), ec);
        if (!copyForDryRun(source, data / item, ec)) {
            error = say("{}: cannot be copied for the dry run: {}", source, ec.message());
            return nullptr;
        }
    }
    folders.dataFolder = data;
    folders.perUser = true;
    StderrLines::showFolderAs(data, options.folders.dataFolder);
    return sandbox;
}

std::unique_ptr<Sandbox> Sandbox::createOrSay(const CliOptions& options) {
    std::string error;
    auto sandbox = create(options, error);
    if (!sandbox) {
        std::cerr << "gmousectl: " << error << "\n";
    }
    return sandbox;
}

Sandbox::~Sandbox() {
    StderrLines::showFolderAs({}, {});
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

void printDownloadSummary(const DownloadSummary& summary, std::ostream& out) {
    out << "would send " << summary.blocks << " blocks in " << summary.reports << " feature reports\n"
        << "macro memory: " << summary.macroBytes << " of " << summary.macroCapacity << " bytes\n";
}

namespace {

// "SET 07 18 09 ..." lines of a trace: every report, the block commits, the end of the
// highest commit in the macro memory.
void readTrace(const fs::path& trace, std::streamoff from, std::uint16_t memoryEnd, DownloadSummary& summary) {
    std::ifstream in(trace);
    in.seekg(from);
    std::string line;
    int highest = kMacroMemoryStart;
    while (std::getline(in, line)) {
        if (line.rfind("SET ", 0) != 0) continue;
        ++summary.reports;
        std::istringstream words(line.substr(4));
        std::vector<int> bytes;
        std::string word;
        while (words >> word && bytes.size() < 8) bytes.push_back(std::stoi(word, nullptr, 16));
        if (bytes.size() == 8 && bytes[1] == 0x18 && bytes[2] == 0x09) {
            ++summary.blocks;
            const int address = bytes[4] + 256 * bytes[5];
            const int end = address + bytes[7] + 1;
            if (address >= kMacroMemoryStart && address < memoryEnd && end > highest) highest = end;
        }
    }
    summary.macroCapacity = memoryEnd - kMacroMemoryStart;
    summary.macroBytes = std::min(highest, static_cast<int>(memoryEnd)) - kMacroMemoryStart;
}

}  // namespace

int dryRunDownload(const CliOptions& realOptions, Sandbox& sandbox, DownloadSummary& summary) {
    // The mouse as every start finds it: discovery and the status read.
    std::uint8_t status6 = 0;
    std::uint8_t status7 = 0;
    std::size_t featureLength = 8;
    {
        int exitCode = kExitOk;
        const auto found = SessionSetup::create(realOptions, exitCode);
        if (!found) {
            return exitCode;
        }
        DeviceLink& link = found->device().link();
        const StatusReport status = link.ReadStatus();
        status6 = status.byte(6);
        status7 = status.byte(7);
        featureLength = link.featureLength();
        // No finish(): not even --emu-memory-out is written by a dry run.
    }
    CliOptions options = sandbox.options();
    options.emulate = true;
    options.keepDesktop = true;
    options.emuStatus6 = status6;
    options.emuStatus7 = status7;
    options.emuFeatureLength = static_cast<int>(featureLength);
    options.emuUnplugAfter.reset();
    options.emuMemoryOut.reset();
    if (!realOptions.emulate) options.emuMemoryIn.reset();
    options.trace = sandbox.root() / "trace.txt";
    int exitCode = kExitOk;
    const auto setup = SessionSetup::create(options, exitCode);
    if (!setup) {
        return exitCode;
    }
    std::error_code ec;
    const auto startupLength = static_cast<std::streamoff>(fs::file_size(*options.trace, ec));
    const DownloadResult result = setup->session().DownloadConfiguration();
    if (result != DownloadResult::Done) {
        return kExitFailure;
    }
    readTrace(*options.trace, ec ? 0 : startupLength, macroMemoryEndOf(status6), summary);
    return kExitOk;
}

}  // namespace gm::cli
