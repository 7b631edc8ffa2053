/*
 * Runs the gmousectl program as a child process against a temporary application folder and checks
 * its output, its exit codes and the files it leaves. Most runs use --emulate, so the commands
 * reach the emulated mouse and can be traced to a file or carried from run to run through a memory
 * image. The no-mouse case instead asks for identifiers that no device has. As the cases assert,
 * exit code 0 means success, 2 wrong usage, 1 an unusable file and 3 no mouse.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_ops.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

// Starts the program at GMOUSECTL_PATH with the given arguments and returns its exit code and
// captured output.
test::ProcessResult ctl(const std::vector<std::string>& args) {
    return test::runProcess(GMOUSECTL_PATH, args);
}

// Splits on newlines; a trailing newline adds no empty last line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// Keeps only the last n lines, so the checks see the newest trace entries even though runs append
// to the file; a file with fewer lines is returned whole.
std::vector<std::string> lastLines(const std::filesystem::path& file, std::size_t n) {
    std::string bytes;
    EXPECT_TRUE(readFileBytes(file, bytes));
    std::vector<std::string> all = lines(bytes);
    if (all.size() > n) {
        all.erase(all.begin(), all.end() - static_cast<long>(n));
    }
    return all;
}

// An application folder whose configuration names the product and the language.
class GmousectlDevice : public ::testing::Test {
protected:
    // VER_SEL picks the language, 1 for English and 0 for Chinese as the no-mouse test shows, and
    // the two product names fill the plug-in message.
    void writeConfig(const char* language) {
        std::filesystem::create_directories(dir.path() / "skins" / "config");
        const std::string text = std::string("[Init]\r\nVER_SEL=") + language +
                                 "\r\n[PRODUCTNAME]\r\nPRODUCTNAME_CN=测试鼠标\r\nPRODUCTNAME_EN=Test Mouse\r\n";
        ASSERT_TRUE(writeFileAtomically(dir.path() / "skins" / "config" / "config.ini", text));
        // The other files the start-up reads, empty: a missing one is a reported failure.
        ASSERT_TRUE(writeFileAtomically(dir.path() / "skins" / "config" / "constMacro.dat",
                                        "[Macros]\r\nmacroNum=0\r\n"));
        for (const char* folder : {"INI_CN", "INI_EN"}) {
            std::filesystem::create_directories(dir.path() / "skins" / folder / "macro");
            ASSERT_TRUE(writeFileAtomically(dir.path() / "skins" / folder / "macro" / "macroGrp.ini",
                                            "[MACRO_GROUP_NUM]\r\nmacGrpNum=0\r\n"));
        }
    }
    // Puts --app-dir first so that every run reads the configuration written here.
    std::vector<std::string> with(std::vector<std::string> args) {
        args.insert(args.begin(), {"--app-dir", dir.path().string()});
        return args;
    }

    test::TempDir dir;
};

TEST_F(GmousectlDevice, WriteTracesItsReportsAndLeavesTheMemoryImage) {
    writeConfig("1");
    const auto trace = dir / "trace.txt";
    const auto memory = dir / "memory.bin";
    const auto r = ctl(with({"--emulate", "--trace", trace.string(), "--emu-memory-out", memory.string(),
                             "write", "0x0001", "0x5c"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Writing 0x5c at address 1 ends in three traced reports: a stage (03) with index 0, address
    // 01 00 low byte first and value 5c, then a commit (09), then an idle (00).
    EXPECT_EQ(lastLines(trace, 3), (std::vector<std::string>{
                                       "SET 07 18 03 00 01 00 5c 00",
                                       "SET 07 18 09 00 01 00 00 00",
                                       "SET 07 18 00 00 01 00 00 00",
                                   }));
    std::string image;
    ASSERT_TRUE(readFileBytes(memory, image));
    // The memory image holds every address from 0 to 0xffff.
    ASSERT_EQ(image.size(), 65536u);
    EXPECT_EQ(image[1], '\x5c');

    // The trace is appended to; the image is read back by the next run.
    const auto again = ctl(with({"--emulate", "--emu-feature-length", "16", "--trace", trace.string(),
                                 "--emu-memory-in", memory.string(), "read", "0", "3"}));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // The image saved by the first run supplies 0x5c at address 1.
    EXPECT_EQ(again.out, "0000: 00 5c 00\n");
    const auto tail = lastLines(trace, 1);
    // With --emu-feature-length 16, every traced report is 16 bytes long, and the run ends on an
    // idle set.
    EXPECT_EQ(tail[0], "SET 07 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    std::string traceText;
    ASSERT_TRUE(readFileBytes(trace, traceText));
    // The status read that returned the value carries 0x5c in byte 1 and the default 0x02 in byte
    // 6.
    EXPECT_NE(traceText.find("GET 07 5c 00 00 00 00 02 00 00 00 00 00 00 00 00 00\n"), std::string::npos);
}

TEST_F(GmousectlDevice, StatusAndReadsToTheEndOfMemory) {
    writeConfig("1");
    auto r = ctl(with({"--emulate", "--emu-status6", "0x0e", "--emu-status7", "5", "status"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_GE(out.size(), 2u);
    // The status options set bytes 6 and 7 directly; 0x0e holds 3 in bits 2-3, which is printed
    // counted from 1.
    EXPECT_EQ(out[0], "07 00 00 00 00 00 0e 05");
    EXPECT_EQ(out[1], "profile: 4");  // counted from 1

    // Up to the last address, 16 bytes a line.
    r = ctl(with({"--emulate", "read", "0xffe8", "24"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 0xffe8 plus 24 ends exactly after 0xffff, so the second line holds the last 8 bytes.
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{
                                "ffe8: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
                                "fff8: 00 00 00 00 00 00 00 00",
                            }));
}

TEST_F(GmousectlDevice, NoMouseShowsThePlugInMessageOfTheLanguage) {
    const struct {
        const char* language;
        const char* message;
    } cases[] = {
        {"1", "Please plug-in【Test Mouse】USB Mouse"},
        {"0", "请插入【测试鼠标】USB鼠标"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        writeConfig(c.language);
        // Identifiers that no device here has, so that this holds beside a real mouse too.
        for (const char* command : {"status", "read"}) {
            // The read command needs an address and a count, here 0 and 1.
            std::vector<std::string> args = {"--device", "1209:fffe", command};
            if (std::string(command) == "read") {
                args.insert(args.end(), {"0", "1"});
            }
            const auto r = ctl(with(args));
            // Both commands fail with exit code 3, with the message in the configured language on
            // stderr and nothing on stdout.
            EXPECT_EQ(r.exitCode, 3) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty());
        }
    }
    // The emulated mouse takes the identifiers it is asked for.
    EXPECT_EQ(ctl(with({"--emulate", "--device", "1209:fffe", "status"})).exitCode, 0);
}

TEST_F(GmousectlDevice, WrongUsageAndUnusableFiles) {
    writeConfig("1");
    // Address 0 followed by 257 values of 1.
    std::vector<std::string> blockOf257 = {"--emulate", "write", "0"};
    blockOf257.insert(blockOf257.end(), 257, "1");
    // Usage errors exit with 2: a surplus argument, missing arguments, address 0x10000, a read or
    // write running past 0xffff, a zero count, a non-number, a write without values, the value 256
    // and a 257-value block. Files that cannot be read or created exit with 1.
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"--emulate", "status", "extra"}, 2},
        {{"--emulate", "read"}, 2},
        {{"--emulate", "read", "0x10000", "1"}, 2},
        {{"--emulate", "read", "0xffff", "2"}, 2},
        {{"--emulate", "read", "0", "0"}, 2},
        {{"--emulate", "read", "zero", "1"}, 2},
        {{"--emulate", "write", "0"}, 2},
        {{"--emulate", "write", "0", "256"}, 2},
        {{"--emulate", "write", "0xffff", "1", "2"}, 2},
        {blockOf257, 2},
        {{"--emulate", "--emu-memory-in", (dir / "missing.bin").string(), "status"}, 1},
        {{"--emulate", "--trace", (dir / "no/such/trace.txt").string(), "status"}, 1},
        {{"--emulate", "--emu-memory-out", (dir / "no/such/m.bin").string(), "status"}, 1},
    };
    for (const auto& c : cases) {
        const auto r = ctl(with(c.args));
        // Printing the last argument identifies the failing case in the message.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << "\n" << r.err;
        // Every failure also writes an explanation to stderr.
        EXPECT_FALSE(r.err.empty());
    }
}

}  // namespace
}  // namespace gm
