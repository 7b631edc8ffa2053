#pragma once

#include <cstdint>
#include <filesystem>
#include <map>

#include "macro/const_macro_table.h"
#include "macro/macro.h"
#include "macro/recoil_macro_table.h"

namespace gm {

// The macros that button codes name during one download: 33 .. 49 the built-in table,
// 50 .. 255 the recoil table, 256 and above the group files of the macro folder (each
// read once per download).
class DownloadMacroSource {
public:
    DownloadMacroSource(const ConstMacroTable& constMacros, const RecoilMacroTable& recoilMacros,
                        std::filesystem::path macroFolder, int uiLanguage);

    // The macro of a code of 33 or more; an all-zero record for anything else.
    const Macro& macroFor(std::int32_t code);

private:
    const ConstMacroTable& m_constMacros;
    const RecoilMacroTable& m_recoilMacros;
    std::filesystem::path m_macroFolder;
    int m_uiLanguage;
    std::map<std::int32_t, Macro> m_groupMacros;
    Macro m_empty{};
};

}  // namespace gm
