// An arbitrary factory file (configReset.ini) through the reset, beside a complete
// configuration file. A reset that is refused leaves config.ini byte for byte as it was;
// one that is done leaves a configuration file that the whole-file check passes (no
// zeros from a damaged factory file reach it).
#include <memory>
#include <string>

#include "config/config_check.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "fuzz_support.h"
#include "platform/file_ops.h"
#include "platform/ini.h"

namespace {

const std::string& configBytes() {
    static const std::string bytes = [] {
        std::string b;
        gm::readFileBytes(std::filesystem::path(GMOUSE_SOURCE_DIR) / "tests/data/config/config.ini", b);
        return b;
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using gm::fuzz::check;
    gm::fuzz::silenceMessages();
    const std::filesystem::path folder = gm::fuzz::workFolder() / "config";
    const std::filesystem::path configFile = gm::configFileIn(folder);
    gm::fuzz::writeFile(configFile, configBytes());
    gm::fuzz::writeFile(gm::factoryFileIn(folder),
                        std::string_view(reinterpret_cast<const char*>(data), size));
    gm::ini::clearCache();
    check(!gm::configurationProblem(configFile, gm::ConfigFileKind::Configuration, 1));

    auto record = std::make_unique<gm::ConfigRecord>();
    const gm::ConfigRecord before = *record;
    const gm::FileOperationResult result = gm::ResetConfiguration(*record, folder, {});
    gm::ini::clearCache();
    std::string after;
    check(gm::readFileBytes(configFile, after));
    if (result == gm::FileOperationResult::Done) {
        check(!gm::configurationProblem(configFile, gm::ConfigFileKind::Configuration, 1));
    } else {
        check(after == configBytes());
        check(*record == before);
    }
    return 0;
}
