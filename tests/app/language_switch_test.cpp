/*
 * Tests switching the interface language of a running session. The switch saves the macro shown in
 * the editor to the group file of the language being left, writes VER_SEL, then loads the other
 * language's macro folder and groups. It reports ten numbered steps through an optional callback.
 * The fixture starts in English and adds a Chinese macro folder, so each test can check which
 * folder and file each step reaches.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/plug_in_message.h"
#include "app/session_fixture.h"
#include "config/ui_language.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// These numbers are what the session reports as uiLanguage and what VER_SEL stores.
constexpr std::int32_t kChinese = 0;
constexpr std::int32_t kEnglish = 1;

// A session brought up in English ("Main" with "Hello" and "Spray"), with a Chinese macro
// folder holding the group "工作" (one macro "你好").
class LanguageSwitchTest : public test::SessionFixture {
protected:
    // Only the start-up steps from the skin folder to the macro groups are run, which is enough to
    // load the language, the folders and the groups.
    void SetUp() override {
        SessionFixture::SetUp();
        chineseFolder = dir.path() / "skins" / "INI_CN" / "macro";
        bringUp();
        for (int step = kStepSkinFolder; step <= kStepMacroGroups; ++step) {
            session->runStartupStep(step);
        }
        ASSERT_EQ(session->uiLanguage(), kEnglish);
        std::vector<Macro> macros{test::namedMacro(u"你好", {test::event(0x04, kActionPress, 10)})};
        ASSERT_EQ(writeGroup(chineseFolder / toPath(u"工作.dat"), macros, false), ini::Status::Ok);
        GroupList index;
        index.append(u"工作");
        ASSERT_EQ(writeGroupIndex(index, chineseFolder), ini::Status::Ok);
        // The callback reads the member selection at the moment it is called, so a test sets
        // selection before each switch.
        session->setMacroRowSelection([this] { return selection; });
    }

    std::optional<MacroRowSelection> selection;
    fs::path chineseFolder;
};

TEST_F(LanguageSwitchTest, StepsRunInOrderAndTheShownMacroReachesTheOldFolder) {
    session->groups().currentGroup = 0;
    selection = MacroRowSelection{0, 1};
    session->macroTable().records[1].repeatCount = 9;  // an edit not yet in the file

    std::vector<int> steps;
    std::vector<std::u16string> groupAtStep;
    // Each step records the name of group 0 at that moment, which shows when the groups are
    // replaced.
    session->SwitchLanguage(kChinese, [&](int step) {
        steps.push_back(step);
        groupAtStep.push_back(session->groups().names[0]);
        if (step == kSwitchSaveShownMacro) {
            EXPECT_EQ(session->uiLanguage(), kEnglish);  // still the language being left
        }
        if (step == kSwitchLanguageFlag) {
            EXPECT_EQ(session->uiLanguage(), kChinese);
            EXPECT_EQ(configValue("Init", "VER_SEL"), "0");
        }
    });
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The groups change at step 7, before the window rebuilds the macro page at step 8.
    EXPECT_EQ(groupAtStep[5], u"Main");
    EXPECT_EQ(groupAtStep[6], u"工作");

    Macro stored;
    // Row 1 of the English group file carries the unsaved repeat count 9, written by the save step
    // before the folder changed.
    ASSERT_TRUE(readMacroAt(groupFile(), 1, kEnglish, stored));
    EXPECT_EQ(stored.repeatCount, 9);
    EXPECT_EQ(session->folders().macro.macroFolder, chineseFolder);
    EXPECT_EQ(session->groups().count, 1);
    EXPECT_EQ(session->groups().macroNames[0][0], u"你好");
    EXPECT_EQ(session->macroTable().count, 1);
    EXPECT_EQ(macroName(session->macroTable().records[0]), u"你好");

    // And back: the Chinese macro shown goes to the Chinese file.
    selection = MacroRowSelection{0, 0};
    session->macroTable().records[0].repeatCount = 4;
    session->SwitchLanguage(kEnglish);
    ASSERT_TRUE(readMacroAt(chineseFolder / toPath(u"工作.dat"), 0, kChinese, stored));
    EXPECT_EQ(stored.repeatCount, 4);
    EXPECT_EQ(session->groups().names[0], u"Main");
    EXPECT_EQ(configValue("Init", "VER_SEL"), "1");
    // No message was shown in either direction.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LanguageSwitchTest, ALanguageWithoutGroupsLeavesNoOldNames) {
    GroupList none;
    ASSERT_EQ(writeGroupIndex(none, chineseFolder), ini::Status::Ok);
    session->SwitchLanguage(kChinese);
    // An empty index leaves no groups, no old macro names in any slot, and a table whose first
    // record equals a default Macro.
    EXPECT_EQ(session->groups().count, 0);
    for (const auto& names : session->groups().macroNames) {
        for (const auto& name : names) {
            EXPECT_TRUE(name.empty());
        }
    }
    EXPECT_EQ(session->macroTable().count, 0);
    EXPECT_EQ(session->macroTable().records[0], Macro{});
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LanguageSwitchTest, TheSameLanguageAgainReloadsAndSavesAgain) {
    selection = MacroRowSelection{0, 0};
    session->macroTable().records[0].repeatCount = 3;
    std::vector<int> steps;
    // Switching to the current language still runs all ten steps, so the shown macro is saved and
    // the groups are reloaded.
    session->SwitchLanguage(kEnglish, [&](int step) { steps.push_back(step); });
    EXPECT_EQ(steps.size(), 10u);
    Macro stored;
    ASSERT_TRUE(readMacroAt(groupFile(), 0, kEnglish, stored));
    EXPECT_EQ(stored.repeatCount, 3);
    EXPECT_EQ(session->groups().names[0], u"Main");
    EXPECT_EQ(macroName(session->macroTable().records[1]), u"Spray");
}

TEST_F(LanguageSwitchTest, NoRowOfTheOpenGroupMeansNothingIsWritten) {
    std::string before;
    ASSERT_TRUE(readFileBytes(groupFile(), before));
    // Neither an absent selection nor a selection in group 3, while the session holds one group,
    // changes the group file by a single byte.
    for (const std::optional<MacroRowSelection>& row :
         {std::optional<MacroRowSelection>{}, std::optional<MacroRowSelection>{MacroRowSelection{3, 0}}}) {
        selection = row;
        session->SwitchLanguage(kEnglish);
        std::string after;
        ASSERT_TRUE(readFileBytes(groupFile(), after));
        EXPECT_EQ(after, before);
    }
}

TEST_F(LanguageSwitchTest, TheNextStartComesUpInTheNewLanguage) {
    session->SwitchLanguage(kChinese);
    QueuedDispatcher otherDispatcher;
    // A second Session on the same folder reads the stored language. It therefore starts in
    // Chinese and loads the Chinese groups, and its configuration file carries the Chinese plug-in
    // message.
    Session next(dir.path(), *link, otherDispatcher, desktop);
    next.setWorkersEnabled(false);
    for (int step = kStepSkinFolder; step <= kStepMacroGroups; ++step) {
        next.runStartupStep(step);
    }
    EXPECT_EQ(next.uiLanguage(), kChinese);
    EXPECT_EQ(next.groups().names[0], u"工作");
    EXPECT_EQ(plugInMessageFor(configFile()), plugInMessage(productName(next.product(), kChinese), kChinese));
}

}  // namespace
}  // namespace gm
