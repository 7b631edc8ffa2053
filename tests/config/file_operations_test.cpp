/*
 * Tests export, import and reset of the configuration file using a scripted file chooser and a
 * recording message sink, so no dialog or message box appears. The fixture sets up a fresh
 * application folder and installs the sink for the test's lifetime. It also counts redraw
 * callbacks, so a count of 0 after a failure shows the window was never asked to repaint. Failure
 * tests snapshot the file's bytes and the loaded record, run the operation, then check the message
 * text and that bytes and record are unchanged. Success tests check the one-generation .bak backup
 * and round trips between export, reset and import.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <tuple>

#include <sys/stat.h>

#include "config_fixture.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using test::AppFolder;

// Every section, key and value of a file as the program reads them.
std::vector<std::tuple<std::u16string, std::u16string, std::u16string>> contents(const fs::path& f) {
    // Sections and keys are lower-cased and the list sorted, so two files compare equal whatever
    // their key order or letter case.
    std::vector<std::tuple<std::u16string, std::u16string, std::u16string>> all;
    for (const auto& section : ini::sectionNames(f)) {
        for (const auto& key : ini::keyNames(f, section)) {
            all.emplace_back(asciiLower(section), asciiLower(key),
                             ini::readString(f, section, key, u"", 1000));
        }
    }
    std::sort(all.begin(), all.end());
    return all;
}

ConfigRecord loadAll(const AppFolder& app) {
    // Each ReadProfile fills its own profile's slots and reloads the shared fields, so after all
    // four the record holds every profile. Failures are ignored here.
    ConfigRecord r;
    for (int p = 0; p < kProfileCount; ++p) {
        ReadProfile(r, app.configFolder(), p, false);
    }
    return r;
}

class FileOperations : public ::testing::Test {
protected:
    // m_scope is declared after m_sink, so it is built with a live sink and destroyed before it.
    FileOperations() : m_scope(m_sink) {}
    // Operations get a callback that counts calls, so a test can require one redraw on success and
    // none on failure.
    std::function<void()> redraw() {
        return [this] { ++m_redraws; };
    }

    AppFolder m_app;
    RecordingMessageSink m_sink;
    ScopedMessageSink m_scope;
    int m_redraws = 0;
};

// Export copies the configuration file byte for byte to the chosen path. The recorded request
// shows the settings of the save dialog.
TEST_F(FileOperations, ExportCopiesTheFileWithTheSaveDialogsSettings) {
    m_app.installConfig();
    const fs::path target = m_app / "mine.ini";
    ScriptedFileChooser chooser({fromPath(target)});
    EXPECT_EQ(ExportConfiguration(m_app.app(), m_app.configFolder(), chooser, redraw()),
              FileOperationResult::Done);
    EXPECT_EQ(test::readAll(target), test::readAll(m_app.configFile()));
    EXPECT_EQ(m_redraws, 1);
    EXPECT_TRUE(m_sink.messages().empty());

    ASSERT_EQ(chooser.requests().size(), 1u);
    const FileDialogRequest& request = chooser.requests()[0];
    EXPECT_EQ(request.mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(request.filter, u"All Files(*.ini)|*.ini||");
    EXPECT_EQ(request.defaultExtension, u"ini");
    EXPECT_EQ(request.startFolder, fromPath(m_app.app()));
    EXPECT_TRUE(request.hideReadOnly);
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_FALSE(request.readOnlyChecked);
}

// Cancel returns Cancelled and shows nothing. Each failed copy shows "Error!", and an existing
// read-only target keeps its bytes.
TEST_F(FileOperations, ExportFailuresShowErrorAndCancelDoesNothing) {
    m_app.installConfig();
    ScriptedFileChooser cancel;
    EXPECT_EQ(ExportConfiguration(m_app.app(), m_app.configFolder(), cancel, redraw()),
              FileOperationResult::Cancelled);
    EXPECT_TRUE(m_sink.messages().empty());

    // No such folder.
    ScriptedFileChooser missing({fromPath(m_app / "nowhere/x.ini")});
    EXPECT_EQ(ExportConfiguration(m_app.app(), m_app.configFolder(), missing, redraw()),
              FileOperationResult::Failed);
    // A read-only file that exists already: the copy fails although the target exists.
    const fs::path locked = m_app / "locked.ini";
    writeFileAtomically(locked, "old");
    ::chmod(locked.c_str(), 0444);
    ScriptedFileChooser readOnly({fromPath(locked)});
    EXPECT_EQ(ExportConfiguration(m_app.app(), m_app.configFolder(), readOnly, redraw()),
              FileOperationResult::Failed);
    EXPECT_EQ(test::readAll(locked), "old");
    EXPECT_EQ(m_sink.messages(), (std::vector<std::u16string>{u"Error!", u"Error!"}));
    EXPECT_EQ(m_redraws, 0);
}

// Import copies the chosen file over the configuration and reloads all four profiles into the
// caller's record.
TEST_F(FileOperations, ImportReplacesTheFileAndReadsTheFourProfiles) {
    AppFolder other;
    other.installConfig();
    ConfigRecord record;  // what the window holds
    ScriptedFileChooser chooser({fromPath(other.configFile())});
    EXPECT_EQ(ImportConfiguration(record, m_app.app(), m_app.configFolder(), chooser, redraw()),
              FileOperationResult::Done);
    EXPECT_EQ(test::readAll(m_app.configFile()), test::readAll(other.configFile()));
    EXPECT_EQ(record, loadAll(other));
    EXPECT_EQ(m_redraws, 1);
    EXPECT_TRUE(m_sink.messages().empty());

    const FileDialogRequest& request = chooser.requests().at(0);
    EXPECT_EQ(request.mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(request.filter, u"All Files(*.ini)|*.ini||");
    EXPECT_TRUE(request.defaultExtension.empty());
    EXPECT_EQ(request.startFolder, fromPath(m_app.app()));
    // Unlike the save dialog, the open dialog starts with read-only checked and has no default
    // extension.
    EXPECT_TRUE(request.readOnlyChecked);
    EXPECT_TRUE(request.hideReadOnly);
    EXPECT_FALSE(request.overwritePrompt);
}

// Each failure leaves the configuration file, the unsent edit in record and the redraw count
// alone. A missing source gives "Error!". A folder without write permission fails on the backup
// first. Cancel is silent.
TEST_F(FileOperations, ImportFailuresKeepTheFileAndTheSettings) {
    m_app.installConfig();
    const std::string before = test::readAll(m_app.configFile());
    const ConfigRecord held = loadAll(m_app);
    ConfigRecord record = held;
    record.buttonCode[2][0] = 33;  // an edit not yet downloaded

    ScriptedFileChooser missing({fromPath(m_app / "none.ini")});
    EXPECT_EQ(ImportConfiguration(record, m_app.app(), m_app.configFolder(), missing, redraw()),
              FileOperationResult::Failed);

    // The configuration folder cannot be written: the copy fails.
    AppFolder other;
    other.installFactory();
    ::chmod(m_app.configFolder().c_str(), 0555);
    ScriptedFileChooser locked({fromPath(other.factoryFile())});
    EXPECT_EQ(ImportConfiguration(record, m_app.app(), m_app.configFolder(), locked, redraw()),
              FileOperationResult::Failed);
    ::chmod(m_app.configFolder().c_str(), 0755);

    ScriptedFileChooser cancel;
    EXPECT_EQ(ImportConfiguration(record, m_app.app(), m_app.configFolder(), cancel, redraw()),
              FileOperationResult::Cancelled);

    // The backup is the first file the locked folder refuses.
    const std::u16string lockedMessage = u"Can't save the file " +
                                         fromPath(m_app.configFile()) +
                                         u".bak: the file or its folder cannot be written.";
    // There are two messages for three failures, because cancel reports nothing.
    EXPECT_EQ(m_sink.messages(), (std::vector<std::u16string>{u"Error!", lockedMessage}));
    EXPECT_EQ(test::readAll(m_app.configFile()), before);
    EXPECT_EQ(record.buttonCode[2][0], 33);
    EXPECT_EQ(m_redraws, 0);
}

// A file without [Init], any of [Config0] .. [Config3] or another section the download
// needs, or one that cannot be read, is refused: importing it would blank settings, so
// nothing changes.
TEST_F(FileOperations, ImportRefusesWhatIsNoConfiguration) {
    m_app.installConfig();
    const std::string before = test::readAll(m_app.configFile());
    const ConfigRecord held = loadAll(m_app);
    const std::string whole = test::readAll(AppFolder::fixturePath("config.ini"));
    // Renames one section header so that the file lacks only that section.
    auto without = [&](const std::string& header) {
        std::string text = whole;
        const auto at = text.find(header);
        text.replace(at, header.size(), "[Other]");
        return text;
    };
    const struct {
        const char* name;
        std::string bytes;
        std::u16string missing;
    } files[] = {
        {"empty.ini", "", u"[Init]"},
        {"notes.ini", "just some text\r\n", u"[Init]"},
        {"noinit.ini", without("[Init]"), u"[Init]"},
        {"noconfig3.ini", without("[Config3]"), u"[Config3]"},
        {"noconfig0.ini", without("[Config0]"), u"[Config0]"},
        {"nokeymap.ini", without("[KEYMAP]"), u"[KEYMAP]"},
        {"noshare.ini", without("[ShareData]"), u"[ShareData]"},
    };
    // Each file gets a cleared sink and a fresh copy of the held record, so one case's message or
    // change cannot satisfy another.
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        m_sink.clear();
        const fs::path source = m_app / f.name;
        test::writeBytes(source, f.bytes);
        ConfigRecord record = held;
        ScriptedFileChooser chooser({fromPath(source)});
        EXPECT_EQ(ImportConfiguration(record, m_app.app(), m_app.configFolder(), chooser, redraw()),
                  FileOperationResult::Failed);
        // In the interface language of the configuration in use (Chinese here).
        EXPECT_EQ(m_sink.messages(), std::vector<std::u16string>{u"无法读取文件 " + fromPath(source) +
                                                                 u"：缺少 " + f.missing + u" 节。"});
        // The refusal comes before anything is loaded into the record.
        EXPECT_EQ(record, held);
    }
    // A folder in the file's place cannot be read.
    fs::create_directory(m_app / "folder.ini");
    m_sink.clear();
    ConfigRecord record = held;
    ScriptedFileChooser chooser({fromPath(m_app / "folder.ini")});
    EXPECT_EQ(ImportConfiguration(record, m_app.app(), m_app.configFolder(), chooser, redraw()),
              FileOperationResult::Failed);
    EXPECT_EQ(m_sink.messages(), std::vector<std::u16string>{u"Can't read the file " +
                                                             fromPath(m_app / "folder.ini") +
                                                             u": it is not a regular file."});
    EXPECT_EQ(test::readAll(m_app.configFile()), before);
    // No .bak exists, which shows the check runs before the backup is made.
    EXPECT_FALSE(fs::exists(m_app.configFile().string() + ".bak"));
    EXPECT_EQ(m_redraws, 0);
}

// Import and reset keep the file they replace as config.ini.bak, one generation.
TEST_F(FileOperations, ImportAndResetKeepThePreviousFile) {
    m_app.installConfig();
    m_app.installFactory();
    // The backup sits beside the configuration file under the same name plus .bak.
    const fs::path backup = m_app.configFile().string() + ".bak";
    const std::string first = test::readAll(m_app.configFile());
    ConfigRecord record = loadAll(m_app);
    ASSERT_EQ(ResetConfiguration(record, m_app.configFolder(), redraw()), FileOperationResult::Done);
    EXPECT_EQ(test::readAll(backup), first);

    const std::string afterReset = test::readAll(m_app.configFile());
    ASSERT_NE(afterReset, first);
    AppFolder other;
    other.installConfig();
    // After reset fireTime is 50, so reading 120 after the import shows the imported file was
    // loaded.
    ini::writeNumber(other.configFile(), u"ShareData", u"FIRE_TIME", 120);
    ScriptedFileChooser chooser({fromPath(other.configFile())});
    ASSERT_EQ(ImportConfiguration(record, m_app.app(), m_app.configFolder(), chooser, redraw()),
              FileOperationResult::Done);
    // Each backup holds the file as it was just before that operation, and the newer one replaces
    // the older.
    EXPECT_EQ(test::readAll(backup), afterReset);  // the older backup is replaced
    EXPECT_EQ(record.fireTime, 120);
    EXPECT_TRUE(m_sink.messages().empty());
}

// Reset reads the whole factory file first: one that is missing or cannot be read shows
// why, and neither the settings nor the configuration file change.
TEST_F(FileOperations, ResetWithABrokenFactoryFileChangesNothing) {
    m_app.installConfig();
    const std::string before = test::readAll(m_app.configFile());
    const ConfigRecord held = loadAll(m_app);
    const fs::path factory = m_app.factoryFile();
    const std::u16string name = fromPath(factory);
    const struct {
        const char* name;
        std::function<void()> make;
        std::u16string message;
    } cases[] = {
        {"missing", [] {}, u"Error：ConfigReset.ini文件不存在!"},
        {"folder", [&] { fs::create_directory(factory); },
         u"Can't read the file " + name + u": it is not a regular file."},
        {"fifo", [&] { ::mkfifo(factory.c_str(), 0644); },
         u"Can't read the file " + name + u": it is not a regular file."},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", factory); },
         u"Can't read the file " + name + u": it is not a regular file."},
        {"no read permission", [&] {
             m_app.installFactory();
             ::chmod(factory.c_str(), 0000);
         },
         u"Can't read the file " + name + u": it cannot be read."},
        {"undecodable", [&] { test::writeBytes(factory, "\xEF\xBB\xBF[Config0]\r\nK0=\xFF\r\n"); },
         u"Can't read the file " + name + u": its text cannot be decoded."},
    };
    // Each case first removes whatever the previous case made. remove handles a file, a link, a
    // FIFO or the empty folder, and ec absorbs a missing entry. It then builds this case's entry
    // and expects reset to fail with that entry's message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(factory, ec);
        c.make();
        m_sink.clear();
        ConfigRecord record = held;
        record.buttonCode[1][4] = 40;  // edited, not downloaded
        EXPECT_EQ(ResetConfiguration(record, m_app.configFolder(), redraw()), FileOperationResult::Failed);
        EXPECT_EQ(m_sink.messages(), std::vector<std::u16string>{c.message});
        // The edit survives, so a failed reset loads no factory values.
        EXPECT_EQ(record.buttonCode[1][4], 40);
        EXPECT_EQ(test::readAll(m_app.configFile()), before);
        ::chmod(factory.c_str(), 0644);
    }
    EXPECT_EQ(m_redraws, 0);
}

// A configuration file that is there but cannot be read is reported with its reason and
// loads nothing: it is never taken for an empty file.
TEST_F(FileOperations, ReadProfileTellsAnUnreadableFileFromAMissingOne) {
    m_app.installConfig();
    ConfigRecord record = loadAll(m_app);
    const ConfigRecord held = record;
    ::chmod(m_app.configFile().c_str(), 0000);
    // The file is present but has no read permission; the first message expects "it cannot be
    // read".
    EXPECT_FALSE(ReadProfile(record, m_app.configFolder(), 0, false));
    ::chmod(m_app.configFile().c_str(), 0644);
    fs::remove(m_app.configFile());
    fs::create_directory(m_app.configFile());
    EXPECT_FALSE(ReadProfile(record, m_app.configFolder(), 1, false));
    fs::remove(m_app.configFile());
    EXPECT_FALSE(ReadProfile(record, m_app.configFolder(), 2, false));
    // None of the three failed reads changed the record.
    EXPECT_EQ(record, held);
    const std::u16string name = fromPath(m_app.configFile());
    // Three reasons give three distinct messages: no permission, a folder, and an absent file. The
    // absent file keeps its own message text.
    EXPECT_EQ(m_sink.messages(),
              (std::vector<std::u16string>{u"Can't read the file " + name + u": it cannot be read.",
                                           u"Can't read the file " + name + u": it is not a regular file.",
                                           u"Error：Config.ini文件不存在!"}));
}

TEST_F(FileOperations, ImportThenExportKeepsKeysAndValues) {
    AppFolder other;
    other.installConfig();
    ConfigRecord record;
    // The chooser answers the import with the source file and the later export with out.ini, in
    // that order.
    ScriptedFileChooser chooser({fromPath(other.configFile()), fromPath(m_app / "out.ini")});
    ImportConfiguration(record, m_app.app(), m_app.configFolder(), chooser, redraw());
    // A download in between stores the four profiles as the program writes them.
    for (int p = 0; p < kProfileCount; ++p) {
        WriteProfile(record, m_app.configFile(), p);
    }
    ExportConfiguration(m_app.app(), m_app.configFolder(), chooser, redraw());
    // Compared as sorted, case-folded triples rather than as bytes: every key and value must
    // survive import, writing and export.
    EXPECT_EQ(contents(m_app / "out.ini"), contents(other.configFile()));
    EXPECT_TRUE(m_sink.messages().empty());
}

TEST_F(FileOperations, ResetReadsTheFactoryProfilesInReverseAndWritesThemBack) {
    m_app.installConfig();
    m_app.installFactory();
    ConfigRecord record = loadAll(m_app);
    ini::resetStats();
    EXPECT_EQ(ResetConfiguration(record, m_app.configFolder(), redraw()),
              FileOperationResult::Done);
    // Reset writes all four profiles with a single file replacement.
    EXPECT_EQ(ini::stats().replacements, 1u);
    EXPECT_EQ(m_redraws, 1);
    EXPECT_TRUE(m_sink.messages().empty());

    // Profile 0 was read last: its "WHEEL_STATUS" is the one written everywhere.
    EXPECT_EQ(record.wheelStatus, 0);
    for (const char16_t* section : {u"Config0", u"Config1", u"Config2", u"Config3"}) {
        EXPECT_EQ(ini::readString(m_app.configFile(), section, u"WHEEL_STATUS", u"", 5), u"0");
        EXPECT_EQ(ini::readString(m_app.configFile(), section, u"K8", u"", 5), u"14");
    }
    EXPECT_EQ(loadAll(m_app), record);
    // After reset fireTime is 50, the same as a default record.
    EXPECT_EQ(record.fireTime, 50);
    // Keys of other owners stay.
    EXPECT_EQ(ini::readString(m_app.configFile(), u"Init", u"CurConfig", u"", 5), u"2");
}

TEST_F(FileOperations, ResetWithoutFactoryFileShowsItsMessageOnceAndChangesNothing) {
    m_app.installConfig();
    const std::string before = test::readAll(m_app.configFile());
    ConfigRecord record = loadAll(m_app);
    record.buttonCode[1][4] = 40;  // edited, not downloaded
    EXPECT_EQ(ResetConfiguration(record, m_app.configFolder(), redraw()),
              FileOperationResult::Failed);
    // Exactly one message, so the missing factory file is not reported again by a later step.
    EXPECT_EQ(m_sink.messages(), std::vector<std::u16string>(1, u"Error：ConfigReset.ini文件不存在!"));
    EXPECT_EQ(test::readAll(m_app.configFile()), before);
    EXPECT_EQ(record.buttonCode[1][4], 40);
    EXPECT_EQ(m_redraws, 0);
}

// A save that fails is reported with the file's name, and the settings stay as they were.
TEST_F(FileOperations, ResetThatCannotSaveSaysSo) {
    m_app.installConfig();
    m_app.installFactory();
    const ConfigRecord held = loadAll(m_app);
    ConfigRecord record = held;
    ::chmod(m_app.configFile().c_str(), 0444);
    EXPECT_EQ(ResetConfiguration(record, m_app.configFolder(), redraw()), FileOperationResult::Failed);
    ::chmod(m_app.configFile().c_str(), 0644);
    EXPECT_EQ(m_sink.messages(), std::vector<std::u16string>{u"Can't save the file " +
                                                             fromPath(m_app.configFile()) +
                                                             u": the file or its folder cannot be written."});
    // After the failed save, both the record and the file are as they were before reset.
    EXPECT_EQ(record, held);
    EXPECT_EQ(loadAll(m_app), held);
}

// The chooser gives before.ini twice, once to export and once to import. Reset changes the record,
// and importing the exported file brings back both the record and the file.
TEST_F(FileOperations, ResetThenImportOfTheExportedFileRestoresAllProfiles) {
    m_app.installConfig();
    m_app.installFactory();
    ConfigRecord record = loadAll(m_app);
    const ConfigRecord before = record;
    const fs::path saved = m_app / "before.ini";
    ScriptedFileChooser chooser({fromPath(saved), fromPath(saved)});
    ExportConfiguration(m_app.app(), m_app.configFolder(), chooser, redraw());
    ResetConfiguration(record, m_app.configFolder(), redraw());
    ASSERT_NE(record, before);
    ImportConfiguration(record, m_app.app(), m_app.configFolder(), chooser, redraw());
    EXPECT_EQ(record, before);
    EXPECT_EQ(loadAll(m_app), before);
    EXPECT_TRUE(m_sink.messages().empty());
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// The names in a folder, the hidden ones included.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // directory_iterator lists dot files too, which lets leftover temporary or lock files show up;
    // sorting makes listings comparable.
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An export writes the chosen file and nothing else: the user's files that look like
// the program's temporary files stay, no lock file is left, and a target that is no
// regular file is refused before anything is made beside it.
TEST_F(FileOperations, ExportTouchesNothingButTheChosenFile) {
    m_app.installConfig();
    const std::filesystem::path folder = m_app / "user";
    std::filesystem::create_directory(folder);
    // Names that resemble temporary files are planted to show that export leaves them alone.
    for (const char* name : {".notes.tmp999999-1", ".gmouse-999998-0.tmp", "keep.txt"}) {
        test::writeBytes(folder / name, name);
    }
    const std::vector<std::string> before = namesIn(folder);
    ScriptedFileChooser chooser({fromPath(folder / "mine.ini")});
    ASSERT_EQ(ExportConfiguration(m_app.app(), m_app.configFolder(), chooser, redraw()),
              FileOperationResult::Done);
    std::vector<std::string> expected = before;
    expected.push_back("mine.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_EQ(test::readAll(folder / ".notes.tmp999999-1"), ".notes.tmp999999-1");

    // A device, a FIFO and a folder in the chosen name's place.
    std::filesystem::create_directory(folder / "dir.ini");
    ::mkfifo((folder / "fifo.ini").c_str(), 0644);
    expected = namesIn(folder);
    // Each target is not a regular file and is refused with "Error!". The folder listing stays as
    // it was before the loop, and no lock file appears in /dev or in the folder.
    for (const std::filesystem::path& target :
         {std::filesystem::path("/dev/full"), folder / "dir.ini", folder / "fifo.ini"}) {
        SCOPED_TRACE(target.string());
        m_sink.clear();
        ScriptedFileChooser refused({fromPath(target)});
        EXPECT_EQ(ExportConfiguration(m_app.app(), m_app.configFolder(), refused, redraw()),
                  FileOperationResult::Failed);
        EXPECT_EQ(m_sink.messages(), std::vector<std::u16string>{u"Error!"});
    }
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_FALSE(std::filesystem::exists("/dev/.gmouse.lock"));
    EXPECT_FALSE(std::filesystem::exists(folder / ".gmouse.lock"));
}

// A factory file that is cut, lost keys or holds values out of range is refused whole:
// neither the settings nor config.ini change (no zeros are stored).
TEST_F(FileOperations, ResetRefusesAnIncompleteFactoryFile) {
    m_app.installConfig();
    const std::string before = test::readAll(m_app.configFile());
    const ConfigRecord held = loadAll(m_app);
    const std::string whole = test::readAll(AppFolder::fixturePath("configReset.ini"));
    std::string dropped = whole;
    // Removes the DPI_SET3 key name and the two characters after it, so one key is lost.
    dropped.erase(dropped.find("DPI_SET3="), std::string("DPI_SET3=").size() + 2);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut at 10 %", whole.substr(0, whole.size() / 10)},
        {"cut at 50 %", whole.substr(0, whole.size() / 2)},
        {"no [Config2]", [&] {
             std::string t = whole;
             // 9 is the length of "[Config2]".
             t.replace(t.find("[Config2]"), 9, "[Other]");
             return t;
         }()},
        {"a key dropped", dropped},
        {"a value out of range", [&] {
             std::string t = whole;
             // 11 is the length of "DPI_SPEED=5", and -1 is the value reset must refuse.
             t.replace(t.find("DPI_SPEED=5"), 11, "DPI_SPEED=-1");
             return t;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_sink.clear();
        test::writeBytes(m_app.factoryFile(), c.bytes);
        // The factory file is rewritten under the same name between cases, so the ini cache is
        // cleared to make each case read its own bytes.
        ini::clearCache();
        ConfigRecord record = held;
        EXPECT_EQ(ResetConfiguration(record, m_app.configFolder(), redraw()), FileOperationResult::Failed);
        ASSERT_EQ(m_sink.messages().size(), 1u);
        // An rfind result of 0 means the message starts with the "cannot read file" prefix and the
        // path, leaving the reason free to vary.
        EXPECT_EQ(m_sink.messages()[0].rfind(u"无法读取文件 " + fromPath(m_app.factoryFile()) + u"：", 0), 0u);
        EXPECT_EQ(record, held);
        EXPECT_EQ(test::readAll(m_app.configFile()), before);
    }
    // No backup was ever made, since each refusal came before the configuration file was touched.
    EXPECT_FALSE(std::filesystem::exists(m_app.configFile().string() + ".bak"));
}

}  // namespace
}  // namespace gm
