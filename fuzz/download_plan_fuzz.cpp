// The download worked out from an arbitrary ConfigRecord, product tables, macros and
// status byte, then sent to the emulated mouse: the configuration image stays 128 bytes,
// the directory and every macro block lie inside the mouse's memory (no address wraps),
// a layout that does not fit stops with its message, and the macro blocks stay below
// the end of the macro memory.
#include <memory>
#include <type_traits>

#include "config/config_record.h"
#include "config/product_definition.h"
#include "device/device_link.h"
#include "device/download_plan.h"
#include "device/emulated_mouse.h"
#include "device/macro_directory.h"
#include "device/recording_pacer.h"
#include "fuzz_support.h"
#include "macro/const_macro_table.h"
#include "macro/group_list.h"
#include "macro/macro.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "macro/recoil_macro_table.h"
#include "platform/text.h"

namespace {

using gm::fuzz::check;

static_assert(std::is_trivially_copyable_v<gm::ConfigRecord>);

// A macro as the readers leave one: events appended one by one (so that the counters
// agree with them), with arbitrary kinds, actions, values and delays.
gm::Macro randomMacro(gm::fuzz::Input& in) {
    gm::Macro m;
    m.playMode = in.byte();
    m.repeatCount = in.u16();
    m.optionA = in.byte();
    m.optionB = in.byte();
    const int events = in.byte() % 40 + (in.byte() == 0xFF ? 150 : 0);
    for (int e = 0; e < events && !in.empty(); ++e) {
        gm::MacroEvent event;
        event.kind = in.byte();
        event.action = in.byte();
        event.value1 = in.u16();
        event.value2 = in.u16();
        event.delayAfter = in.u16();
        gm::appendEvent(m, event);
    }
    for (auto& block : m.ledBlocks) {
        if (in.byte() & 1) {
            for (auto& b : block.bytes) b = in.byte();
            block.bytes[0] = static_cast<std::uint8_t>(block.bytes[0] % (gm::kMaxLedSteps + 1));
        }
    }
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gm::fuzz::silenceMessages();
    gm::fuzz::Input in(data, size);

    auto record = std::make_unique<gm::ConfigRecord>();
    in.fill(*record);
    gm::ProductDefinition product;
    product.keyCount = in.byte() % 12;
    for (auto& k : product.keyMap) k = in.byte() % 16;
    product.buildSlotOfDeviceButton();

    auto constMacros = std::make_unique<gm::ConstMacroTable>();
    auto recoilMacros = std::make_unique<gm::RecoilMacroTable>();
    constMacros->count = static_cast<std::int16_t>(in.byte() % 4);
    for (int i = 0; i < constMacros->count; ++i) constMacros->records[static_cast<std::size_t>(i)] = randomMacro(in);
    recoilMacros->count = static_cast<std::int16_t>(in.byte() % 4);
    for (int i = 0; i < recoilMacros->count; ++i) recoilMacros->records[static_cast<std::size_t>(i)] = randomMacro(in);

    // The group macros come from files, as loadMacro reads them.
    const std::filesystem::path folder = gm::fuzz::workFolder() / "macro";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    gm::GroupList groups;
    const int groupCount = in.byte() % 3;
    for (int g = 0; g < groupCount; ++g) {
        std::vector<gm::Macro> macros(in.byte() % 3);
        for (auto& m : macros) m = randomMacro(in);
        const std::u16string name = u"G" + std::u16string(1, static_cast<char16_t>(u'0' + g));
        groups.append(name);
        gm::writeGroup(folder / gm::toPath(name + u".dat"), macros, false);
    }
    gm::writeGroupIndex(groups, folder);
    gm::loadMacroNames(groups, folder);

    gm::DownloadInputs inputs;
    inputs.record = record.get();
    inputs.product = &product;
    inputs.groups = &groups;
    inputs.constMacros = constMacros.get();
    inputs.recoilMacros = recoilMacros.get();
    inputs.macroFolder = folder;
    inputs.uiLanguage = in.byte() & 1;
    inputs.currentProfile = in.i32();
    inputs.startupStatusNibble = in.byte();
    inputs.statusByte6 = in.byte();
    gm::DownloadPlan plan = gm::DownloadPlan::make(inputs);

    check(plan.image.bytes.size() == gm::kConfigurationImageSize);
    check(plan.layout.directory.bytes.size() % 8 == 0);
    check(gm::kMacroDirectoryAddress + plan.layout.directory.bytes.size() <= 0x10000);
    for (const gm::MacroDataBlock& block : plan.layout.blocks) {
        check(block.address + block.bytes.size() <= 0x10000);
        if (!plan.stopped) {
            check(block.address + block.bytes.size() <= plan.macroMemoryEnd + 8u);
        }
    }
    if (plan.stopped) {
        check(!plan.messages.empty());
        return 0;
    }
    // Sent to the mouse: every commit lands inside its memory without wrapping round.
    gm::RecordingPacer pacer;
    gm::EmulatedMouseOptions options;
    options.recordExchanges = false;
    gm::EmulatedMouse mouse(options);
    mouse.setExchangeObserver([](const gm::FeatureExchange& e) {
        if (e.direction == gm::FeatureExchange::Direction::Set && e.bytes.size() >= 8 && e.bytes[1] == 0x18 &&
            e.bytes[2] == 0x09) {
            const unsigned address = e.bytes[4] | (e.bytes[5] << 8);
            check(address + e.bytes[7] + 1u <= 0x10000);
        }
    });
    gm::DeviceLink link(mouse, pacer);
    link.DiscoverDevice();
    check(gm::sendDownload(link, plan, inputs.currentProfile));
    return 0;
}
