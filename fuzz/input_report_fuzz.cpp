// Random input reports from the emulated mouse, handled as the two workers handle them:
// every profile switch, DPI notice, button press and recoil request they trigger runs on
// the (inline) UI thread against a session brought up from real files. Nothing may leave
// its table, and the model stays within its ranges.
#include <memory>

#include "app/desktop_settings.h"
#include "app/session.h"
#include "config/config_file.h"
#include "device/device_link.h"
#include "device/emulated_mouse.h"
#include "device/recording_pacer.h"
#include "fuzz_support.h"
#include "macro/group_list.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_ops.h"
#include "platform/ui_dispatcher.h"

namespace {

// Built once (the static below) and shared by every input, so the session's state carries over
// from one input to the next. Before the session starts, it writes a configuration file, const and
// recoil macro files, and a one-group index for each language.
struct World {
    gm::RecordingPacer pacer;
    gm::InlineDispatcher dispatcher;
    gm::NoDesktopSettings desktop;
    std::unique_ptr<gm::EmulatedMouse> mouse;
    std::unique_ptr<gm::DeviceLink> link;
    std::unique_ptr<gm::Session> session;

    World() {
        const auto app = gm::fuzz::workFolder() / "app";
        const auto config = gm::configFolderOf(app);
        std::filesystem::create_directories(config);
        gm::copyFile(std::filesystem::path(GMOUSE_SOURCE_DIR) / "tests/data/download/config.ini",
                     gm::configFileIn(config));
        const auto skins = gm::skinFolderOf(app);
        gm::Macro moves;
        gm::setMacroName(moves, u"Spray");
        moves.repeatCount = 1;
        // Each macro holds this one move event, so every file written below holds two identical
        // one-event macros named Spray.
        gm::appendEvent(moves, {gm::kKindMove, gm::kActionMoveXPosYPos, 1, 20, 30});
        const std::vector<gm::Macro> macros{moves, moves};
        gm::writeGroup(gm::constMacroFilePath(skins), macros, false);
        gm::writeGroup(gm::recoilMacroFilePath(skins), macros, false);
        // Languages 0 and 1 each have their own macro folder, and each gets an index naming the
        // single group Main plus that group's file.
        for (int language = 0; language < 2; ++language) {
            const auto folder = gm::macroFoldersFor(skins, language).macroFolder;
            std::filesystem::create_directories(folder);
            gm::GroupList groups;
            groups.append(u"Main");
            gm::writeGroupIndex(groups, folder);
            gm::writeGroup(folder / "Main.dat", macros, false);
        }
        mouse = std::make_unique<gm::EmulatedMouse>(gm::EmulatedMouseOptions{});
        link = std::make_unique<gm::DeviceLink>(*mouse, pacer);
        session = std::make_unique<gm::Session>(app, *link, dispatcher, desktop);
        // The workers are disabled here; the loop in the fuzz target calls their passes directly
        // after each report.
        session->setWorkersEnabled(false);
        session->runStartup();
        session->DownloadConfiguration();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using gm::fuzz::check;
    gm::fuzz::silenceMessages();
    // Static, so the files are written and the session brought up only on the first input.
    static World world;
    gm::fuzz::Input in(data, size);
    // The first byte sets status 6 for every report in this input.
    world.mouse->setStatus6(in.byte());
    while (!in.empty()) {
        // The report has 0 to 8 bytes: a byte of 20 gives 20 % 9 = 2 bytes. A zero-length report
        // is still injected.
        const std::uint8_t length = static_cast<std::uint8_t>(in.byte() % 9);
        std::vector<std::uint8_t> report;
        for (std::uint8_t i = 0; i < length; ++i) report.push_back(in.byte());
        // A further byte is read only for a non-empty report. When its low bit is set, the
        // report's first byte is forced to 6.
        if (!report.empty() && (in.byte() & 1)) {
            report[0] = 0x06;  // most reports the workers act on are report 6
        }
        world.mouse->injectInputReport(report);
        // The input worker runs before the button worker. Flags it sets for this report are then
        // handled in the same iteration, before the next report arrives.
        world.session->inputReportWorker().runPass(0);
        world.session->buttonEventWorker().runPass();
    }
    gm::Session& s = *world.session;
    check(s.currentProfile() >= 0 && s.currentProfile() < gm::kProfileCount);
    check(s.groups().count >= 0 && s.groups().count <= gm::kMaxGroups);
    // Every report injected must have been taken off the mouse by the passes.
    check(world.mouse->pendingInputReports() == 0);
    return 0;
}
