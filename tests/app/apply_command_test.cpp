#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "session_fixture.h"
#include "support/run_process.h"

namespace gm {
namespace {

// gmousectl apply against the emulated mouse: the contract by which the download is
// checked from outside.
class ApplyCommandTest : public test::SessionFixture {
protected:
    test::ProcessResult apply(std::vector<std::string> options) {
        std::vector<std::string> args = {"--app-dir", dir.path().string(), "--emulate", "--keep-desktop",
                                         "--emu-memory-out", memoryFile().string(), "--trace",
                                         traceFile().string()};
        args.insert(args.end(), options.begin(), options.end());
        args.emplace_back("apply");
        return test::runProcess(GMOUSECTL_PATH, args);
    }
    std::filesystem::path memoryFile() const { return dir.path() / "memory.bin"; }
    std::filesystem::path traceFile() const { return dir.path() / "trace.txt"; }

    std::vector<std::string> traceLines() const {
        std::string text;
        readFileBytes(traceFile(), text);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    std::string memory() const {
        std::string bytes;
        readFileBytes(memoryFile(), bytes);
        return bytes;
    }
};

TEST_F(ApplyCommandTest, WritesTheWholeConfigurationIntoTheEmulatedMouse) {
    bringUp();
    const auto result = apply({"--emu-status7", "0x05"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const std::string mem = memory();
    ASSERT_EQ(mem.size(), 65536u);
    EXPECT_EQ(static_cast<unsigned char>(mem[0x01]), 3);
    EXPECT_EQ(static_cast<unsigned char>(mem[0x3A]), 64 + 16 + 5);
    EXPECT_EQ(static_cast<unsigned char>(mem[0x43]), 0xFD);
    // Profile 2, device button 3 (volume up): an entry without a macro.
    EXPECT_EQ(static_cast<unsigned char>(mem[0xA0 + 10 * (2 * 14 + 2) + 2]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(mem[0xA0 + 10 * (2 * 14 + 2) + 3]), 0xE9);

    const auto lines = traceLines();
    ASSERT_GT(lines.size(), 900u);
    EXPECT_EQ(lines[0].substr(0, 4), "GET ");  // the start-up status read
    EXPECT_EQ(lines[1].substr(0, 4), "GET ");  // the download's
    EXPECT_EQ(lines[2], "SET 07 18 03 00 01 00 03 00");
    EXPECT_EQ(lines[lines.size() - 2], "SET 07 18 10 00 00 00 00 00");
    EXPECT_EQ(lines.back(), "SET 07 18 00 00 00 00 00 00");

    EXPECT_EQ(configValue("Init", "CurConfig"), "0");
    EXPECT_EQ(configValue("Config3", "K3"), "256");
    EXPECT_EQ(configValue("ShareData", "CYC_7COL_EN"), "127");
}

TEST_F(ApplyCommandTest, AFullMacroMemoryStopsWithExitOneAndNothingSent) {
    Macro big;
    big.repeatCount = 1;
    for (int i = 0; i < 180; ++i) {
        appendEvent(big, test::event(0x04, static_cast<std::uint8_t>(i % 2 + 1), 1));
    }
    groupMacros = {big, big, big};
    bringUp();
    // Profile 0 plays three macros of 368 bytes: more than the 1016 bytes of the smaller
    // macro memory.
    ini::writeString(configFile(), u"Config0", u"K1", u"256");
    ini::writeString(configFile(), u"Config0", u"K2", u"257");
    ini::writeString(configFile(), u"Config0", u"K3", u"258");
    std::string before;
    readFileBytes(configFile(), before);

    const auto result = apply({"--emu-status6", "0"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "宏存储过多，请减少宏定义按键个数！\n");
    EXPECT_EQ(traceLines().size(), 2u);  // the two status reads
    std::string after;
    readFileBytes(configFile(), after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(memory() == std::string(65536, '\0'));
}

TEST_F(ApplyCommandTest, WithoutTheMouseThePlugInMessageAndExitThree) {
    bringUp();
    // No real mouse with these identifiers is attached.
    const auto result = test::runProcess(
        GMOUSECTL_PATH, {"--app-dir", dir.path().string(), "--device", "1234:5678", "--keep-desktop", "apply"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, "Please plug-in【Test Mouse】USB Mouse\n");
}

TEST_F(ApplyCommandTest, ArgumentsAreAUsageError) {
    bringUp();
    const auto result = test::runProcess(
        GMOUSECTL_PATH, {"--app-dir", dir.path().string(), "--emulate", "apply", "now"});
    EXPECT_EQ(result.exitCode, 2);
}

}  // namespace
}  // namespace gm
