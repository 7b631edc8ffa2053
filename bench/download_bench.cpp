// The configuration download: a whole apply against the emulated mouse, measured against
// the pauses the transfers must take, and the encoding of the largest macro layout.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "app/desktop_settings.h"
#include "app/session.h"
#include "device/device_link.h"
#include "device/download_macro_source.h"
#include "device/emulated_mouse.h"
#include "device/macro_layout.h"
#include "device/recording_pacer.h"
#include "macro/macro.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_ops.h"
#include "platform/message_sink.h"
#include "platform/ui_dispatcher.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace gm;

Macro keysMacro(std::u16string_view name, int events, std::uint16_t delay) {
    Macro m;
    setMacroName(m, name);
    m.repeatCount = 1;
    for (int i = 0; i < events; ++i) {
        appendEvent(m, MacroEvent{static_cast<std::uint8_t>(0x04 + i % 26),
                                  static_cast<std::uint8_t>(i % 2 + 1), 0, 0, delay});
    }
    return m;
}

Macro movesMacro(std::u16string_view name, int moves) {
    Macro m;
    setMacroName(m, name);
    m.repeatCount = 1;
    appendEvent(m, MacroEvent{kKindLeftButton, kActionPress, 0, 0, 10});
    for (int i = 0; i < moves; ++i) {
        appendEvent(m, MacroEvent{kKindMove, kActionMoveXPosYPos, 1, 12, 30});
    }
    appendEvent(m, MacroEvent{kKindLeftButton, kActionRelease, 0, 0, 10});
    return m;
}

// The application folder of the product as installed: its factory configuration as
// config.ini and, when a full build has deployed them, the product's macro files;
// otherwise built-in, recoil and group macros of the same shape.
void makeAppFolder(const fs::path& app) {
    const fs::path source = GMOUSE_SOURCE_DIR;
    const fs::path deployed = fs::path(GMOUSE_BIN_DIR) / "skins";
    fs::create_directories(app / "skins" / "config");
    if (fs::exists(deployed / "config" / "constMacro.dat")) {
        fs::copy(deployed, app / "skins", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    } else {
        writeGroup(app / "skins" / "config" / "constMacro.dat",
                   std::vector<Macro>{keysMacro(u"Copy", 4, 5), keysMacro(u"Paste", 4, 5)}, false);
        writeGroup(app / "skins" / "config" / "PUBG.dat",
                   std::vector<Macro>{movesMacro(u"M416", 30), movesMacro(u"AKM", 30)}, false);
        for (const char* lang : {"INI_CN", "INI_EN"}) {
            const fs::path folder = app / "skins" / lang / "macro";
            fs::create_directories(folder);
            GroupList groups;
            groups.append(u"Main");
            writeGroupIndex(groups, folder);
            writeGroup(folder / "Main.dat",
                       std::vector<Macro>{keysMacro(u"Hello", 10, 20), movesMacro(u"Spray", 40)}, false);
        }
    }
    copyFile(source / "skins" / "data" / "config" / "configReset.ini",
             app / "skins" / "config" / "config.ini");
}

struct Rig {
    explicit Rig(Pacer& pacer) : link(mouse, pacer), session(dir.path(), link, dispatcher, desktop) {
        makeAppFolder(dir.path());
        session.setWorkersEnabled(false);
        session.runStartup();
        mouse.clearExchanges();
    }
    test::TempDir dir;
    EmulatedMouse mouse;
    DeviceLink link;
    InlineDispatcher dispatcher;
    NoDesktopSettings desktop;
    Session session;
};

// One whole download of the factory configuration. Reported: the wall time divided by
// the pauses the transfers mandate (taken from the same download with a recording
// pacer), and the number of feature reports.
void BM_ApplyFactoryConfiguration(benchmark::State& state) {
    RecordingMessageSink messages;
    ScopedMessageSink scope(messages);
    double mandatedMs = 0;
    std::size_t reports = 0;
    {
        RecordingPacer recording;
        Rig rig(recording);
        recording.clear();
        rig.session.DownloadConfiguration();
        mandatedMs = static_cast<double>(recording.total().count());
        reports = rig.mouse.exchanges().size();
    }
    Pacer pacer;
    Rig rig(pacer);
    double wallMs = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rig.session.DownloadConfiguration();
        wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["mandated_ms"] = mandatedMs;
    state.counters["wall_per_mandated"] = wallMs / static_cast<double>(runs) / mandatedMs;
    state.counters["feature_reports"] = static_cast<double>(reports);
}
BENCHMARK(BM_ApplyFactoryConfiguration)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Pass 1 and pass 2 of a layout that fills the larger macro memory: every button of the
// three programmed profiles plays a macro, five different recoil macros of 562 bytes
// (2810 of the 3064 bytes) shared among them.
void BM_EncodeLargestMacroLayout(benchmark::State& state) {
    ConstMacroTable constMacros;
    RecoilMacroTable recoil;
    for (std::size_t i = 0; i < 5; ++i) {
        Macro m = movesMacro(u"Gun", 50);
        while (m.eventCount < kMaxEvents) {
            appendEvent(m, MacroEvent{0x05, kActionPress, 0, 0, 1});
        }
        recoil.records[i] = m;
    }
    recoil.count = 5;
    DownloadTables tables;
    for (const int p : kProgrammedProfiles) {
        for (std::size_t b = 0; b < 12; ++b) {
            tables.deviceButtonCode[static_cast<std::size_t>(p)][b] = 30;
            tables.buttonCodeOfDeviceButton[static_cast<std::size_t>(p)][b] =
                50 + static_cast<std::int32_t>((b + static_cast<std::size_t>(p)) % 5);
        }
    }
    MacroLayoutInputs in;
    in.tables = &tables;
    in.macroMemoryEnd = kLargeMacroMemoryEnd;
    std::size_t blocks = 0;
    for (auto _ : state) {
        DownloadMacroSource source(constMacros, recoil, {}, 1);
        MacroLayout layout = MacroLayout::build(in, source);
        blocks = layout.blocks.size();
        benchmark::DoNotOptimize(layout);
        if (layout.stopped) {
            state.SkipWithError("the layout does not fit");
        }
    }
    state.counters["bytes"] = static_cast<double>(blocks * 8);
}
BENCHMARK(BM_EncodeLargestMacroLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
