#include "cli/message_language.h"

#include "config/config_file.h"
#include "config/ui_language.h"
#include "platform/ini.h"
#include "platform/message_texts.h"
#include "platform/text_catalog.h"

namespace gm::cli {

std::int32_t messageLanguageOf(const AppFolders& folders) {
    const std::filesystem::path configFile = configFileIn(folders.configFolder());
    // A user folder not made yet is made from the installed copy, which the run then reads.
    const std::filesystem::path seed = folders.skinFolder / "config" / "config.ini";
    if (folders.perUser && ini::fileState(configFile) == ini::FileState::Missing &&
        ini::fileState(seed) == ini::FileState::Ok) {
        return ReadLanguage(seed);
    }
    return ReadLanguage(configFile);
}

void useMessageLanguage(std::int32_t uiLanguage) {
    setTextLanguage(uiLanguage);
    setMessageLanguageSource([english = isEnglish(uiLanguage)] { return english; });
}

}  // namespace gm::cli
