/*
 * Resolves button codes to the macros a download encodes, and checks before sending that every
 * macro file the programmed profiles use can be read. macroFor picks the built-in table, the
 * recoil table or a group file by the code's range. It loads each group macro on its first request
 * and keeps it for the life of the source. downloadMacroSourceProblem walks profiles 0, 2 and 3
 * slot by slot, examines each file at most once and returns the first problem as a message. The
 * record is only read here; stale references are left for the download tables to clear.
 */
#include "device/download_macro_source.h"

#include <algorithm>
#include <array>
#include <utility>

#include "config/config_record.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_messages.h"
#include "platform/ini.h"
#include "platform/text.h"

namespace gm {

// Both tables are held by reference, so they must outlive this source; the folder and language are
// used only when a group macro is first loaded.
DownloadMacroSource::DownloadMacroSource(const ConstMacroTable& constMacros,
                                         const RecoilMacroTable& recoilMacros,
                                         std::filesystem::path macroFolder, int uiLanguage)
    : m_constMacros(constMacros),
      m_recoilMacros(recoilMacros),
      m_macroFolder(std::move(macroFolder)),
      m_uiLanguage(uiLanguage) {}

const Macro& DownloadMacroSource::macroFor(std::int32_t code) {
    if (isConstantMacro(code)) {
        return m_constMacros.records[static_cast<std::size_t>(constMacroIndexOfCode(code))];
    }
    if (isRecoilMacro(code)) {
        // A recoil index past the loaded records yields the shared all-zero record instead of an
        // out-of-range access.
        const auto index = static_cast<std::size_t>(recoilMacroIndexOfCode(code));
        return index < m_recoilMacros.records.size() ? m_recoilMacros.records[index] : m_empty;
    }
    if (isGroupMacro(code)) {
        // std::map keeps element addresses stable across later emplaces, so references returned
        // for earlier codes stay valid.
        auto it = m_groupMacros.find(code);
        if (it == m_groupMacros.end()) {
            it = m_groupMacros
                     .emplace(code, loadMacro(m_macroFolder, groupIndexOfCode(code),
                                              macroIndexOfCode(code), m_uiLanguage))
                     .first;
        }
        return it->second;
    }
    // Codes below the built-in range are plain functions with no macro.
    return m_empty;
}

std::optional<std::u16string> downloadMacroSourceProblem(const ConfigRecord& record,
                                                         const ProductDefinition& product,
                                                         const GroupList& groups,
                                                         const DownloadMacroFiles& files,
                                                         int uiLanguage) {
    // These flags and groupChecked make sure that each file is examined once, however many slots
    // refer to it.
    bool constChecked = false;
    bool recoilChecked = false;
    bool indexChecked = false;
    std::array<bool, kMaxGroups> groupChecked{};
    int constCount = 0;
    const int slots = product.slotCount();
    const int groupCount = std::clamp(groups.count, 0, kMaxGroups);
    // Profile 1 is not programmed: its slots send no macro.
    for (const int p : {0, 2, 3}) {
        for (int s = 0; s < slots; ++s) {
            const std::int32_t code =
                record.buttonCode[static_cast<std::size_t>(p)][static_cast<std::size_t>(s)];
            if (isConstantMacro(code)) {
                if (!constChecked) {
                    constChecked = true;
                    if (auto why = macroFileProblem(files.constMacroFile, MacroFileKind::Const)) {
                        return cannotReadMessage(files.constMacroFile, *why, uiLanguage);
                    }
                    // The file's macro count, capped at kMacroTableRecords, bounds the built-in
                    // indexes; a file holding 3 macros makes any index of 3 or more a problem.
                    constCount = readMacroCount(files.constMacroFile, static_cast<int>(kMacroTableRecords));
                }
                const int index = constMacroIndexOfCode(code);
                if (index >= constCount) {
                    const std::u16string key = formatInt(index);
                    return cannotReadMessage(
                        files.constMacroFile,
                        {u"it holds no macro " + key + u" (button code " + formatInt(code) + u")",
                         u"其中没有宏 " + key + u"（按键代码 " + formatInt(code) + u"）"},
                        uiLanguage);
                }
            } else if (isRecoilMacro(code)) {
                if (!recoilChecked) {
                    recoilChecked = true;
                    if (auto why = macroFileProblem(files.recoilMacroFile, MacroFileKind::Recoil)) {
                        return cannotReadMessage(files.recoilMacroFile, *why, uiLanguage);
                    }
                }
            } else if (isGroupMacro(code)) {
                const std::filesystem::path index = groupIndexPath(files.macroFolder);
                // The group index is checked before any group file, even when the referenced group
                // turns out to be gone.
                if (!indexChecked) {
                    indexChecked = true;
                    // A lost or damaged index would clear every group reference.
                    if (const auto why = groupIndexProblem(index)) {
                        return cannotReadMessage(index, *why, uiLanguage);
                    }
                }
                const int group = groupIndexOfCode(code);
                if (group < 0 || group >= groupCount || groupChecked[static_cast<std::size_t>(group)]) {
                    continue;  // a group that is gone: the download clears the reference
                }
                groupChecked[static_cast<std::size_t>(group)] = true;
                const auto file = groupFilePath(files.macroFolder, groups.names[static_cast<std::size_t>(group)]);
                // A group whose name gives no file path is passed over rather than reported.
                if (!file) {
                    continue;
                }
                if (auto why = macroFileProblem(*file, MacroFileKind::Group)) {
                    return cannotReadMessage(*file, *why, uiLanguage);
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace gm
