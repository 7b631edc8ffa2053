/*
 * Tests gm::ini on files written byte for byte. The tests cover reading a key, writing one key
 * while every other byte stays, keeping a file's encoding, batching writes, concurrent writers and
 * a writer killed mid-loop. Each test works in its own TempDir, so files never meet across tests.
 * ini keeps parsed files and counters across calls, so several tests call clearCache or resetStats
 * first: clearCache makes later reads parse the disk again, and stats().parses and
 * stats().replacements count parses and file replacements. Parameterized cases carry a name that
 * the generator turns into the test's name.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/file_ops.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// Returns the file's bytes as stored, for exact comparison with the expected on-disk form.
std::string readAll(const fs::path& p) {
    std::string bytes;
    readFileBytes(p, bytes);
    return bytes;
}

// Binary mode writes CR, LF and any other bytes unchanged. The temporary stream closes at the end
// of the statement, so the file is complete before the next line runs.
void writeRaw(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// One read: the file's raw bytes, the section and key asked for, the buffer size passed to
// readString, and the expected result.
struct ReadCase {
    const char* name;
    std::string file;
    const char16_t* section;
    const char16_t* key;
    std::size_t buffer;
    const char16_t* expected;
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

// Each case gets a fresh directory and passes u"dflt" as the default, so every miss shows as
// "dflt". The case name is printed on failure.
TEST_P(IniReadTest, ReadsAsThePlatformDoes) {
    const ReadCase& c = GetParam();
    test::TempDir dir;
    const fs::path file = dir / "a.ini";
    writeRaw(file, c.file);
    EXPECT_EQ(ini::readString(file, c.section, c.key, u"dflt", c.buffer), c.expected) << c.name;
}

// The cases set these rules. Names match regardless of case, with outer blanks trimmed. The first
// '=' splits key from value, and one pair of matching quotes is removed. A buffer of n keeps n-1
// characters, so 5 turns "10240" into "1024" and 3 turns "dflt" into "df". The first duplicate key
// or section wins, and CR, LF and CRLF each end a line. A ';' line is no key K but answers to the
// name ";K". The NUL case builds its string with a length of 9, so the NUL byte is kept and the
// last newline is left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        ReadCase{"plain", "[S]\r\nK=v\r\n", u"S", u"K", 100, u"v"},
        ReadCase{"case of section and key", "[Share]\nDpi_Level=3\n", u"SHARE", u"dpi_level", 100, u"3"},
        ReadCase{"blanks around names and value", "  [ S ]  \n \t K \t=  a b \t\n", u"S", u"K", 100, u"a b"},
        ReadCase{"inner spacing must match", "[S]\nmy key=1\n", u"S", u"mykey", 100, u"dflt"},
        ReadCase{"split at the first equals", "[S]\nK=a=b\n", u"S", u"K", 100, u"a=b"},
        ReadCase{"text after the bracket ignored", "[S] trailing\nK=1\n", u"S", u"K", 100, u"1"},
        ReadCase{"unclosed bracket stays in section before",
                 "[S]\n[broken\nK=2\n", u"S", u"K", 100, u"2"},
        ReadCase{"line without equals is no key", "[S]\nK\nK=3\n", u"S", u"K", 100, u"3"},
        ReadCase{"semicolon comment", "[S]\n;K=1\nK=4\n", u"S", u"K", 100, u"4"},
        ReadCase{"hash is not a comment", "[S]\n#K=5\n", u"S", u"#K", 100, u"5"},
        ReadCase{"before the first section", "K=0\n[S]\nK=1\n", u"", u"K", 100, u"0"},
        ReadCase{"double quotes removed", "[S]\nK=\"a b\"\n", u"S", u"K", 100, u"a b"},
        ReadCase{"single quotes removed", "[S]\nK='x'\n", u"S", u"K", 100, u"x"},
        ReadCase{"mismatched quotes kept", "[S]\nK=\"x'\n", u"S", u"K", 100, u"\"x'"},
        ReadCase{"one quote kept", "[S]\nK=\"\n", u"S", u"K", 100, u"\""},
        ReadCase{"empty value is not the default", "[S]\nK=\n", u"S", u"K", 100, u""},
        ReadCase{"empty quotes give the empty text", "[S]\nK=\"\"\n", u"S", u"K", 100, u""},
        ReadCase{"buffer of n gives n-1", "[S]\nK=10240\n", u"S", u"K", 5, u"1024"},
        ReadCase{"buffer limits the default too", "[S]\n", u"S", u"K", 3, u"df"},
        ReadCase{"buffer of one gives nothing", "[S]\nK=1\n", u"S", u"K", 1, u""},
        ReadCase{"missing key", "[S]\nA=1\n", u"S", u"K", 100, u"dflt"},
        ReadCase{"missing section", "[T]\nK=1\n", u"S", u"K", 100, u"dflt"},
        ReadCase{"first of duplicate keys", "[S]\nK=1\nK=2\n", u"S", u"K", 100, u"1"},
        ReadCase{"later copy of a section invisible", "[S]\nA=1\n[T]\n[s]\nK=2\n", u"S", u"K", 100, u"dflt"},
        ReadCase{"no final newline", "[S]\nK=7", u"S", u"K", 100, u"7"},
        ReadCase{"NUL byte ends the value", std::string("[S]\nK=a\0b\n", 9), u"S", u"K", 100, u"a"},
        ReadCase{"lone CR ends a line", "[S]\rA=1\rK=2\r", u"S", u"K", 100, u"2"},
        ReadCase{"CR, LF and CRLF mixed", "[S]\nA=1\r\nB=2\rK=3\n", u"S", u"K", 100, u"3"},
        ReadCase{"CR-only file is no single line", "[T]\rK=1\r[S]\rK=2", u"S", u"K", 100, u"2"},
        ReadCase{"comment answers its full name", "[S]\n;K=1\n", u"S", u";K", 100, u"1"},
        ReadCase{"comment with blanks before it", "[S]\n  ; K = 6\n", u"S", u"; K", 100, u"6"},
        ReadCase{"comment answers no other name", "[S]\n;K=1\n", u"S", u"K", 100, u"dflt"}),
    [](const auto& tp) {
        // gtest test names may hold only letters, digits and underscores, so every other character
        // becomes '_': "CR, LF and CRLF mixed" becomes "CR__LF_and_CRLF_mixed".
        std::string n = tp.param.name;
        for (auto& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// readString gives its default for a missing file, while readNumber gives 0.
TEST(IniRead, MissingFileGivesDefault) {
    test::TempDir dir;
    EXPECT_EQ(ini::readString(dir / "none.ini", u"S", u"K", u"d", 10), u"d");
    EXPECT_EQ(ini::readNumber(dir / "none.ini", u"S", u"K", 4), 0);
}

// A 100000-character value comes back whole with a buffer of 200000, and the key on the next line
// is still found, so no shorter line limit cuts the value.
TEST(IniRead, LongLineIsReadWhole) {
    test::TempDir dir;
    const std::string value(100000, 'x');
    writeRaw(dir / "a.ini", "[S]\nK=" + value + "\nL=1\n");
    EXPECT_EQ(ini::readString(dir / "a.ini", u"S", u"K", u"", 200000).size(), 100000u);
    EXPECT_EQ(ini::readNumber(dir / "a.ini", u"S", u"L", 4), 1);
}

// The second write changes the file's size. The third keeps the second's size, since "K=22" and
// "K=33" are equally long, but replaces the file, so only the file's identity shows the change.
TEST(IniRead, ReparsesWhenTheFileChangesOnDisk) {
    test::TempDir dir;
    const fs::path file = dir / "a.ini";
    writeRaw(file, "[S]\nK=1\n");
    EXPECT_EQ(ini::readNumber(file, u"S", u"K", 4), 1);
    writeRaw(file, "[S]\nK=22\n");  // another size
    EXPECT_EQ(ini::readNumber(file, u"S", u"K", 4), 22);
    fs::remove(file);
    writeRaw(file, "[S]\nK=33\n");  // same size, another inode
    EXPECT_EQ(ini::readNumber(file, u"S", u"K", 4), 33);
}

// 300 keys read one by one after resetStats must cost a single parse, so every read after the
// first is served from the cache.
TEST(IniRead, ManyReadsCostOneParse) {
    test::TempDir dir;
    const fs::path file = dir / "a.ini";
    std::string text = "[S]\n";
    for (int i = 0; i < 300; ++i) text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    writeRaw(file, text);
    ini::resetStats();
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(ini::readNumber(file, u"S", u"K" + formatInt(i), 9), i);
    }
    EXPECT_EQ(ini::stats().parses, 1u);
}

// The file's bytes before the write, the key to set, and the exact bytes expected afterwards.
struct WriteCase {
    const char* name;
    std::string before;
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
    std::string after;
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

// The whole file is compared, so any byte changed besides the one value fails the case.
TEST_P(IniWriteTest, KeepsEverythingElse) {
    const WriteCase& c = GetParam();
    test::TempDir dir;
    const fs::path file = dir / "a.ini";
    writeRaw(file, c.before);
    ASSERT_EQ(ini::writeString(file, c.section, c.key, c.value), ini::Status::Ok);
    EXPECT_EQ(readAll(file), c.after) << c.name;
}

// Traced from the cases: "  MyKey = 1" becomes "  MyKey=2", keeping indent and spelling but not
// the blanks around '='. A new key goes after its section's last non-blank line. A new section
// goes at the end, and a file without a final newline still has none afterwards. Each rewritten
// line keeps its own ending, and added lines take the first line's ending, so "[S]\rA=1\r\n" gains
// "[T]\rB=2\r".
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"update in place keeps comments and order",
                  "; head\r\n[S]\r\nA=1\r\n; note\r\nK=2\r\nZ=3\r\n", u"S", u"K", u"9",
                  "; head\r\n[S]\r\nA=1\r\n; note\r\nK=9\r\nZ=3\r\n"},
        WriteCase{"spelling of key kept", "[Sec]\r\n  MyKey = 1\r\n", u"SEC", u"mykey", u"2",
                  "[Sec]\r\n  MyKey=2\r\n"},
        WriteCase{"first duplicate updated", "[S]\nK=1\nK=2\n", u"S", u"K", u"5", "[S]\nK=5\nK=2\n"},
        WriteCase{"new key after the last line of its section",
                  "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n", u"S", u"N", u"x",
                  "[S]\r\nA=1\r\nN=x\r\n\r\n[T]\r\nB=2\r\n"},
        WriteCase{"new key in a section with only its header", "[S]\n[T]\n", u"S", u"N", u"1",
                  "[S]\nN=1\n[T]\n"},
        WriteCase{"new section at the end", "[S]\r\nA=1\r\n", u"T", u"B", u"2",
                  "[S]\r\nA=1\r\n[T]\r\nB=2\r\n"},
        WriteCase{"file without final newline", "[S]\nA=1", u"S", u"B", u"2", "[S]\nA=1\nB=2"},
        WriteCase{"line endings kept", "[S]\nA=1\n", u"S", u"A", u"3", "[S]\nA=3\n"},
        WriteCase{"later section copy untouched", "[S]\nA=1\n[S]\nK=1\n", u"S", u"K", u"2",
                  "[S]\nA=1\nK=2\n[S]\nK=1\n"},
        WriteCase{"lone CR keeps the other lines", "[A]\nk=1\r; c\rx=2\n", u"A", u"k", u"5",
                  "[A]\nk=5\r; c\rx=2\n"},
        WriteCase{"CR-only file gets no second set of sections", "[S]\rA=1\rB=2\r", u"S", u"B", u"7",
                  "[S]\rA=1\rB=7\r"},
        WriteCase{"added lines end as the first line does", "[S]\rA=1\r\n", u"T", u"B", u"2",
                  "[S]\rA=1\r\n[T]\rB=2\r"},
        WriteCase{"every line keeps its own end", "[S]\r\nA=1\rB=2\nC=3", u"S", u"B", u"9",
                  "[S]\r\nA=1\rB=9\nC=3"},
        WriteCase{"a comment key is written in place", "[S]\n;K=1\nK=2\n", u"S", u";K", u"3",
                  "[S]\n;K=3\nK=2\n"}),
    [](const auto& tp) {
        // Same renaming as for the read cases.
        std::string n = tp.param.name;
        for (auto& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A file that does not exist yet is created as UTF-8 with CRLF endings, and a 10-unit buffer reads
// the two-character value back.
TEST(IniWrite, NewFileIsUtf8WithCrlf) {
    test::TempDir dir;
    const fs::path file = dir / "new.ini";
    ASSERT_EQ(ini::writeString(file, u"配置", u"名字", u"鼠标"), ini::Status::Ok);
    EXPECT_EQ(readAll(file), "[配置]\r\n名字=鼠标\r\n");
    EXPECT_EQ(ini::readString(file, u"配置", u"名字", u"", 10), u"鼠标");
}

// Writing the value the key already holds must not replace the file.
TEST(IniWrite, SameValueChangesNothing) {
    test::TempDir dir;
    const fs::path file = dir / "a.ini";
    writeRaw(file, "[S]\nK=1\n");
    ini::resetStats();
    EXPECT_EQ(ini::writeString(file, u"S", u"K", u"1"), ini::Status::Ok);
    EXPECT_EQ(ini::stats().replacements, 0u);
}

// CR, LF and tab are refused in the value, the section and the key alike, so a value cannot add an
// "[X]" section. After all three refusals the file is unchanged.
TEST(IniWrite, ControlCharactersAreRefused) {
    test::TempDir dir;
    const fs::path file = dir / "a.ini";
    writeRaw(file, "[S]\nK=1\n");
    EXPECT_EQ(ini::writeString(file, u"S", u"K", u"1\r\n[X]\r\nY=2"), ini::Status::ControlCharacter);
    EXPECT_EQ(ini::writeString(file, u"S\n", u"K", u"1"), ini::Status::ControlCharacter);
    EXPECT_EQ(ini::writeString(file, u"S", u"K\t", u"1"), ini::Status::ControlCharacter);
    EXPECT_EQ(readAll(file), "[S]\nK=1\n");
}

// Each of the three failed writes must return WriteFailed and leave the old bytes. The read after
// the read-only file's failure checks that the cache did not keep the refused value.
TEST(IniWrite, FailedWritesLeaveTheOldFile) {
    test::TempDir dir;
    // Missing folder.
    EXPECT_EQ(ini::writeString(dir / "no/such/a.ini", u"S", u"K", u"1"), ini::Status::WriteFailed);
    // Read-only file.
    const fs::path file = dir / "ro.ini";
    writeRaw(file, "[S]\nK=1\n");
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(ini::writeString(file, u"S", u"K", u"2"), ini::Status::WriteFailed);
    EXPECT_EQ(readAll(file), "[S]\nK=1\n");
    EXPECT_EQ(ini::readNumber(file, u"S", u"K", 4), 1) << "a failed write must not show in reads";
    // Read-only folder.
    const fs::path sub = dir / "ro";
    fs::create_directory(sub);
    writeRaw(sub / "a.ini", "[S]\nK=1\n");
    ::chmod(sub.c_str(), 0555);
    EXPECT_EQ(ini::writeString(sub / "a.ini", u"S", u"K", u"2"), ini::Status::WriteFailed);
    ::chmod(sub.c_str(), 0755);
    // Write permission is restored before these checks. Exactly one entry in the folder means only
    // a.ini remains.
    EXPECT_EQ(readAll(sub / "a.ini"), "[S]\nK=1\n");
    EXPECT_EQ(fs::directory_entry(sub).exists(), true);
    EXPECT_EQ(std::distance(fs::directory_iterator(sub), fs::directory_iterator{}), 1)
        << "no temporary file is left behind";
}

// A read of another key still gives the default, while the write is refused with Undecodable and
// the bytes stay as they were.
TEST(IniWrite, UndecodableFileIsLeftAlone) {
    test::TempDir dir;
    const fs::path file = dir / "odd.ini";
    // Valid neither as UTF-8 nor as GB18030 (0xFF is no lead byte there).
    const std::string bytes = "[S]\nK=\xFF\xFF\n";
    writeRaw(file, bytes);
    EXPECT_EQ(ini::readString(file, u"S", u"Missing", u"d", 10), u"d");
    EXPECT_EQ(ini::writeString(file, u"S", u"K", u"1"), ini::Status::Undecodable);
    EXPECT_EQ(readAll(file), bytes);
}

// The same text in one encoding, as raw bytes.
struct EncodingCase {
    const char* name;
    std::string bytes;  // "[配置]\nK=鼠标\n" in the encoding
};

class IniEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// Adds key N and updates K, then clears the cache so the last reads parse what reached the disk.
// The first two bytes cover the byte-order mark where there is one, and the start of the section
// line otherwise. The CR check tells CRLF files from LF ones.
TEST_P(IniEncodingTest, ReadsAndWritesBackInTheSameEncoding) {
    const EncodingCase& c = GetParam();
    test::TempDir dir;
    const fs::path file = dir / "e.ini";
    writeRaw(file, c.bytes);
    EXPECT_EQ(ini::readString(file, u"配置", u"K", u"", 10), u"鼠标");
    ASSERT_EQ(ini::writeString(file, u"配置", u"N", u"键"), ini::Status::Ok);
    ASSERT_EQ(ini::writeString(file, u"配置", u"K", u"鼠"), ini::Status::Ok);
    ini::clearCache();
    EXPECT_EQ(ini::readString(file, u"配置", u"K", u"", 10), u"鼠");
    EXPECT_EQ(ini::readString(file, u"配置", u"N", u"", 10), u"键");
    // The mark (or its absence) and the line endings survive.
    const std::string after = readAll(file);
    EXPECT_EQ(after.substr(0, 2), c.bytes.substr(0, 2)) << c.name;
    EXPECT_EQ(after.find('\r') == std::string::npos, c.bytes.find('\r') == std::string::npos);
}

// Writes the byte-order mark, then each UTF-16 unit as two bytes in the chosen order. u'['
// (0x005B) gives 0x00 0x5B big-endian and 0x5B 0x00 little-endian.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t ch : text) {
        const char hi = static_cast<char>(ch >> 8);
        const char lo = static_cast<char>(ch & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// Only the utf8bom case uses LF endings, so the test's CR check meets both kinds.
INSTANTIATE_TEST_SUITE_P(
    Encodings, IniEncodingTest,
    ::testing::Values(
        EncodingCase{"utf8", "[配置]\r\nK=鼠标\r\n"},
        EncodingCase{"utf8bom", "\xEF\xBB\xBF[配置]\nK=鼠标\n"},
        EncodingCase{"utf16le", utf16(u"[配置]\r\nK=鼠标\r\n", false)},
        EncodingCase{"utf16be", utf16(u"[配置]\r\nK=鼠标\r\n", true)},
        // GB18030 of 配置 and 鼠标
        EncodingCase{"gb18030", "[\xC5\xE4\xD6\xC3]\r\nK=\xCA\xF3\xB1\xEA\r\n"}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Inside a Batch, 130 writes are visible to reads at once while the disk still holds the old text.
// An inner Batch on the same file adds its write to the outer one without writing. One commit then
// replaces the file once. K0 ends as 1 because the loop writes i + 1.
TEST(IniBatch, OneReplacementAndReadersSeeValuesAtOnce) {
    test::TempDir dir;
    const fs::path file = dir / "a.ini";
    writeRaw(file, "[S]\r\nK0=0\r\n");
    ini::resetStats();
    {
        ini::Batch batch(file);
        for (int i = 0; i < 130; ++i) {
            ASSERT_EQ(ini::writeNumber(file, u"S", u"K" + formatInt(i), i + 1), ini::Status::Ok);
        }
        EXPECT_EQ(ini::readNumber(file, u"S", u"K129", 9), 130);
        EXPECT_EQ(readAll(file), "[S]\r\nK0=0\r\n") << "nothing reaches the disk before the end";
        {
            ini::Batch inner(file);
            ini::writeNumber(file, u"T", u"X", 1);
        }
        EXPECT_EQ(ini::stats().replacements, 0u) << "an inner batch does not write";
        EXPECT_EQ(batch.commit(), ini::Status::Ok);
    }
    EXPECT_EQ(ini::stats().replacements, 1u);
    ini::clearCache();
    EXPECT_EQ(ini::readNumber(file, u"S", u"K0", 9), 1);
    EXPECT_EQ(ini::readNumber(file, u"S", u"K129", 9), 130);
    EXPECT_EQ(ini::readNumber(file, u"T", u"X", 9), 1);
}

// The commit fails on the read-only file, and reads afterwards show the disk's 1, not the batched
// 2.
TEST(IniBatch, FailedCommitReportsAndRestoresTheDiskView) {
    test::TempDir dir;
    const fs::path file = dir / "a.ini";
    writeRaw(file, "[S]\nK=1\n");
    ::chmod(file.c_str(), 0444);
    ini::Batch batch(file);
    ini::writeNumber(file, u"S", u"K", 2);
    EXPECT_EQ(batch.commit(), ini::Status::WriteFailed);
    EXPECT_EQ(ini::readNumber(file, u"S", u"K", 4), 1);
}

// 4 threads write 25 distinct keys each, 100 in all, into a file that does not exist at first.
// After clearCache all 100 must be on disk, so no writer's replacement may drop another writer's
// key.
TEST(IniThreads, ConcurrentWritersLoseNothing) {
    test::TempDir dir;
    const fs::path file = dir / "a.ini";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                ini::writeNumber(file, u"S", u"T" + formatInt(t) + u"_" + formatInt(i), i);
            }
        });
    }
    for (auto& th : threads) th.join();
    ini::clearCache();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i) {
            ASSERT_EQ(ini::readString(file, u"S", u"T" + formatInt(t) + u"_" + formatInt(i), u"-", 9),
                      formatInt(i));
        }
    }
}

// A child process rewrites the file in a loop and is killed at a random moment: the file
// must always hold one complete version.
TEST(IniCrashSafety, KilledWriterLeavesOldOrNewContent) {
    test::TempDir dir;
    const fs::path file = dir / "c.ini";
    // Each round starts with no file and an empty cache, so the parent's check parses only what
    // the child left on disk.
    for (int round = 0; round < 5; ++round) {
        fs::remove(file);
        ini::clearCache();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child never leaves the loop. Each pass opens a Batch that ends with the pass and
        // sets K0 to K199 and N to the same n, so every complete version has all 201 values equal.
        if (pid == 0) {
            for (int n = 0;; ++n) {
                ini::Batch batch(file);
                for (int k = 0; k < 200; ++k) {
                    ini::writeNumber(file, u"S", u"K" + formatInt(k), n);
                }
                ini::writeNumber(file, u"S", u"N", n);
            }
        }
        // The kill lands after 30, 47, 64, 81 and 98 ms in rounds 0 to 4.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 17 * round));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The cache is cleared again so the check reads the file as the killed child left it.
        ini::clearCache();
        if (!fs::exists(file)) {
            continue;  // killed before the first replacement
        }
        // n comes from N and every K must equal it; a file that mixed two passes would fail here.
        const int n = ini::readNumber(file, u"S", u"N", 9);
        for (int k = 0; k < 200; ++k) {
            ASSERT_EQ(ini::readNumber(file, u"S", u"K" + formatInt(k), 9), n)
                << "torn file in round " << round;
        }
    }
}

}  // namespace
}  // namespace gm
