// An arbitrary configuration file through every reader of the start-up: the product
// definition, the current profile, the language, the four profiles and their names.
// Nothing may leave its table; a file that reads as not Ok loads nothing.
#include <memory>

#include "config/config_file.h"
#include "config/config_record.h"
#include "config/product_definition.h"
#include "config/profiles.h"
#include "config/ui_language.h"
#include "fuzz_support.h"
#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using gm::fuzz::check;
    gm::fuzz::silenceMessages();
    const std::filesystem::path folder = gm::fuzz::workFolder() / "config";
    const std::filesystem::path file = gm::configFileIn(folder);
    gm::fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    gm::ini::clearCache();

    gm::ProductDefinition product;
    gm::LoadProductDefinition(product, file);
    check(product.slotCount() >= 0 && product.slotCount() <= gm::kSlotCount);
    for (int button = -2; button < 20; ++button) {
        const int slot = product.slotOf(button);
        check(slot >= -1 && slot < gm::kSlotCount);
    }
    (void)gm::ReadCurrentProfile(file);
    const std::int32_t language = gm::ReadLanguage(file);
    (void)gm::LoadProfileNames(file, language);

    auto record = std::make_unique<gm::ConfigRecord>();
    const gm::ConfigRecord untouched = *record;
    bool read = true;
    for (int p = 0; p < gm::kProfileCount; ++p) {
        read = gm::ReadProfile(*record, folder, p, false) && read;
    }
    check(read == (gm::ini::fileState(file) == gm::ini::FileState::Ok));
    if (!read) {
        check(*record == untouched);
    }
    // What was read is written back and reads the same (for files of a usual size: every
    // write of a large file indexes it again).
    if (read && size <= 4096 && gm::ini::fileState(file) == gm::ini::FileState::Ok) {
        bool written = true;
        for (int p = 0; p < gm::kProfileCount; ++p) {
            written = gm::WriteProfile(*record, file, p) == gm::ini::Status::Ok && written;
        }
        if (written) {
            auto again = std::make_unique<gm::ConfigRecord>();
            gm::ini::clearCache();
            for (int p = 0; p < gm::kProfileCount; ++p) {
                check(gm::ReadProfile(*again, folder, p, false));
            }
            check(*again == *record);
        }
    }
    return 0;
}
