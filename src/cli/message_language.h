#pragma once

#include <cstdint>

#include "platform/app_folders.h"

namespace gm::cli {

// The interface language of a run (1 English, other values Chinese), read as the session
// reads it, from the configuration file the run works on (before the user's folder is
// made, from the installed copy it is made from), with nothing written. A file that is
// missing or cannot be read gives Chinese, as it does in the window.
std::int32_t messageLanguageOf(const AppFolders& folders);

// From here on gmousectl's own lines (say()) and the window's texts it prints are in that
// language.
void useMessageLanguage(std::int32_t uiLanguage);

}  // namespace gm::cli
