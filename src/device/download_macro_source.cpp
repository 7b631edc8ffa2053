#include "device/download_macro_source.h"

#include <utility>

#include "config/config_record.h"
#include "macro/macro_groups.h"

namespace gm {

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
        const auto index = static_cast<std::size_t>(recoilMacroIndexOfCode(code));
        return index < m_recoilMacros.records.size() ? m_recoilMacros.records[index] : m_empty;
    }
    if (isGroupMacro(code)) {
        auto it = m_groupMacros.find(code);
        if (it == m_groupMacros.end()) {
            it = m_groupMacros
                     .emplace(code, loadMacro(m_macroFolder, groupIndexOfCode(code),
                                              macroIndexOfCode(code), m_uiLanguage))
                     .first;
        }
        return it->second;
    }
    return m_empty;
}

}  // namespace gm
