#include "config/config_file.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    ConfigRecord r;
    for (int p = 0; p < kProfileCount; ++p) {
        ReadProfile(r, app.configFolder(), p, false);
    }
    return r;
}

class FileOperations : public ::testing::Test {
protected:
    FileOperations() : m_scope(m_sink) {}
    std::function<void()> redraw() {
        return [this] { ++m_redraws; };
    }

    AppFolder m_app;
    RecordingMessageSink m_sink;
    ScopedMessageSink m_scope;
    int m_redraws = 0;
};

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
    EXPECT_TRUE(request.readOnlyChecked);
    EXPECT_TRUE(request.hideReadOnly);
    EXPECT_FALSE(request.overwritePrompt);
}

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

    EXPECT_EQ(m_sink.messages(), (std::vector<std::u16string>{u"Error!", u"Error!"}));
    EXPECT_EQ(test::readAll(m_app.configFile()), before);
    EXPECT_EQ(record.buttonCode[2][0], 33);
    EXPECT_EQ(m_redraws, 0);
}

TEST_F(FileOperations, ImportThenExportKeepsKeysAndValues) {
    AppFolder other;
    other.installConfig();
    ConfigRecord record;
    ScriptedFileChooser chooser({fromPath(other.configFile()), fromPath(m_app / "out.ini")});
    ImportConfiguration(record, m_app.app(), m_app.configFolder(), chooser, redraw());
    // A download in between stores the four profiles as the program writes them.
    for (int p = 0; p < kProfileCount; ++p) {
        WriteProfile(record, m_app.configFile(), p);
    }
    ExportConfiguration(m_app.app(), m_app.configFolder(), chooser, redraw());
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
    EXPECT_EQ(record.fireTime, 50);
    // Keys of other owners stay.
    EXPECT_EQ(ini::readString(m_app.configFile(), u"Init", u"CurConfig", u"", 5), u"2");
}

TEST_F(FileOperations, ResetWithoutFactoryFileShowsFourMessagesAndWritesTheSettingsBack) {
    m_app.installConfig();
    ConfigRecord record = loadAll(m_app);
    record.buttonCode[1][4] = 40;  // edited, not downloaded
    EXPECT_EQ(ResetConfiguration(record, m_app.configFolder(), redraw()),
              FileOperationResult::Failed);
    EXPECT_EQ(m_sink.messages(), std::vector<std::u16string>(4, u"Error：ConfigReset.ini文件不存在!"));
    EXPECT_EQ(ini::readString(m_app.configFile(), u"Config1", u"K4", u"", 5), u"40");
    EXPECT_EQ(loadAll(m_app), record);
    EXPECT_EQ(m_redraws, 1);
}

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
