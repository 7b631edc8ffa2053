#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Builds the product's data files from their sources into a staging folder that has the
// shape of the skin folder:
//   config/configReset.ini, config/config.ini   (the factory configuration, twice)
//   config/constMacro.dat, config/PUBG.dat      (built-in and recoil macros)
//   INI_CN/macroReset/, INI_CN/macro/           (macroGrp.ini and the factory groups)
//   INI_EN/macroReset/, INI_EN/macro/
// Macro files are written with the macro store's own writers. The staging folder is
// rebuilt from nothing, so that the result depends on the sources alone.
namespace gm::skindata {

struct SourceLayout {
    static constexpr const char* kFactoryConfig = "config/configReset.ini";
    static constexpr const char* kConstMacros = "macros/constMacro.txt";
    static constexpr const char* kRecoilMacros = "macros/PUBG.txt";
    static constexpr const char* kGroupsCn = "macros/groups_CN.txt";
    static constexpr const char* kGroupsEn = "macros/groups_EN.txt";
};

// False, with the reasons in errors, when a source is missing or wrong; the staging
// folder is then left incomplete.
bool generateSkinData(const std::filesystem::path& sourceFolder,
                      const std::filesystem::path& stageFolder, std::vector<std::string>& errors);

}  // namespace gm::skindata
