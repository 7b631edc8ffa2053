/*
 * Runs the gmousectl program against a temporary app folder and checks its macro commands by exit
 * code, standard output and standard error. SetUp builds an English skin with two groups, A plain
 * and Locked protected, plus an index naming them. Each test then calls ctl, which points the
 * program at that folder, and reads or writes files under out. The cases cover list, export with
 * and without --protected, import and its refusals, the empty file of a new group, and argument
 * errors. Argument errors exit with 2; failures during the work exit with 1.
 */
#include <gtest/gtest.h>

#include "macro/macro_file.h"
#include "macro_fixtures.h"
#include "platform/ini.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

class GmousectlMacro : public testing::Test {
protected:
    void SetUp() override {
        macroFolder = dir / "skins" / "INI_EN" / "macro";
        fs::create_directories(macroFolder);
        fs::create_directories(dir / "out");
        // VER_SEL=1 picks the English interface, so the program looks in INI_EN; the first test
        // removes this file to switch to Chinese.
        test::writeText(dir / "skins" / "config" / "config.ini", "[Init]\r\nVER_SEL=1\r\n");
        std::vector<Macro> a{test::namedMacro(u"Fire"), test::namedMacro(u"Burst")};
        std::vector<Macro> locked{test::namedMacro(u"Secret")};
        ASSERT_EQ(writeGroup(macroFolder / "A.dat", a, false), ini::Status::Ok);
        ASSERT_EQ(writeGroup(macroFolder / "Locked.dat", locked, true), ini::Status::Ok);
        // Index keys count from 0, while macro list numbers the groups from 1.
        test::writeText(macroFolder / "macroGrp.ini",
                        "[MACRO_GROUP_NUM]\r\nmacGrpNum=2\r\n[MACRO_GROUP_NAME]\r\n0=A\r\n1=Locked\r\n");
    }

    test::ProcessResult ctl(std::vector<std::string> args) {
        // Every run gets --app-dir first, so the program works on this test's folder.
        args.insert(args.begin(), {"--app-dir", dir.path().string()});
        return test::runProcess(GMOUSECTL_PATH, args);
    }

    std::string out(const std::string& name) { return (dir / "out" / name).string(); }

    test::TempDir dir;
    fs::path macroFolder;
};

TEST_F(GmousectlMacro, ListShowsGroupsMacrosAndProtection) {
    const auto r = ctl({"macro", "list"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Each group line is its number and name, with [protected] after a marked group, then its
    // macros indented by two spaces and numbered from 1.
    EXPECT_EQ(r.out, "1 A\n  1 Fire\n  2 Burst\n2 Locked [protected]\n  1 Secret\n");
    EXPECT_EQ(r.err, "");

    // Without "VER_SEL" the interface is Chinese, whose folder has no index here.
    fs::remove(dir / "skins" / "config" / "config.ini");
    const auto cn = ctl({"macro", "list"});
    EXPECT_EQ(cn.exitCode, 1);
    EXPECT_EQ(cn.out, "");
    EXPECT_EQ(cn.err, "gmousectl: 找不到文件。\n");
}

TEST_F(GmousectlMacro, ExportAndImport) {
    auto r = ctl({"macro", "export", "A", out("B.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A plain export writes no MacMd5 marker, so the read falls back to the empty default.
    EXPECT_EQ(ini::readString(out("B.dat"), u"Init", u"MacMd5", u"", 20), u"");
    // Groups count from 1, as macro list shows them: 2 is Locked.
    r = ctl({"macro", "export", "2", out("C.dat"), "--protected"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ini::readString(out("C.dat"), u"Init", u"MacMd5", u"", 20), u"MacMd5");
    EXPECT_EQ(ini::readNumber(out("C.dat"), u"Macros", u"macroNum", 2), 1);

    r = ctl({"macro", "import", out("B.dat")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Import adds the group after the two present ones and prints its number, 3, and the name
    // taken from the file name without .dat.
    EXPECT_EQ(r.out, "3 B\n");
    EXPECT_TRUE(fs::exists(macroFolder / "B.dat"));
    r = ctl({"macro", "list"});
    EXPECT_NE(r.out.find("3 B\n  1 Fire\n  2 Burst\n"), std::string::npos) << r.out;

    r = ctl({"macro", "import", out("B.dat")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "gmousectl: Double name!\n");
    // The same content under an upper-case extension is refused with a different message than the
    // repeated name.
    fs::copy_file(out("B.dat"), out("D.DAT"));
    r = ctl({"macro", "import", out("D.DAT")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "gmousectl: Error!\n");
    r = ctl({"macro", "import", out("none.dat")});
    EXPECT_EQ(r.exitCode, 1);
}

// A new group starts as an empty file: it is exported and imported as a group without
// macros.
TEST_F(GmousectlMacro, ANewEmptyGroupGoesOutAndComesBack) {
    test::writeText(macroFolder / "Fresh.dat", "");
    test::writeText(macroFolder / "macroGrp.ini",
                    "[MACRO_GROUP_NUM]\r\nmacGrpNum=3\r\n[MACRO_GROUP_NAME]\r\n0=A\r\n1=Locked\r\n2=Fresh\r\n");
    auto r = ctl({"macro", "export", "Fresh", out("Fresh2.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(out("Fresh2.dat")));
    r = ctl({"macro", "import", out("Fresh2.dat")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "4 Fresh2\n");
}

TEST_F(GmousectlMacro, WrongUsageAndReportedFailures) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"macro", "list", "extra"}, 2},
        {{"macro", "export", "A"}, 2},
        {{"macro", "export", "Nope", "x.dat"}, 2},
        {{"macro", "export", "9", "x.dat"}, 2},
        {{"macro", "import"}, 2},
        {{"macro", "import", "a", "b"}, 2},
        {{"macro", "export", "A", (dir / "no-folder" / "x.dat").string()}, 1},
    };
    for (const auto& c : cases) {
        const auto r = ctl(c.args);
        // The last argument and the error text identify which case failed.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << "\n" << r.err;
    }

    // With an index of zero groups A can no longer be found, and this is reported as a failure
    // with 1, not as a usage error with 2 as for Nope above.
    test::writeText(macroFolder / "macroGrp.ini", "[MACRO_GROUP_NUM]\r\nmacGrpNum=0\r\n");
    const auto r = ctl({"macro", "export", "A", out("x.dat")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "gmousectl: Error!\n");
}

}  // namespace
}  // namespace gm
