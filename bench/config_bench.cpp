// Configuration file: the start-up reads and the four profile writes of a download.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "config/config_file.h"
#include "config/config_record.h"
#include "config/product_definition.h"
#include "config/profiles.h"
#include "config/ui_language.h"
#include "platform/file_ops.h"
#include "platform/ini.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace ini = gm::ini;

// An application folder holding the test fixture as its configuration file.
struct ConfigFolder {
    ConfigFolder() {
        folder = gm::configFolderOf(dir.path());
        fs::create_directories(folder);
        gm::copyFile(fs::path(GMOUSE_SOURCE_DIR) / "tests/data/config/config.ini",
                     gm::configFileIn(folder));
    }
    gm::test::TempDir dir;
    fs::path folder;
};

// The start-up reads as the window runs them: the product definition, "CurConfig", the
// language and ReadProfile 0..3. Cold: the file is parsed as at a real start.
void startupReads(benchmark::State& state, bool cold) {
    ConfigFolder config;
    const fs::path file = gm::configFileIn(config.folder);
    std::uint64_t parses = 0;
    for (auto _ : state) {
        if (cold) {
            ini::clearCache();
        }
        ini::resetStats();
        gm::ProductDefinition product;
        gm::ConfigRecord record;
        gm::LoadProductDefinition(product, file);
        std::int32_t current = gm::ReadCurrentProfile(file);
        std::int32_t language = gm::ReadLanguage(file);
        for (std::int32_t p = 0; p < gm::kProfileCount; ++p) {
            gm::ReadProfile(record, config.folder, p, false);
        }
        benchmark::DoNotOptimize(current);
        benchmark::DoNotOptimize(language);
        benchmark::DoNotOptimize(record);
        parses = ini::stats().parses;
    }
    state.counters["parses"] = static_cast<double>(parses);
}

void BM_StartupReads(benchmark::State& state) {
    startupReads(state, true);
}
BENCHMARK(BM_StartupReads)->Unit(benchmark::kMicrosecond);

void BM_StartupReadsCached(benchmark::State& state) {
    startupReads(state, false);
}
BENCHMARK(BM_StartupReadsCached)->Unit(benchmark::kMicrosecond);

// WriteProfile for profiles 0..3, as the download ends. Argument 0: only a shared field
// changed since the last save (the later writes find nothing to store); 1: every profile
// changed, so each write replaces the file.
void BM_WriteProfileTimesFour(benchmark::State& state) {
    const bool everyProfile = state.range(0) != 0;
    ConfigFolder config;
    const fs::path file = gm::configFileIn(config.folder);
    gm::ConfigRecord record;
    for (std::int32_t p = 0; p < gm::kProfileCount; ++p) {
        gm::ReadProfile(record, config.folder, p, false);
    }
    std::uint64_t replacements = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        record.fireTime = 100 + round % 2;
        if (everyProfile) {
            for (auto& profile : record.ledReactEnable) {
                profile[8] = round % 2;
            }
        }
        ini::resetStats();
        for (std::int32_t p = 0; p < gm::kProfileCount; ++p) {
            gm::WriteProfile(record, file, p);
        }
        replacements = ini::stats().replacements;
    }
    state.counters["replacements"] = static_cast<double>(replacements);
}
BENCHMARK(BM_WriteProfileTimesFour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
