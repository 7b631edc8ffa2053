#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Brings the staged data files into the skin folder beside the executables.
//
// Factory items (configReset.ini, constMacro.dat, the macroReset folders) are never
// written by the program: they are made equal to the staged version on every build.
//
// User items (config.ini, PUBG.dat, the macro folders) are what a run of the program
// changes. They are seeded: created when missing, left alone while the factory data
// they came from stays the same (a rebuild keeps the run's settings), and replaced when
// the factory data itself changed. A replaced copy that a run had changed is kept beside
// it as "<name>.previous", so that nothing a run stored is lost. The state folder
// remembers which factory version each user item was seeded from.
namespace gm::skindata {

struct DeployItem {
    const char* path;  // relative to the skin folder
    bool userItem;
};

inline constexpr DeployItem kDeployItems[] = {
    {"config/configReset.ini", false}, {"config/constMacro.dat", false},
    {"INI_CN/macroReset", false},      {"INI_EN/macroReset", false},
    {"config/config.ini", true},       {"config/PUBG.dat", true},
    {"INI_CN/macro", true},            {"INI_EN/macro", true},
};

// A content hash of a file, or of a folder's files with their relative paths.
std::uint64_t contentHash(const std::filesystem::path& path);

// False, with the reasons in errors, when something could not be written. notes tells
// what was created or replaced.
bool deploySkinData(const std::filesystem::path& stageFolder, const std::filesystem::path& skinFolder,
                    const std::filesystem::path& stateFolder, std::vector<std::string>& notes,
                    std::vector<std::string>& errors);

}  // namespace gm::skindata
