/*
 * Tests reading and writing macro files through macro_file.h, using files in a temporary folder.
 * Group files are read into a MacroTable, the built-in set into a ConstMacroTable and recoil
 * macros into a RecoilMacroTable, each with its own cap on the count and its own handling of a
 * missing file. The writers are checked for touching only their own keys, for the protection
 * marker and for refusing indexes past the table. Messages go to a RecordingMessageSink, so a test
 * can assert both what was shown and that nothing was shown.
 */
#include "macro/macro_file.h"

#include <memory>

#include <gtest/gtest.h>

#include "macro/macro_line.h"
#include "macro_fixtures.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

using test::lineOf;
using test::namedMacro;
using test::writeText;

// Language value given to the readers; macroFoldersFor maps 1 to the INI_EN folders.
constexpr int kEnglish = 1;

class MacroFileTest : public testing::Test {
protected:
    test::TempDir dir;
    RecordingMessageSink sink;
    // Declared after sink, so it is constructed after sink and destroyed before it.
    ScopedMessageSink scoped{sink};
    std::unique_ptr<MacroTable> table = std::make_unique<MacroTable>();
};

TEST_F(MacroFileTest, MissingGroupFileShowsItsMessageAndReadsEmpty) {
    // Non-default values first, so the test shows that a failed read clears both the count and the
    // protection flag.
    table->count = 4;
    table->protectedGroup = true;
    EXPECT_FALSE(readGroupFile(dir / "none.dat", *table, kEnglish));
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"找不到配置文件"});
    EXPECT_EQ(table->count, 0);
    EXPECT_FALSE(table->protectedGroup);
}

TEST_F(MacroFileTest, ProtectionMarker) {
    const std::pair<std::string, bool> cases[] = {
        {"MacMd5=MacMd5\r\n", true},
        {"MacMd5=macmd5\r\n", false},
        {"MacMd5=MacMd5x\r\n", false},
        {"macmd5=MacMd5\r\n", true},  // key names match without regard to case
        {"", false},
    };
    for (const auto& [marker, expected] : cases) {
        SCOPED_TRACE(marker);
        const auto path = dir / "g.dat";
        writeText(path, "[Init]\r\nDAT_VER=3\r\n" + marker + "[Macros]\r\nmacroNum=0\r\n");
        // Start from the opposite value so each case proves the reader sets the flag rather than
        // leaving it.
        table->protectedGroup = !expected;
        ASSERT_TRUE(readGroupFile(path, *table, kEnglish));
        EXPECT_EQ(table->protectedGroup, expected);
    }
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(MacroFileTest, ReadsTheCountedLinesOnly) {
    std::string text = "[Init]\r\nDAT_VER=3\r\n[Macros]\r\nmacroNum=3\r\n";
    for (int i = 0; i < 6; ++i) {
        text += std::to_string(i) + "=" + lineOf(namedMacro(u"M" + formatInt(i))) + "\r\n";
    }
    writeText(dir / "g.dat", text);
    // Slot 3 lies beyond macroNum=3, so its name must survive the read.
    setMacroName(table->records[3], u"kept");
    ASSERT_TRUE(readGroupFile(dir / "g.dat", *table, kEnglish));
    EXPECT_EQ(table->count, 3);
    EXPECT_EQ(macroName(table->records[0]), u"M0");
    EXPECT_EQ(macroName(table->records[2]), u"M2");
    EXPECT_EQ(table->records[2], namedMacro(u"M2"));
    EXPECT_EQ(macroName(table->records[3]), u"kept");
}

TEST_F(MacroFileTest, CountsOutsideTheTable) {
    // 25, 99 and 21 are clipped to the 20 a group table holds; a negative or non-numeric count
    // gives 0.
    const std::pair<std::string, int> cases[] = {{"25", 20}, {"99", 20}, {"-5", 0}, {"x", 0}, {"21", 20}};
    for (const auto& [number, expected] : cases) {
        SCOPED_TRACE(number);
        std::string text = "[Init]\r\nDAT_VER=3\r\n[Macros]\r\nmacroNum=" + number + "\r\n";
        for (int i = 0; i < 25; ++i) {
            text += std::to_string(i) + "=" + lineOf(namedMacro(u"M" + formatInt(i))) + "\r\n";
        }
        writeText(dir / "g.dat", text);
        readGroupFile(dir / "g.dat", *table, kEnglish);
        EXPECT_EQ(table->count, expected);
        EXPECT_EQ(macroName(table->records[kTemplateRecord]), u"");  // the template stays blank
    }
    // The built-in table has no template: it holds 21.
    auto constTable = std::make_unique<ConstMacroTable>();
    // g.dat still holds the last case, macroNum=21 with 25 lines, and all 21 fit here.
    readConstMacros(dir / "g.dat", *constTable, kEnglish);
    EXPECT_EQ(constTable->count, 21);
    // A count of 30 with no macro lines is still clipped to 21.
    writeText(dir / "c.dat", "[Macros]\r\nmacroNum=30\r\n");
    readConstMacros(dir / "c.dat", *constTable, kEnglish);
    EXPECT_EQ(constTable->count, 21);
}

TEST_F(MacroFileTest, OlderGroupFileKeepsTheOptionsOfTheRecord) {
    Macro v3 = namedMacro(u"old", 300);
    v3.optionA = 1;
    v3.optionB = 2;
    // An older writer's line: the same fields without the 6 numbers of options and reserved.
    std::string line = lineOf(v3);
    // Removes 18 characters from offset 225, which by the comment above are the 6 numbers at three
    // characters each.
    line.erase(3 * 75, 3 * 6);
    writeText(dir / "g.dat", "[Init]\r\nDAT_VER=2\r\n[Macros]\r\nmacroNum=1\r\n0=" + line + "\r\n");
    // An older line carries no options, so the reader is expected to leave the record's own 7 and
    // 8.
    table->records[0].optionA = 7;
    table->records[0].optionB = 8;
    readGroupFile(dir / "g.dat", *table, kEnglish);
    Macro expected = v3;
    expected.optionA = 7;
    expected.optionB = 8;
    EXPECT_EQ(table->records[0], expected);
}

TEST_F(MacroFileTest, BuiltInMacrosAreReadWhole) {
    // Events from slot 50 on and the LED blocks lie beyond the first 1463 characters of a
    // line; a built-in macro must keep them.
    auto m = std::make_unique<Macro>(namedMacro(u"builtin"));
    // Pad to 120 events so slots past 50 are used, then add an LED and a CPI event with data in
    // the first LED block.
    while (m->eventCount < 120) {
        appendEvent(*m, {0x05, 1, 0, 0, static_cast<std::uint16_t>(m->eventCount)});
    }
    insertEvent(*m, 100, kKindLed, kActionLed0);
    m->ledBlocks[0].bytes[0] = 3;
    m->ledBlocks[0].bytes[15] = 77;
    insertEvent(*m, 110, kKindCpi, kActionSetCpi);
    const auto path = constMacroFilePath(dir.path());
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(writeMacro(path, *m, 0, 1), ini::Status::Ok);
    auto constTable = std::make_unique<ConstMacroTable>();
    ASSERT_TRUE(readConstMacros(path, *constTable, kEnglish));
    EXPECT_EQ(constTable->count, 1);
    EXPECT_EQ(constTable->records[0], *m);
    EXPECT_EQ(table->count, 0);  // the open group is not touched

    // A missing built-in file shows the same message as a missing group file and empties the
    // table.
    EXPECT_FALSE(readConstMacros(dir / "missing.dat", *constTable, kEnglish));
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"找不到配置文件"});
    EXPECT_EQ(constTable->count, 0);
}

TEST_F(MacroFileTest, RecoilMacrosAndTheirNames) {
    auto recoil = std::make_unique<RecoilMacroTable>();
    // A stale name past the two written macros, which the read must clear.
    recoil->names[5] = u"stale";
    const auto path = recoilMacroFilePath(dir.path());
    std::filesystem::create_directories(path.parent_path());
    Macro gun = namedMacro(u"AKM");
    insertEvent(gun, 0, kKindMove, kActionMoveXPosYPos);
    gun.value2[0] = 12;
    writeMacro(path, gun, 0, 2);
    writeMacroLine(path, namedMacro(u"M416"), 1);
    ASSERT_TRUE(readRecoilMacros(path, *recoil, kEnglish));
    EXPECT_EQ(recoil->count, 2);
    EXPECT_EQ(recoil->names[0], u"AKM");
    EXPECT_EQ(recoil->names[1], u"M416");
    EXPECT_EQ(recoil->names[5], u"");
    EXPECT_EQ(recoil->records[0], gun);

    // The strength replaces every non-zero vertical value, in the record and the file.
    ASSERT_EQ(writeRecoilMacro(path, *recoil, 0, 33), ini::Status::Ok);
    EXPECT_EQ(recoil->records[0].value2[0], 33);
    // value2[1] was 0 and stays 0, since only non-zero values are replaced.
    EXPECT_EQ(recoil->records[0].value2[1], 0);
    auto again = std::make_unique<RecoilMacroTable>();
    readRecoilMacros(path, *again, kEnglish);
    EXPECT_EQ(again->records[0], recoil->records[0]);
    EXPECT_EQ(again->count, 2);
    EXPECT_EQ(writeRecoilMacro(path, *recoil, 20, 1), ini::Status::WriteFailed);

    // Unlike the group and built-in readers, a missing recoil file shows no message, as the empty
    // sink below confirms.
    EXPECT_FALSE(readRecoilMacros(dir / "none.dat", *again, kEnglish));
    EXPECT_EQ(again->count, 0);
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(MacroFileTest, WriteMacroUpdatesItsKeysOnly) {
    const auto path = dir / "g.dat";
    writeText(path, "; my notes\r\n[Init]\r\nDAT_VER=2\r\nMacMd5=MacMd5\r\n[Macros]\r\nmacroNum=9\r\n7=old\r\n");
    table->count = 2;
    table->records[1] = namedMacro(u"second");
    ASSERT_EQ(writeMacro(path, *table, 1), ini::Status::Ok);
    // The write raises DAT_VER to 3 and sets macroNum to the table's count of 2, while key 7 and
    // the leading comment stay.
    EXPECT_EQ(ini::readString(path, u"Init", u"DAT_VER", u"", 10), u"3");
    EXPECT_EQ(ini::readString(path, u"Macros", u"macroNum", u"", 10), u"2");
    EXPECT_EQ(ini::readString(path, u"Macros", u"7", u"", 10), u"old");
    EXPECT_EQ(ini::readString(path, u"Macros", u"1", u"", 6000), encodeMacroLine(table->records[1]));
    EXPECT_NE(test::readText(path).find("; my notes"), std::string::npos);
    // Index 21 is past the table and is refused.
    EXPECT_EQ(writeMacro(path, *table, 21), ini::Status::WriteFailed);
}

TEST_F(MacroFileTest, WriteGroupMarkerRules) {
    table->count = 2;
    table->records[0] = namedMacro(u"a");
    table->records[1] = namedMacro(u"b");

    table->protectedGroup = false;
    ASSERT_EQ(writeGroup(dir / "plain.dat", *table), ini::Status::Ok);
    EXPECT_EQ(test::readText(dir / "plain.dat").find("MacMd5"), std::string::npos);

    table->protectedGroup = true;
    ASSERT_EQ(writeGroup(dir / "locked.dat", *table), ini::Status::Ok);
    auto back = std::make_unique<MacroTable>();
    readGroupFile(dir / "locked.dat", *back, kEnglish);
    EXPECT_TRUE(back->protectedGroup);
    EXPECT_EQ(back->count, 2);
    EXPECT_EQ(back->records[1], table->records[1]);

    // An unprotected write leaves an existing marker where it is.
    table->protectedGroup = false;
    ASSERT_EQ(writeGroup(dir / "locked.dat", *table), ini::Status::Ok);
    readGroupFile(dir / "locked.dat", *back, kEnglish);
    EXPECT_TRUE(back->protectedGroup);
    EXPECT_TRUE(sink.messages().empty());
}

}  // namespace
}  // namespace gm
