// What keeps files whole between the program's processes: unreadable files told apart
// from missing ones, bounded temporary names, stale temporary files cleared, the folder
// lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_ops.h"
#include "platform/folder_lock.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

void writeRaw(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string readAll(const fs::path& p) {
    std::string bytes;
    readFileBytes(p, bytes);
    return bytes;
}

// A process id that no process has now: a child that has ended and been reaped.
pid_t deadPid() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    return pid;
}

int temporaryFiles(const fs::path& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        long pid = 0;
        n += isTemporaryFileName(e.path().filename().string(), pid) ? 1 : 0;
    }
    return n;
}

// Every kind of file that cannot be read is told apart from a missing one, is reported
// with its reason, and is never written over.
TEST(FileSafety, UnreadableFilesAreNeitherEmptyNorReplaced) {
    test::TempDir dir;
    const fs::path plain = dir / "plain.ini";
    writeRaw(plain, "[S]\r\nK=1\r\n");
    const fs::path locked = dir / "locked.ini";
    writeRaw(locked, "[S]\r\nK=1\r\n");
    ::chmod(locked.c_str(), 0000);
    fs::create_directory(dir / "folder.ini");
    ::mkfifo((dir / "fifo.ini").c_str(), 0644);
    fs::create_symlink("/dev/zero", dir / "zero.ini");
    const fs::path undecodable = dir / "bad.ini";
    writeRaw(undecodable, "\xEF\xBB\xBF[S]\r\nK=\xFF\xFE\r\n");  // a BOM, then bytes that are not UTF-8

    const struct {
        const char* name;
        FileProblem problem;
        ini::FileState state;
        ini::Status write;
    } cases[] = {
        {"plain.ini", FileProblem::None, ini::FileState::Ok, ini::Status::Ok},
        {"missing.ini", FileProblem::Missing, ini::FileState::Missing, ini::Status::Ok},
        {"locked.ini", FileProblem::NoPermission, ini::FileState::Unreadable, ini::Status::Unreadable},
        {"folder.ini", FileProblem::NotRegular, ini::FileState::NotRegular, ini::Status::Unreadable},
        {"fifo.ini", FileProblem::NotRegular, ini::FileState::NotRegular, ini::Status::Unreadable},
        {"zero.ini", FileProblem::NotRegular, ini::FileState::NotRegular, ini::Status::Unreadable},
        {"bad.ini", FileProblem::None, ini::FileState::Undecodable, ini::Status::Undecodable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        std::string bytes;
        EXPECT_EQ(readFileBytesChecked(file, bytes), c.problem);
        EXPECT_EQ(ini::fileState(file), c.state);
        const bool regular = fs::is_regular_file(fs::symlink_status(file));
        if (regular) ::chmod(file.c_str(), 0644);
        const std::string before = regular ? readAll(file) : std::string();
        if (regular && std::string(c.name) == "locked.ini") ::chmod(file.c_str(), 0000);
        EXPECT_EQ(ini::writeString(file, u"S", u"New", u"2"), c.write);
        if (c.write != ini::Status::Ok) {
            EXPECT_EQ(regular, fs::is_regular_file(fs::symlink_status(file)));
            if (regular) {
                ::chmod(file.c_str(), 0644);
                EXPECT_EQ(readAll(file), before);
                ::chmod(file.c_str(), 0000);
            }
        }
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
    // The file the write created reads as a file from then on.
    EXPECT_EQ(ini::fileState(dir / "missing.ini"), ini::FileState::Ok);
    ::chmod(locked.c_str(), 0644);
    // Mended, the file reads again without any other change.
    EXPECT_EQ(ini::fileState(locked), ini::FileState::Ok);
    EXPECT_EQ(ini::readNumber(locked, u"S", u"K", 4), 1);
}

// The temporary name does not grow with the target's: a 249-byte name can be replaced,
// and 255 bytes (the most a name may have) too.
TEST(FileSafety, LongFileNamesCanBeReplaced) {
    test::TempDir dir;
    for (const std::size_t length : {249u, 255u}) {
        const fs::path file = dir / (std::string(length - 4, 'n') + ".ini");
        ASSERT_EQ(file.filename().string().size(), length);
        EXPECT_TRUE(writeFileAtomically(file, "a"));
        EXPECT_TRUE(writeFileAtomically(file, "b"));
        EXPECT_EQ(ini::writeString(file, u"S", u"K", u"1"), ini::Status::Ok);
        EXPECT_EQ(ini::readNumber(file, u"S", u"K", 4), 1);
    }
    EXPECT_EQ(temporaryFiles(dir.path()), 0);
}

TEST(FileSafety, TemporaryNamesOfTheProgram) {
    const struct {
        const char* name;
        bool ours;
        long pid;
    } cases[] = {
        {".gmouse-123-4.tmp", true, 123},
        {".config.ini.tmp77-0", true, 77},     // earlier versions
        {".Imp3.dat.tmp9-12", true, 9},
        {".macroGrp.ini.tmp5-1", true, 5},
        {".gmouse-12x-4.tmp", false, 0},
        {".gmouse-1-2.tmp.bak", false, 0},
        {"config.ini.tmp5-1", false, 0},        // not hidden: not ours
        {".config.ini.tmp-1", false, 0},
        {".config.ini.tmp5-", false, 0},
        {".tmp5-1", false, 0},
        {".gmouse.lock", false, 0},
    };
    for (const auto& c : cases) {
        long pid = 0;
        EXPECT_EQ(isTemporaryFileName(c.name, pid), c.ours) << c.name;
        if (c.ours) {
            EXPECT_EQ(pid, c.pid) << c.name;
        }
    }
}

// A write removes the temporary files of writers that are gone, and only those: files of
// a running writer stay unless they are too old to be its own.
TEST(FileSafety, StaleTemporaryFilesGoAtTheNextWrite) {
    test::TempDir dir;
    const pid_t gone = deadPid();
    const std::string self = std::to_string(::getpid());
    const std::string dead = std::to_string(gone);
    const std::vector<std::string> stale = {".gmouse-" + dead + "-0.tmp", ".config.ini.tmp" + dead + "-3",
                                            ".Imp1.dat.tmp" + dead + "-0", ".gmouse-" + self + "-999999.tmp.old"};
    const std::string live = ".gmouse-" + self + "-999999.tmp";
    const std::string oldLive = ".config.ini.tmp" + self + "-999999";
    const std::string foreign = ".other.tmp" + dead;
    for (const auto& name : stale) writeRaw(dir / name, "x");
    writeRaw(dir / live, "x");
    writeRaw(dir / oldLive, "x");
    writeRaw(dir / foreign, "x");
    const struct timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimes((dir / oldLive).c_str(), times);

    ASSERT_EQ(ini::writeString(dir / "config.ini", u"S", u"K", u"1"), ini::Status::Ok);
    for (const auto& name : {stale[0], stale[1], stale[2], oldLive}) {
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
    EXPECT_TRUE(fs::exists(dir / stale[3]));  // not a name of ours
    EXPECT_TRUE(fs::exists(dir / live));
    EXPECT_TRUE(fs::exists(dir / foreign));
}

// Two processes that each write keys of their own, one replacement per key, lose none
// of the other's: each read-modify-write holds the folder's lock.
TEST(FileSafety, TwoProcessesLoseNoUpdates) {
    test::TempDir dir;
    const fs::path file = dir / "config.ini";
    constexpr int kKeys = 150;
    ini::clearCache();
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ini::clearCache();
            int failures = 0;
            for (int k = 0; k < kKeys; ++k) {
                failures += ini::writeNumber(file, u"S", u"P" + formatInt(child) + u"_" + formatInt(k), k) !=
                            ini::Status::Ok;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ini::clearCache();
    EXPECT_EQ(ini::keyNames(file, u"S").size(), 2u * kKeys);
    EXPECT_EQ(temporaryFiles(dir.path()), 0);
}

// The lock is re-entrant in its thread and excludes another process until released.
TEST(FileSafety, FolderLockExcludesOtherProcesses) {
    test::TempDir dir;
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    // The other process starts before the lock is taken (a child forked later would
    // share this process's lock).
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char go = 0;
        (void)!::read(toChild[0], &go, 1);
        FolderLock theirs(dir.path());
        const char done = theirs.locked() ? 'y' : 'n';
        (void)!::write(toParent[1], &done, 1);
        ::_exit(0);
    }
    {
        FolderLock outer(dir.path());
        ASSERT_TRUE(outer.locked());
        EXPECT_TRUE(outer.outermost());
        {
            FolderLock inner(dir.path());
            EXPECT_TRUE(inner.locked());
            EXPECT_FALSE(inner.outermost());
        }
        (void)!::write(toChild[1], "g", 1);
        // While we hold the lock the other process waits.
        ::usleep(200000);
        fd_set set;
        FD_ZERO(&set);
        FD_SET(toParent[0], &set);
        timeval none{0, 0};
        EXPECT_EQ(::select(toParent[0] + 1, &set, nullptr, nullptr, &none), 0);
    }
    char answer = 0;
    ASSERT_EQ(::read(toParent[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    ::waitpid(pid, nullptr, 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
    // A folder that cannot be written gets no lock file and no lock.
    fs::create_directory(dir / "ro");
    ::chmod((dir / "ro").c_str(), 0555);
    FolderLock none(dir / "ro");
    EXPECT_FALSE(none.locked());
    EXPECT_FALSE(fs::exists(dir / "ro" / std::string(kFolderLockFileName)));
}

}  // namespace
}  // namespace gm
