#include "device/download_plan.h"

#include <span>

#include "device/download_macro_source.h"

namespace gm {

DownloadPlan DownloadPlan::make(const DownloadInputs& in) {
    DownloadPlan plan;
    plan.macroMemoryEnd = macroMemoryEndOf(in.statusByte6);
    DownloadMacroSource macros(*in.constMacros, *in.recoilMacros, in.macroFolder, in.uiLanguage);

    plan.switches = in.switches;
    plan.tables = buildDownloadTables(
        *in.record, *in.product, *in.groups, *in.recoilMacros,
        [&](std::int32_t code) { return macros.macroFor(code).playMode; }, plan.switches);
    in.record->rebuildCycleColorMask();

    plan.delayUnitMs = in.record->pollingInterval + 1;
    plan.image = ConfigurationImage::build(*in.record, plan.tables, in.currentProfile,
                                           in.startupStatusNibble, in.lighting, plan.lighting);

    MacroLayoutInputs layoutInputs;
    layoutInputs.tables = &plan.tables;
    layoutInputs.currentProfile = in.currentProfile;
    layoutInputs.pollingInterval = in.record->pollingInterval;
    layoutInputs.delayUnitMs = plan.delayUnitMs;
    layoutInputs.macroMemoryEnd = plan.macroMemoryEnd;
    plan.layout = MacroLayout::build(layoutInputs, macros);
    plan.messages = plan.layout.messages;
    plan.stopped = plan.layout.stopped;
    return plan;
}

bool sendDownload(DeviceLink& link, DownloadPlan& plan, std::int32_t currentProfile,
                  bool* wroteSome) {
    // Whether any block may be in the mouse when the download stops: a commit went out.
    struct Committed {
        DeviceLink& link;
        bool* out;
        std::uint64_t before;
        ~Committed() {
            if (out != nullptr) *out = link.commitsSent() != before;
        }
    } committed{link, wroteSome, link.commitsSent()};
    // A write that fails means the mouse is gone (or its channel is): the rest is not
    // sent, so that a removal ends the download at once.
    const auto& image = plan.image.bytes;
    const auto block = [&](std::uint16_t address, std::size_t length) {
        return std::span<const std::uint8_t>(image.data() + address, length);
    };
    if (!link.WriteBlock(kProfileByteAddress, block(kProfileByteAddress, 1))) {
        return false;
    }
    for (const std::uint16_t address : kConfigurationBlocks) {
        if (!link.WriteBlock(address, block(address, 8))) {
            return false;
        }
    }
    // A read that gets no answer keeps the buffer's byte, as the mouse's answers are not
    // examined.
    std::uint8_t mouseState = 0;
    link.ReadBlock(kMouseStateAddress, std::span<std::uint8_t>(&mouseState, 1));
    plan.image.setMouseState(mouseState, currentProfile);
    if (!link.WriteBlock(0x70, block(0x70, 8)) || !link.WriteBlock(0x78, block(0x78, 8))) {
        return false;
    }

    const auto& directory = plan.layout.directory.bytes;
    for (std::size_t offset = 0; offset < directory.size(); offset += 8) {
        if (!link.WriteBlock(static_cast<std::uint16_t>(kMacroDirectoryAddress + offset),
                             std::span<const std::uint8_t>(directory.data() + offset, 8))) {
            return false;
        }
    }
    for (const MacroDataBlock& data : plan.layout.blocks) {
        if (!link.WriteBlock(data.address, data.bytes)) {
            return false;
        }
    }
    return link.SendMemoryApply();
}

}  // namespace gm
