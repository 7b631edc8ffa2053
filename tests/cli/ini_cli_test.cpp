/*
 * Runs the gmousectl executable as a child process and checks its ini get and put commands and its
 * exit codes. Exit code 0 means success, 1 a reported failure and 2 wrong usage. File contents are
 * checked byte for byte through readFileBytes.
 */
#include <gtest/gtest.h>

#include "platform/file_ops.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

test::ProcessResult ctl(const std::vector<std::string>& args) {
    return test::runProcess(GMOUSECTL_PATH, args);
}

// The put creates the file. The get matches section and key regardless of case, and --max 4 cuts
// "10240" to "1024". A missing key prints the --default value, and the new file opens with the
// section header ended by CRLF.
TEST(GmousectlIni, GetAndPutUseTheProgramsSemantics) {
    test::TempDir dir;
    const std::string file = (dir / "c.ini").string();
    EXPECT_EQ(ctl({"ini", "put", file, "ShareData", "FIRE_TIME", "10240"}).exitCode, 0);
    auto r = ctl({"ini", "get", file, "sharedata", "fire_time", "--max", "4"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "1024\n");
    r = ctl({"ini", "get", file, "ShareData", "NONE", "--default", "x"});
    EXPECT_EQ(r.out, "x\n");
    std::string bytes;
    ASSERT_TRUE(readFileBytes(file, bytes));
    EXPECT_EQ(bytes.substr(0, 13), "[ShareData]\r\n");
}

// A lone CR ends a line: an update keeps every other line and each line's own end.
TEST(GmousectlIni, PutKeepsTheLinesOfAFileWithLoneCRs) {
    test::TempDir dir;
    const std::string file = (dir / "t.ini").string();
    ASSERT_TRUE(writeFileAtomically(file, "[A]\nk=1\r; c\rx=2\n"));
    EXPECT_EQ(ctl({"ini", "put", file, "A", "k", "5"}).exitCode, 0);
    std::string bytes;
    ASSERT_TRUE(readFileBytes(file, bytes));
    EXPECT_EQ(bytes, "[A]\nk=5\r; c\rx=2\n");
    EXPECT_EQ(ctl({"ini", "get", file, "A", "x"}).out, "2\n");
    // The "; c" line is a comment, not a key, so the default is printed.
    EXPECT_EQ(ctl({"ini", "get", file, "A", "; c", "--default", "none"}).out, "none\n");
}

// A missing application folder is a reported failure, never a success.
TEST(GmousectlIni, AMissingApplicationFolderEndsWithOne) {
    test::TempDir dir;
    for (const char* command : {"apply", "status"}) {
        const auto r = ctl({"--app-dir", (dir / "nothing").string(), "--emulate", "--keep-desktop", command});
        EXPECT_EQ(r.exitCode, 1) << command << "\n" << r.err;
        EXPECT_NE(r.err, "") << command;
    }
}

// Usage errors (no command, unknown option or command, missing arguments, a non-numeric --max) end
// with 2. A put into a missing folder, or a value holding a newline, ends with 1.
TEST(GmousectlIni, WrongUsageAndFailures) {
    test::TempDir dir;
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{}, 2},
        {{"--no-such-option", "ini", "get"}, 2},
        {{"frobnicate"}, 2},
        {{"ini", "get", "f"}, 2},
        {{"ini", "get", "f", "S", "K", "--max", "lots"}, 2},
        {{"ini", "put", "f", "S", "K"}, 2},
        {{"ini", "put", (dir / "missing/c.ini").string(), "S", "K", "V"}, 1},
        {{"ini", "put", (dir / "c.ini").string(), "S", "K", "a\nb"}, 1},
        {{"--help"}, 0},
        {{"--version"}, 0},
    };
    for (const auto& c : cases) {
        const auto r = ctl(c.args);
        // The first argument, or "(none)", plus stderr identify a failing case.
        EXPECT_EQ(r.exitCode, c.exitCode) << (c.args.empty() ? "(none)" : c.args[0]) << "\n" << r.err;
    }
}

}  // namespace
}  // namespace gm
