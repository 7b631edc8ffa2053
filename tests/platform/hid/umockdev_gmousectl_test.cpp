// gmousectl on the real backend, with the fake kernel node in place of the mouse: the
// same reports as on the emulated path, the refused node, other identifiers, and the
// mouse pulled out while the program talks to it.
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/session_fixture.h"
#include "platform/file_ops.h"
#include "support/run_process.h"
#include "umockdev_mouse.h"

namespace gm {
namespace {

using test::FakeNodeOptions;
using test::UmockdevMouse;

constexpr auto kRunLimit = std::chrono::seconds(30);

struct CtlRun {
    test::ProcessResult result;
    std::chrono::milliseconds took{0};
    bool timedOut = false;
};

// Runs gmousectl with a time limit, optionally as an unprivileged user (uid and gid
// 65534): a run that hangs is killed and reported.
CtlRun runGmousectl(const std::vector<std::string>& args, bool unprivileged = false) {
    CtlRun run;
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        return run;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        if (unprivileged && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(126);
            }
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(GMOUSECTL_PATH));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(GMOUSECTL_PATH, argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* into[2] = {&run.result.out, &run.result.err};
    int open = 2;
    while (open > 0) {
        const auto left = kRunLimit - (std::chrono::steady_clock::now() - start);
        const int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
        if (wait <= 0 || ::poll(fds, 2, wait) == 0) {
            run.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& p : fds) {
        if (p.fd >= 0) ::close(p.fd);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    run.result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string fileText(const std::filesystem::path& file) {
    std::string bytes;
    EXPECT_TRUE(readFileBytes(file, bytes)) << file;
    return bytes;
}

// The first line where two traces part, with its number; "" when they are equal.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream inA(a);
    std::istringstream inB(b);
    std::string lineA;
    std::string lineB;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(inA, lineA));
        const bool moreB = static_cast<bool>(std::getline(inB, lineB));
        if (!moreA && !moreB) {
            return "";
        }
        if (moreA != moreB || lineA != lineB) {
            return "line " + std::to_string(number) + ": \"" + (moreA ? lineA : "(end)") + "\" against \"" +
                   (moreB ? lineB : "(end)") + "\"";
        }
    }
}

// The application folder of the session tests (configuration, built-in, recoil and
// group macros), used by gmousectl from outside.
class UmockdevGmousectl : public test::SessionFixture {
protected:
    void SetUp() override {
        test::SessionFixture::SetUp();
        ASSERT_TRUE(UmockdevMouse::inMockEnvironment())
            << "run with LD_PRELOAD=libumockdev-preload.so.0 (ctest sets it)";
        bringUp();
    }

    CtlRun ctl(std::vector<std::string> args, bool unprivileged = false) {
        args.insert(args.begin(), {"--app-dir", dir.path().string(), "--keep-desktop"});
        CtlRun run = runGmousectl(args, unprivileged);
        EXPECT_FALSE(run.timedOut) << "gmousectl hung: " << args.back();
        return run;
    }
};

// The whole download on the real backend is the emulated path's, report for report and
// byte for byte, at the shortest and the longest feature report the mouse may have.
TEST_F(UmockdevGmousectl, ApplySendsWhatTheEmulatedPathSends) {
    const std::string config = fileText(configFile());
    for (const std::size_t length : {8u, 256u}) {
        SCOPED_TRACE(length);
        const auto emulatedTrace = dir / ("emulated-" + std::to_string(length) + ".txt");
        const auto emulatedMemory = dir / ("emulated-" + std::to_string(length) + ".bin");
        const auto realTrace = dir / ("real-" + std::to_string(length) + ".txt");
        ASSERT_TRUE(writeFileAtomically(configFile(), config));
        const CtlRun emulated = ctl({"--emulate", "--emu-feature-length", std::to_string(length), "--trace",
                                  emulatedTrace.string(), "--emu-memory-out", emulatedMemory.string(), "apply"});
        ASSERT_EQ(emulated.result.exitCode, 0) << emulated.result.err;
        const std::string configAfterEmulated = fileText(configFile());

        FakeNodeOptions options;
        options.featureLength = length;
        UmockdevMouse node(options);
        ASSERT_TRUE(writeFileAtomically(configFile(), config));
        const CtlRun real = ctl({"--trace", realTrace.string(), "apply"});
        ASSERT_EQ(real.result.exitCode, 0) << real.result.err;
        EXPECT_EQ(real.result.err, "");

        const std::string trace = fileText(realTrace);
        EXPECT_GT(std::count(trace.begin(), trace.end(), '\n'), 900);
        EXPECT_EQ(firstDifference(trace, fileText(emulatedTrace)), "");
        const std::string memory = fileText(emulatedMemory);
        const std::vector<std::uint8_t> expected(memory.begin(), memory.end());
        EXPECT_TRUE(node.firmware().memory() == expected) << "the mouse's memory differs";
        EXPECT_EQ(node.firmware().applyCount(), 1);
        EXPECT_TRUE(node.refusedLengths().empty());
        EXPECT_EQ(fileText(configFile()), configAfterEmulated);
    }
}

TEST_F(UmockdevGmousectl, ARefusedNodeExitsFourWithTheAccessMessage) {
    UmockdevMouse node;
    ASSERT_TRUE(node.setNodeMode(0));
    if (::geteuid() == 0) {
        // Root opens any node: the run drops to an ordinary user, who must still be able
        // to read the application folder and the test bed.
        namespace fs = std::filesystem;
        ASSERT_TRUE(node.allowOtherUsers());
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            fs::permissions(entry.path(),
                            entry.is_directory() ? fs::perms::others_read | fs::perms::others_exec
                                                 : fs::perms::others_read,
                            fs::perm_options::add, ec);
        }
    }
    const CtlRun run = ctl({"status"}, true);
    EXPECT_EQ(run.result.exitCode, 4) << run.result.err;
    EXPECT_NE(run.result.err.find("/dev/hidraw3 cannot be opened: permission denied"), std::string::npos)
        << run.result.err;
    EXPECT_NE(run.result.err.find("udev"), std::string::npos) << "the message tells how to get access";
    EXPECT_EQ(run.result.out, "");
    EXPECT_EQ(node.featureReports(), 0u);
}

TEST_F(UmockdevGmousectl, OtherIdentifiersWithTheDeviceOption) {
    FakeNodeOptions options;
    options.ids = {0x1234, 0x5678};
    UmockdevMouse node(options);
    const CtlRun emulated = ctl({"--emulate", "--device", "1234:5678", "status"});
    ASSERT_EQ(emulated.result.exitCode, 0) << emulated.result.err;

    const CtlRun real = ctl({"--device", "1234:5678", "status"});
    ASSERT_EQ(real.result.exitCode, 0) << real.result.err;
    EXPECT_EQ(real.result.out, emulated.result.out);
    EXPECT_GT(node.featureReports(), 0u);

    const std::size_t before = node.featureReports();
    const CtlRun usual = ctl({"status"});
    EXPECT_EQ(usual.result.exitCode, 3) << usual.result.err;
    EXPECT_NE(usual.result.err.find("Please plug-in"), std::string::npos) << usual.result.err;
    EXPECT_EQ(node.featureReports(), before);
}

// The mouse goes away at the first report (the start-up's status read), at the second
// (the download's status read) and in the middle of the macros: the run ends at once
// with the message and exit 1, the mouse is not told to apply anything, and the
// configuration file keeps what it held.
TEST_F(UmockdevGmousectl, TheMouseGoneDuringAnApply) {
    const std::string config = fileText(configFile());
    const struct {
        std::size_t report;
        bool partWritten;
    } cases[] = {{0, false}, {1, false}, {600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        UmockdevMouse node;
        node.goneAtReport(c.report);
        const CtlRun run = ctl({"apply"});
        EXPECT_EQ(run.result.exitCode, 1) << run.result.err;
        EXPECT_NE(run.result.err.find("the mouse went away"), std::string::npos) << run.result.err;
        if (c.partWritten) {
            EXPECT_NE(run.result.err.find("holds part of the settings"), std::string::npos) << run.result.err;
        }
        EXPECT_LT(run.took, std::chrono::seconds(10));
        EXPECT_EQ(node.firmware().applyCount(), 0);
        EXPECT_EQ(fileText(configFile()), config);
    }
}

}  // namespace
}  // namespace gm
