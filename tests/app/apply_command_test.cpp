#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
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
    // The configuration's interface is English.
    EXPECT_EQ(result.err, "gmousectl: Too many macros to store: assign macros to fewer buttons!\n");
    EXPECT_EQ(traceLines().size(), 2u);  // the two status reads
    std::string after;
    readFileBytes(configFile(), after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(memory() == std::string(65536, '\0'));
}

// A configuration file that cannot be read would program zeros: nothing is sent, no file
// is created or changed, and the run ends with 1 after a message naming the file.
TEST_F(ApplyCommandTest, AConfigurationFileThatCannotBeReadStopsEverything) {
    bringUp();
    const std::string name = configFile().string();
    const struct {
        const char* kind;
        std::function<void()> make;
        std::string message;
    } cases[] = {
        // A file whose language cannot be read gives a Chinese interface, as in the window.
        {"missing", [] {}, "Error：Config.ini文件不存在!"},
        {"folder", [&] { std::filesystem::create_directory(configFile()); },
         "无法读取文件 " + name + "：它不是普通文件。"},
        {"fifo", [&] { ::mkfifo(configFile().c_str(), 0644); },
         "无法读取文件 " + name + "：它不是普通文件。"},
        {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", configFile()); },
         "无法读取文件 " + name + "：它不是普通文件。"},
        {"mode 000", [&] {
             copyFile(std::filesystem::path(GMOUSE_TEST_DATA_DIR) / "download" / "config.ini", configFile());
             ::chmod(configFile().c_str(), 0000);
         },
         "无法读取文件 " + name + "：无法读取其内容。"},
        {"undecodable", [&] {
             std::ofstream(configFile(), std::ios::binary) << "\xEF\xBB\xBF[Init]\r\nCurConfig=\xFF\r\n";
         },
         "无法读取文件 " + name + "：其文本无法解码。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::error_code ec;
        std::filesystem::remove(configFile(), ec);
        std::filesystem::remove(traceFile(), ec);
        c.make();
        const bool regular = std::filesystem::is_regular_file(std::filesystem::symlink_status(configFile()));
        std::string before;
        ::chmod(configFile().c_str(), 0644);
        readFileBytes(configFile(), before);
        if (std::string(c.kind) == "mode 000") ::chmod(configFile().c_str(), 0000);

        const auto result = apply({});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        for (const auto& line : traceLines()) {
            EXPECT_EQ(line.substr(0, 4), "GET ");  // only the start-up's status read
        }
        EXPECT_TRUE(memory() == std::string(65536, '\0'));
        EXPECT_EQ(std::filesystem::is_regular_file(std::filesystem::symlink_status(configFile())), regular);
        ::chmod(configFile().c_str(), 0644);
        std::string after;
        readFileBytes(configFile(), after);
        EXPECT_EQ(after, before);
    }
}

// Everything is sent, but a configuration file that cannot be saved ends the run with 1
// and a message naming it.
TEST_F(ApplyCommandTest, AFailedSaveIsReported) {
    bringUp();
    // A key the download writes anew (a file that already holds every value is not
    // written at all).
    ini::writeString(configFile(), u"ShareData", u"LED_CYC_TIME", u"99");
    ::chmod(configFile().c_str(), 0444);
    const auto result = apply({});
    ::chmod(configFile().c_str(), 0644);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "gmousectl: Can't save the file " + configFile().string() +
                              ": the file or its folder cannot be written.\n");
    EXPECT_EQ(traceLines().back(), "SET 07 18 00 00 00 00 00 00");
}

// The mouse pulled out at report k of the download, for k across the whole download: the
// run ends at once with 1, and the configuration file keeps its old content.
TEST_F(ApplyCommandTest, TheMousePulledAtAnyReportEndsTheRunAndKeepsTheFile) {
    bringUp();
    std::string before;
    readFileBytes(configFile(), before);
    auto timed = [&](std::vector<std::string> options) {
        std::error_code ec;
        std::filesystem::remove(traceFile(), ec);
        const auto start = std::chrono::steady_clock::now();
        auto result = apply(std::move(options));
        return std::make_pair(result, std::chrono::steady_clock::now() - start);
    };
    const auto [full, fullTime] = timed({});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    const std::size_t reports = traceLines().size();
    ASSERT_GT(reports, 900u);
    // A key that is never read, and that a complete download writes again.
    ini::writeString(configFile(), u"ShareData", u"LED_CYC_TIME", u"99");
    readFileBytes(configFile(), before);

    std::vector<std::size_t> points = {1, 2, 3, 4, reports - 2, reports - 1};
    for (std::size_t k = 17; k < reports - 2; k += reports / 12) {
        points.push_back(k);
    }
    for (const std::size_t k : points) {
        SCOPED_TRACE(k);
        const auto [result, time] = timed({"--emu-unplug-after", std::to_string(k)});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        // Reports 2 (the status read), 3 and 4 (the first block's staging and commit):
        // nothing is in the mouse yet, and the user is not told that it holds a part.
        const char* said = k <= 3 ? "the mouse went away before the download; nothing was written"
                                  : "the mouse went away during the download; it holds part";
        EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
        // The download stops at the first report that fails: never slower than a
        // complete one, and never a second more.
        EXPECT_LT(time, fullTime + std::chrono::seconds(1));
        std::string after;
        readFileBytes(configFile(), after);
        EXPECT_EQ(after, before);
        EXPECT_LE(traceLines().size(), k + 1);
    }
    const auto [last, lastTime] = timed({"--emu-unplug-after", std::to_string(reports)});
    EXPECT_EQ(last.exitCode, 0) << last.err;
    EXPECT_NE(configValue("ShareData", "LED_CYC_TIME"), "99");
}

TEST_F(ApplyCommandTest, WithoutTheMouseThePlugInMessageAndExitThree) {
    bringUp();
    // No real mouse with these identifiers is attached.
    const auto result = test::runProcess(
        GMOUSECTL_PATH, {"--app-dir", dir.path().string(), "--device", "1234:5678", "--keep-desktop", "apply"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, "gmousectl: Please plug-in【Test Mouse】USB Mouse\n");
}

TEST_F(ApplyCommandTest, ArgumentsAreAUsageError) {
    bringUp();
    const auto result = test::runProcess(
        GMOUSECTL_PATH, {"--app-dir", dir.path().string(), "--emulate", "apply", "now"});
    EXPECT_EQ(result.exitCode, 2);
}

}  // namespace
}  // namespace gm
