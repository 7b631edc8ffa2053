// INI layer: cached reads and batched writes.
#include <benchmark/benchmark.h>

#include <fstream>

#include "platform/ini.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace {

using gm::formatInt;
namespace ini = gm::ini;

// For example, 42 gives "KEY_42", the same spelling the fixture writes.
std::u16string keyName(int i) { return u"KEY_" + formatInt(i); }

// 1000 reads of different keys from a 300-key file (10 sections of 30 keys).
void BM_ReadThousandKeys(benchmark::State& state) {
    // The file has 10 sections of 30 keys. Key k sits in section k / 30, so KEY_137 is in
    // Section4.
    gm::test::TempDir dir;
    const auto file = dir / "big.ini";
    {
        std::ofstream out(file, std::ios::binary);
        for (int s = 0; s < 10; ++s) {
            out << "[Section" << s << "]\r\n";
            for (int k = 0; k < 30; ++k) out << "KEY_" << s * 30 + k << "=" << k << "\r\n";
        }
    }
    std::uint64_t parses = 0;
    for (auto _ : state) {
        // The cache is cleared outside the timing, so each iteration starts cold. The "parses"
        // counter then shows how many parses its 1000 reads caused.
        state.PauseTiming();
        ini::clearCache();
        ini::resetStats();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            // 7 and 300 share no factor, so the first 300 reads touch each key once before any key
            // repeats. For example, i = 43 gives 301 % 300 = 1.
            const int k = (i * 7) % 300;
            benchmark::DoNotOptimize(
                ini::readNumber(file, u"Section" + formatInt(k / 30), keyName(k), 9));
        }
        parses = ini::stats().parses;
    }
    state.counters["parses"] = static_cast<double>(parses);
}
BENCHMARK(BM_ReadThousandKeys)->Unit(benchmark::kMicrosecond);

// 130 writes of one profile's keys: one batch, or one replacement per key.
void writeProfileKeys(const std::filesystem::path& file, int value) {
    // Keys 0 to 36 go to Config0 and the other 93 go to ShareData. The call with value 0 before
    // the loop creates all 130 keys.
    for (int k = 0; k < 130; ++k) {
        ini::writeNumber(file, k < 37 ? u"Config0" : u"ShareData", keyName(k), value);
    }
}

void BM_WriteProfile(benchmark::State& state) {
    const bool batched = state.range(0) != 0;
    gm::test::TempDir dir;
    const auto file = dir / "config.ini";
    writeProfileKeys(file, 0);
    int value = 1;
    std::uint64_t replacements = 0;
    for (auto _ : state) {
        ini::resetStats();
        // The batch's scope covers exactly the 130 writes. The "replacements" counter compares
        // this case with the unbatched one.
        if (batched) {
            ini::Batch batch(file);
            writeProfileKeys(file, value);
        } else {
            writeProfileKeys(file, value);
        }
        // The value changes in each iteration, so no write finds its value already stored.
        ++value;
        replacements = ini::stats().replacements;
    }
    state.counters["replacements"] = static_cast<double>(replacements);
}
BENCHMARK(BM_WriteProfile)->Arg(1)->Arg(0)->ArgName("batched")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
