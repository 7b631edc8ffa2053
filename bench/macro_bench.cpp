// Macro store: the names of all groups, one macro written into a full group file, and
// the line codec.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "macro/group_list.h"
#include "macro/macro.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "macro/macro_line.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using gm::formatInt;

// A macro of 180 events with a full name.
gm::Macro busyMacro(const std::u16string& name) {
    // Events are appended until eventCount reaches kMaxEvents. Key codes cycle through 26 values
    // from 0x04, the action alternates between 1 and 2, and each event has a delay of 300.
    gm::Macro m;
    gm::setMacroName(m, name);
    m.repeatCount = 1;
    while (m.eventCount < gm::kMaxEvents) {
        gm::appendEvent(m, {static_cast<std::uint8_t>(0x04 + m.eventCount % 26),
                            static_cast<std::uint8_t>(1 + m.eventCount % 2), 0, 0, 300});
    }
    return m;
}

// 12 groups of 20 macros each, with the index, in a fresh folder.
struct TwelveGroups {
    gm::test::TempDir dir;
    gm::GroupList groups;

    // For each of the kMaxGroups groups, 20 macros are written to "Group<g>.dat" and the name is
    // added to the list. The index of all names is written to the same folder last.
    TwelveGroups() {
        for (int g = 0; g < gm::kMaxGroups; ++g) {
            std::vector<gm::Macro> macros;
            for (int k = 0; k < 20; ++k) {
                macros.push_back(busyMacro(u"Group " + formatInt(g) + u" macro " + formatInt(k)));
            }
            const std::u16string name = u"Group" + formatInt(g);
            gm::writeGroup(dir.path() / gm::toPath(name + u".dat"), macros, false);
            groups.append(name);
        }
        gm::writeGroupIndex(groups, dir.path());
    }
};

void BM_LoadMacroNames(benchmark::State& state) {
    // With argument 1, the INI cache is cleared outside the timing before each call, so the group
    // files are parsed every time. With 0, every iteration after the first reads from the cache.
    const bool cold = state.range(0) != 0;
    TwelveGroups fixture;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            gm::ini::clearCache();
            state.ResumeTiming();
        }
        gm::loadMacroNames(fixture.groups, fixture.dir.path());
        // This reads the name of the 20th macro of the 12th group, the last one loaded.
        benchmark::DoNotOptimize(fixture.groups.macroNames[11][19].size());
    }
    state.SetLabel(cold ? "files parsed each time" : "files cached");
}
BENCHMARK(BM_LoadMacroNames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_WriteMacroIntoFullGroup(benchmark::State& state) {
    gm::test::TempDir dir;
    const fs::path file = dir / "group.dat";
    auto table = std::make_unique<gm::MacroTable>();
    for (int k = 0; k < 20; ++k) {
        table->records[static_cast<std::size_t>(k)] = busyMacro(u"macro " + formatInt(k));
    }
    table->count = 20;
    // The full group of 20 is written once before the loop, so each iteration writes macro 7 into
    // a file that already exists.
    gm::writeGroup(file, *table);
    std::uint16_t delay = 0;
    for (auto _ : state) {
        // The uint16_t counter wraps to 0 after 65535, and it still changes on every iteration.
        table->records[7].delayAfter[0] = ++delay;  // a real change each time
        benchmark::DoNotOptimize(gm::writeMacro(file, *table, 7));
    }
}
BENCHMARK(BM_WriteMacroIntoFullGroup)->Unit(benchmark::kMillisecond);

void BM_EncodeLine(benchmark::State& state) {
    const gm::Macro m = busyMacro(u"encode");
    for (auto _ : state) {
        benchmark::DoNotOptimize(gm::encodeMacroLine(m));
    }
}
BENCHMARK(BM_EncodeLine);

void BM_DecodeLine(benchmark::State& state) {
    // The line is encoded once, before the loop. Each iteration decodes it again into the same
    // heap-held Macro, so only the decoding is timed.
    const std::u16string line = gm::encodeMacroLine(busyMacro(u"decode"));
    auto m = std::make_unique<gm::Macro>();
    for (auto _ : state) {
        gm::decodeMacroLine(line, gm::kMacroFileVersion, 1, *m);
        benchmark::DoNotOptimize(m->eventCount);
    }
}
BENCHMARK(BM_DecodeLine);

}  // namespace

BENCHMARK_MAIN();
