/*
 * Runs the gmousectl program against temporary application folders and checks its config commands.
 * Export and import must copy the file byte for byte, and reset must apply the factory file.
 * Failures must report fixed messages with exit code 1, while wrong usage exits with 2. A broken
 * factory file must leave config.ini unchanged.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "config/config_file.h"
#include "config_fixture.h"
#include "platform/ini.h"
#include "support/run_process.h"

namespace gm {
namespace {

using test::AppFolder;

// Prepends "--app-dir" and the folder so each call works on that test's folder only; args is taken
// by value, so the caller's list is not altered.
test::ProcessResult ctl(const AppFolder& app, std::vector<std::string> args) {
    args.insert(args.begin(), {"--app-dir", app.app().string()});
    return test::runProcess(GMOUSECTL_PATH, args);
}

TEST(GmousectlConfig, ExportAndImportCopyTheConfigurationFile) {
    AppFolder app;
    app.installConfig();
    const std::string copy = (app / "copy.ini").string();
    auto r = ctl(app, {"export", copy});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::readAll(copy), test::readAll(app.configFile()));

    AppFolder other;
    other.installFactory();
    // Import runs in the first folder with the second folder's factory file as its source, and
    // afterwards config.ini must match that file exactly.
    r = ctl(app, {"import", other.factoryFile().string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(test::readAll(app.configFile()), test::readAll(other.factoryFile()));
}

TEST(GmousectlConfig, ResetWritesTheFactoryProfiles) {
    AppFolder app;
    app.installConfig();
    app.installFactory();
    const auto r = ctl(app, {"reset"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // After reset both values must read as the factory file sets them; the fifth argument bounds
    // the read.
    EXPECT_EQ(ini::readString(app.configFile(), u"Config2", u"K8", u"", 5), u"14");
    EXPECT_EQ(ini::readString(app.configFile(), u"ShareData", u"FIRE_TIME", u"", 5), u"50");
}

TEST(GmousectlConfig, ReportedFailuresAndWrongUsage) {
    AppFolder app;
    app.installConfig();
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } cases[] = {
        // The test configuration's interface is Chinese.
        {{"export", (app / "no/such/folder.ini").string()}, 1, "gmousectl: 错误!\n"},
        {{"import", (app / "missing.ini").string()}, 1, "gmousectl: 错误!\n"},
        {{"reset"}, 1, "gmousectl: Error：ConfigReset.ini文件不存在!\n"},
    };
    for (const auto& c : cases) {
        const auto r = ctl(app, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
    }
    // Missing, extra or empty arguments count as usage errors and must exit with 2 rather than 1.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export"}, {"import"}, {"export", "a", "b"}, {"reset", "x"},
          {"import", ""}}) {
        EXPECT_EQ(ctl(app, args).exitCode, 2) << args[0];
    }
}

TEST(GmousectlConfig, WithoutAConfigurationFileExportFails) {
    AppFolder app;
    const auto r = ctl(app, {"export", (app / "out.ini").string()});
    EXPECT_EQ(r.exitCode, 1);
    // Without the file the interface language reads as Chinese, as in the window.
    EXPECT_EQ(r.err, "gmousectl: 错误!\n");
}

// A broken factory file stops reset with exit 1; config.ini keeps every value.
TEST(GmousectlConfig, ResetWithABrokenFactoryFileChangesNothing) {
    AppFolder app;
    app.installConfig();
    const std::string before = test::readAll(app.configFile());
    // Each round first removes the previous kind, passing an error code so the first round's
    // missing file does not throw. It then puts a directory, a FIFO or a symlink to /dev/zero
    // where the factory file belongs.
    for (const char* kind : {"folder", "fifo", "zero"}) {
        std::error_code ec;
        std::filesystem::remove(app.factoryFile(), ec);
        if (std::string(kind) == "folder") std::filesystem::create_directory(app.factoryFile());
        if (std::string(kind) == "fifo") ::mkfifo(app.factoryFile().c_str(), 0644);
        if (std::string(kind) == "zero") std::filesystem::create_symlink("/dev/zero", app.factoryFile());
        const auto r = ctl(app, {"reset"});
        EXPECT_EQ(r.exitCode, 1) << kind;
        // The symlink is followed, so all three kinds get the same not-a-regular-file message, and
        // the next assertion confirms config.ini kept its bytes.
        EXPECT_EQ(r.err, "gmousectl: 无法读取文件 " + app.factoryFile().string() + "：它不是普通文件。\n") << kind;
        EXPECT_EQ(test::readAll(app.configFile()), before) << kind;
    }
}

}  // namespace
}  // namespace gm
