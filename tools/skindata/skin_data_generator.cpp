/*
 * Builds the staging copy of the skin data from the source folder: it reads the factory
 * configuration and parses four macro sources, then wipes the stage and writes the configuration
 * files, the two macro data files and one pair of macro folders per language. Every source is read
 * and parsed before the stage is touched, so a bad source leaves an existing stage as it was. All
 * helpers push messages onto one shared error vector. A step counts as failed when that vector
 * grows. After the stage is removed, writing stops at the first failure.
 */
#include "skindata/skin_data_generator.h"

#include <algorithm>
#include <system_error>

#include "macro/group_list.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_ops.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "skindata/macro_description.h"

namespace fs = std::filesystem;

namespace gm::skindata {

namespace {

bool readSource(const fs::path& path, std::string& text, std::vector<std::string>& errors) {
    if (!readFileBytes(path, text)) {
        errors.push_back(path.string() + ": cannot be read");
        return false;
    }
    return true;
}

// Success is judged by whether the parser added errors, not by its return value. A description
// with errors is still stored in the output.
bool parseSource(const fs::path& sourceFolder, const char* relative, DescriptionKind kind,
                 MacroDescription& description, std::vector<std::string>& errors) {
    std::string text;
    const fs::path path = sourceFolder / relative;
    if (!readSource(path, text, errors)) {
        return false;
    }
    // The count is taken after reading, so only parse errors decide the result here; a read
    // failure has already returned false.
    const std::size_t before = errors.size();
    description = parseMacroDescription(text, path.string(), kind, errors);
    return errors.size() == before;
}

bool makeFolder(const fs::path& folder, std::vector<std::string>& errors) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        errors.push_back(folder.string() + ": " + ec.message());
        return false;
    }
    return true;
}

bool written(ini::Status status, const fs::path& path, std::vector<std::string>& errors) {
    if (status != ini::Status::Ok) {
        errors.push_back(path.string() + ": " + ini::statusText(status));
        return false;
    }
    return true;
}

bool writeMacroFile(const fs::path& path, const DescribedGroup& group, std::vector<std::string>& errors) {
    return written(writeGroup(path, group.macros, false), path, errors);
}

// macroReset/ holds the index and the group files; macro/ starts as its copy.
bool writeMacroFolders(const fs::path& languageFolder, const MacroDescription& description,
                       std::vector<std::string>& errors) {
    const fs::path resetFolder = languageFolder / "macroReset";
    if (!makeFolder(resetFolder, errors)) {
        return false;
    }
    GroupList list;
    for (const DescribedGroup& group : description.groups) {
        const auto path = groupFilePath(resetFolder, group.name);
        if (!path) {
            errors.push_back("group \"" + toUtf8(group.name) + "\" cannot be a file name");
            return false;
        }
        if (!writeMacroFile(*path, group, errors)) {
            return false;
        }
        list.append(group.name);
    }
    if (!written(writeGroupIndex(list, resetFolder), groupIndexPath(resetFolder), errors)) {
        return false;
    }
    // The stage was removed just before, so macro/ does not exist yet and the recursive copy
    // creates it as an exact duplicate of macroReset/.
    std::error_code ec;
    fs::copy(resetFolder, languageFolder / "macro", fs::copy_options::recursive, ec);
    if (ec) {
        errors.push_back((languageFolder / "macro").string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace

bool generateSkinData(const fs::path& sourceFolder, const fs::path& stageFolder,
                      std::vector<std::string>& errors) {
    // All five sources are attempted even after one fails, so a single run reports every missing
    // or malformed source at once.
    const std::size_t before = errors.size();
    MacroDescription constMacros;
    MacroDescription recoilMacros;
    MacroDescription groupsCn;
    MacroDescription groupsEn;
    parseSource(sourceFolder, SourceLayout::kConstMacros, DescriptionKind::ConstMacros, constMacros, errors);
    parseSource(sourceFolder, SourceLayout::kRecoilMacros, DescriptionKind::RecoilMacros, recoilMacros, errors);
    parseSource(sourceFolder, SourceLayout::kGroupsCn, DescriptionKind::Groups, groupsCn, errors);
    parseSource(sourceFolder, SourceLayout::kGroupsEn, DescriptionKind::Groups, groupsEn, errors);
    std::string factoryConfig;
    readSource(sourceFolder / SourceLayout::kFactoryConfig, factoryConfig, errors);
    if (errors.size() != before) {
        return false;
    }

    // The ec from the first call is overwritten by the second, so this ec is not checked. Any
    // failure shows up in the paths themselves.
    std::error_code ec;
    const fs::path stage = fs::weakly_canonical(stageFolder, ec);
    const fs::path source = fs::weakly_canonical(sourceFolder, ec);
    // differ.first reaches stage.end() when every element of stage matches the start of source,
    // that is, when the stage equals the source folder or contains it. remove_all below would then
    // delete the sources, so that case is refused. An empty stage is refused too.
    const auto differ = std::mismatch(stage.begin(), stage.end(), source.begin(), source.end());
    if (stage.empty() || differ.first == stage.end()) {
        errors.push_back(stage.string() + ": the staging folder must not hold the sources");
        return false;
    }
    fs::remove_all(stage, ec);
    if (ec) {
        errors.push_back(stage.string() + ": " + ec.message());
        return false;
    }
    // The INI layer keeps parsed files; the staging files were just removed.
    ini::clearCache();

    const fs::path configFolder = stage / "config";
    if (!makeFolder(configFolder, errors)) {
        return false;
    }
    // The same factory text goes to both names verbatim. The reset copy and the working copy
    // therefore start identical.
    for (const char* name : {"configReset.ini", "config.ini"}) {
        if (!writeFileAtomically(configFolder / name, factoryConfig)) {
            errors.push_back((configFolder / name).string() + ": cannot be written");
            return false;
        }
    }
    if (!writeMacroFile(constMacroFilePath(stage), constMacros.groups.front(), errors) ||
        !writeMacroFile(recoilMacroFilePath(stage), recoilMacros.groups.front(), errors)) {
        return false;
    }
    // The CN folders are written first; the EN folders are written only if the CN ones succeed.
    return writeMacroFolders(stage / "INI_CN", groupsCn, errors) &&
           writeMacroFolders(stage / "INI_EN", groupsEn, errors);
}

}  // namespace gm::skindata
