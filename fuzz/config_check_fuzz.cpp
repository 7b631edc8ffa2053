// An arbitrary configuration file through the whole-file check. What the check passes
// must load into tables and ranges the download can take (slots 1..9 on device buttons
// 1..12, a DPI level on, every value in its range); what it refuses is named with the
// file. The check of the same bytes in memory agrees with the check of the file.
#include <memory>

#include "config/config_check.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "config/product_definition.h"
#include "fuzz_support.h"
#include "platform/ini.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using gm::fuzz::check;
    gm::fuzz::silenceMessages();
    const std::filesystem::path folder = gm::fuzz::workFolder() / "config";
    const std::filesystem::path file = gm::configFileIn(folder);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    gm::fuzz::writeFile(file, bytes);
    gm::ini::clearCache();

    const auto problem = gm::configurationProblem(file, gm::ConfigFileKind::Configuration, 1);
    const auto chinese = gm::configurationProblem(file, gm::ConfigFileKind::Configuration, 0);
    const auto factory = gm::configurationProblem(file, gm::ConfigFileKind::Factory, 1);
    check(problem.has_value() == chinese.has_value());
    // The factory check asks for a part of what the whole check asks for.
    check(problem.has_value() || !factory.has_value());
    const std::u16string name = gm::fromPath(file);
    for (const auto* p : {&problem, &chinese, &factory}) {
        check(!p->has_value() || (*p)->find(name) != std::u16string::npos);
    }
    const auto inMemory = gm::configurationProblemInBytes(bytes, file, gm::ConfigFileKind::Configuration, 1);
    check(inMemory == problem);
    if (problem) {
        return 0;
    }

    gm::ProductDefinition product;
    gm::LoadProductDefinition(product, file);
    check(product.keyCount >= 1 && product.keyCount <= gm::kSlotCount);
    for (int s = 0; s < product.keyCount; ++s) {
        const int button = product.keyMap[static_cast<std::size_t>(s)];
        check(button >= 1 && button <= gm::kMaxMappedDeviceButton);
    }
    auto record = std::make_unique<gm::ConfigRecord>();
    for (int p = 0; p < gm::kProfileCount; ++p) {
        check(gm::ReadProfile(*record, folder, p, false));
    }
    const gm::ConfigRecord& r = *record;
    check(r.dpiLevel >= 0 && r.dpiLevel <= 5);
    bool anyOn = false;
    for (int l = 0; l < gm::kDpiLevelCount; ++l) {
        const auto li = static_cast<std::size_t>(l);
        check(r.dpiStep[li] <= 16);
        anyOn = anyOn || r.dpiEnabled[li] != 0;
        for (const auto level : r.dpiRgb[li]) check(level >= 0 && level <= 15);
    }
    check(anyOn);
    check(r.pointerSpeed <= 10);
    check(r.wheelSpeed <= 10);
    check(r.pollingRate <= 3);
    check(r.fireTime >= 0 && r.fireTime <= 300);
    check(r.ledType <= 9 && r.ledCycleTime <= 5);
    check(r.ledBrightness >= 0 && r.ledBrightness <= 6);
    for (int p = 0; p < gm::kProfileCount; ++p) {
        for (int s = 0; s < product.keyCount; ++s) {
            const auto pi = static_cast<std::size_t>(p);
            const auto si = static_cast<std::size_t>(s);
            check(r.buttonCode[pi][si] >= 0);
            check(r.buttonMacroFlag[pi][si] == 0 || r.buttonMacroFlag[pi][si] == 1);
            check(r.ledReactEnable[pi][si] == 0 || r.ledReactEnable[pi][si] == 1);
            check(r.ledReactType[pi][si] >= 0 && r.ledReactType[pi][si] <= 3);
        }
    }
    return 0;
}
