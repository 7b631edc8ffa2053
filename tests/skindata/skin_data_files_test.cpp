// The product's data files as the build made them, read with the program's own readers.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "config/config_file.h"
#include "config/config_record.h"
#include "config/product_definition.h"
#include "config/profiles.h"
#include "config/ui_language.h"
#include "macro/group_list.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_ops.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "skindata/skin_data_deployer.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace gm {
namespace {

// kStage holds the build's staged data; kSkins the folder deployed beside the executables.
const fs::path kStage = GMOUSE_SKINDATA_STAGE_DIR;
const fs::path kSkins = fs::path(GMOUSE_BIN_DIR) / "skins";

constexpr int kLanguages[] = {kLanguageChinese, kLanguageEnglish};

// Records every message, so that a reader that complains fails the test.
class DataFilesTest : public ::testing::Test {
protected:
    // gtest evaluates the streamed text only when the expectation fails, so front() is called only
    // on a non-empty list.
    void TearDown() override { EXPECT_TRUE(m_sink.messages().empty()) << toUtf8(m_sink.messages().front()); }

    RecordingMessageSink m_sink;
    // Declared after m_sink, so it is built after the sink and destroyed before it, routing
    // messages there for the whole test.
    ScopedMessageSink m_scope{m_sink};
};

// Every press of a key or button is released later, so no macro leaves one held.
bool keysBalanced(const Macro& m) {
    // A count per event kind: a release with nothing held returns false at once (press, release,
    // release gives -1), and any count left above zero fails at the end.
    std::map<int, int> held;
    for (std::size_t i = 0; i < m.eventCount; ++i) {
        const std::uint8_t k = m.kind[i];
        // Only key kinds and the mouse-button range count; moves, pauses, cpi and led events are
        // skipped.
        const bool key = (k >= kKindFirstKey && k <= kKindLastKey) ||
                         (k >= kKindLeftButton && k <= kKindRightButton);
        if (!key) continue;
        if (m.action[i] == kActionPress) ++held[k];
        if (m.action[i] == kActionRelease && --held[k] < 0) return false;
    }
    return std::all_of(held.begin(), held.end(), [](const auto& h) { return h.second == 0; });
}

// A record the editor would keep as it is.
void expectSoundMacro(const Macro& m, const std::string& where) {
    // normalizeMacro runs on a copy, and a true result is treated as counters or blocks that
    // disagree with the events.
    Macro copy = m;
    EXPECT_FALSE(normalizeMacro(copy)) << where << ": counters or blocks do not match the events";
    EXPECT_FALSE(macroName(m).empty()) << where;
    EXPECT_GT(m.eventCount, 0) << where;
    EXPECT_TRUE(keysBalanced(m)) << where << ": a key stays pressed";
    // The low two bits give the play mode, 0 to 2; modes 1 and 2 need a repeat count of exactly 1,
    // mode 0 at least 1.
    EXPECT_LE(m.playMode & 3, 2) << where;
    if ((m.playMode & 3) != 0) {
        EXPECT_EQ(m.repeatCount, 1) << where;
    } else {
        EXPECT_GE(m.repeatCount, 1) << where;
    }
}

struct MacroFolderContents {
    GroupList groups;
    std::vector<MacroTable> tables;
};

// Reads the group index, opens each group by position into its own table, then loads the macro
// names into the same GroupList.
MacroFolderContents readMacroFolder(const fs::path& folder, int language) {
    MacroFolderContents c;
    loadGroupIndex(c.groups, folder);
    for (int g = 0; g < c.groups.count; ++g) {
        MacroTable table;
        EXPECT_TRUE(openGroup(c.groups, g, true, table, folder, language));
        c.tables.push_back(table);
    }
    loadMacroNames(c.groups, folder);
    return c;
}

TEST_F(DataFilesTest, ProductDefinitionNamesNineButtonsWithSlotZeroOnButtonOne) {
    ProductDefinition product;
    LoadProductDefinition(product, factoryFileIn(kStage / "config"));
    for (const auto& name : {product.productNameCn, product.productNameEn}) {
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 49u);
    }
    EXPECT_NE(product.productNameCn, product.productNameEn);
    // keyMap holding 1 to 9 across nine slots makes it a one-to-one mapping, and slotOf must
    // invert it for each slot.
    ASSERT_EQ(product.keyCount, 9);
    EXPECT_EQ(product.keyMap[0], 1);
    std::set<int> buttons(product.keyMap.begin(), product.keyMap.end());
    EXPECT_EQ(buttons, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "every slot on its own device button";
    for (int s = 0; s < 9; ++s) {
        EXPECT_EQ(product.slotOf(product.keyMap[static_cast<std::size_t>(s)]), s);
    }
}

TEST_F(DataFilesTest, InitSectionHoldsProfileLanguageAndEightNames) {
    const fs::path file = factoryFileIn(kStage / "config");
    const std::int32_t current = ReadCurrentProfile(file);
    EXPECT_GE(current, 0);
    EXPECT_LE(current, 3);
    const std::int32_t language = ReadLanguage(file);
    EXPECT_TRUE(language == kLanguageChinese || language == kLanguageEnglish);
    EXPECT_EQ(ini::readNumber(file, u"Init", u"ConfigNum", 4), 4);
    std::set<std::u16string> seen;
    // One set spans both languages, so a name shared between the Chinese and English lists also
    // fails.
    for (int language2 : kLanguages) {
        for (const auto& name : LoadProfileNames(file, language2)) {
            EXPECT_FALSE(name.empty());
            EXPECT_LE(name.size(), kProfileNameMaxChars);
            EXPECT_TRUE(seen.insert(name).second) << toUtf8(name) << " is not unique";
        }
    }
}

// Whether a stored assignment is one the menus can make and names a macro that exists.
void expectAssignable(ButtonAssignment a, const ConstMacroTable& builtIns, const RecoilMacroTable& recoil,
                      const fs::path& skins, const std::string& where) {
    // Codes fall into five cases: plain functions with no macro flag; 33 to 40, built-ins indexed
    // from 33 (code 35 needs at least three); recoil codes indexed from 50 with flag 1; group
    // codes decoded to a group and macro that must load with events in both languages; anything
    // else fails.
    const std::int32_t c = a.code;
    const std::set<int> plain = {1, 2, 3, 4, 5, 6, 12, 13, 14, 16, 17, 18, 19, 20, 21,
                                 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    if (plain.count(c) != 0) {
        EXPECT_EQ(a.macroFlag, 0) << where;
    } else if (c >= 33 && c <= 40) {
        EXPECT_EQ(a.macroFlag, 0) << where;
        EXPECT_LT(c - 33, builtIns.count) << where;
    } else if (isRecoilMacro(c)) {
        EXPECT_EQ(a.macroFlag, 1) << where;
        EXPECT_LT(c - 50, recoil.count) << where;
    } else if (isGroupMacro(c)) {
        EXPECT_TRUE(a.macroFlag == 0 || a.macroFlag == 1) << where;
        for (int language : kLanguages) {
            const Macro m = loadMacro(macroFoldersFor(skins, language).macroFolder,
                                      groupIndexOfCode(c), macroIndexOfCode(c), language);
            EXPECT_GT(m.eventCount, 0) << where << ": group macro missing in language " << language;
        }
    } else {
        ADD_FAILURE() << where << ": code " << c << " is not made by the menus";
    }
}

TEST_F(DataFilesTest, FactoryProfilesStayInsideTheirLimits) {
    ConstMacroTable builtIns;
    RecoilMacroTable recoil;
    // Both macro tables are read with language 0.
    readConstMacros(constMacroFilePath(kStage), builtIns, 0);
    readRecoilMacros(recoilMacroFilePath(kStage), recoil, 0);
    ProductDefinition product;
    LoadProductDefinition(product, factoryFileIn(kStage / "config"));

    for (int p = 0; p < kProfileCount; ++p) {
        ConfigRecord r;
        ASSERT_TRUE(ReadProfile(r, kStage / "config", p, true));
        const std::string where = "profile " + std::to_string(p);
        bool primary = false;
        for (int s = 0; s < product.slotCount(); ++s) {
            const auto ps = static_cast<std::size_t>(p);
            const auto ss = static_cast<std::size_t>(s);
            expectAssignable(r.assignment(p, s), builtIns, recoil, kStage, where + " slot " + std::to_string(s));
            EXPECT_TRUE(r.ledReactEnable[ps][ss] == 0 || r.ledReactEnable[ps][ss] == 1);
            EXPECT_GE(r.ledReactType[ps][ss], 0);
            EXPECT_LT(r.ledReactType[ps][ss], kLedReactTypeCount);
            // At least one slot of each profile must give the primary click, and in profile 0 it
            // must be slot 0.
            primary = primary || r.buttonCode[ps][ss] == kPrimaryClickCode;
        }
        EXPECT_TRUE(primary) << where << " has no primary click";
        if (p == 0) {
            EXPECT_EQ(r.buttonCode[0][0], kPrimaryClickCode);
        }

        EXPECT_TRUE(r.wheelStatus == 0 || r.wheelStatus == 1);
        ASSERT_GE(r.dpiLevel, 0);
        ASSERT_LT(r.dpiLevel, kDpiLevelCount);
        EXPECT_EQ(r.dpiEnabled[static_cast<std::size_t>(r.dpiLevel)], 1) << "the active level is in use";
        std::vector<int> cpi;
        for (int l = 0; l < kDpiLevelCount; ++l) {
            const auto ls = static_cast<std::size_t>(l);
            EXPECT_LT(r.dpiStep[ls], kDpiStepCount);
            EXPECT_EQ(r.dpiEnabled[ls], 1);
            // adjacent_find with greater_equal stops at the first pair where a level is not below
            // the next, so reaching end means strictly rising steps; 400, 800, 800 would stop at
            // the two 800s.
            cpi.push_back(dpiStepCpi(r.dpiStep[ls]));
            for (std::int32_t level : r.dpiRgb[ls]) {
                EXPECT_GE(level, 0);
                EXPECT_LE(level, 15);
            }
        }
        EXPECT_EQ(cpi.front(), 400);
        EXPECT_EQ(cpi.back(), 6400);
        EXPECT_TRUE(std::adjacent_find(cpi.begin(), cpi.end(), std::greater_equal<>()) == cpi.end())
            << "levels rise from 400 to 6400";
        // Six distinct colour triples are required across the levels.
        std::set<std::array<std::int32_t, 3>> colours(r.dpiRgb.begin(), r.dpiRgb.end());
        EXPECT_EQ(colours.size(), 6u) << "each level has its own colour";
        for (const auto& rgb : r.ledUserRgb) {
            for (std::int32_t level : rgb) {
                EXPECT_GE(level, 0);
                EXPECT_LE(level, 15);
            }
        }
        EXPECT_LE(r.ledType, 4) << "a mode the lighting menu offers";
        EXPECT_LE(r.ledCycleTime, 5);
        EXPECT_GE(r.ledBrightness, 0);
        EXPECT_LE(r.ledBrightness, 6);
        EXPECT_LE(r.cycleColorMask, 0x7F);
        EXPECT_NE(r.cycleColorMask, 0);
        EXPECT_GE(r.pointerSpeed, 1);
        EXPECT_LE(r.pointerSpeed, 10);
        EXPECT_GE(r.wheelSpeed, 1);
        EXPECT_LE(r.wheelSpeed, 10);
        EXPECT_LE(r.pollingRate, 3);
        EXPECT_GE(r.fireTime, 0);
        EXPECT_LE(r.fireTime, 300);
    }
}

// Writing the four profiles back adds no key and changes no value: the factory file
// already holds everything the writer stores, as the writer stores it.
TEST_F(DataFilesTest, FactoryFileHoldsEveryKeyTheWriterStores) {
    test::TempDir dir;
    const fs::path file = dir / "config.ini";
    ASSERT_TRUE(copyFile(factoryFileIn(kStage / "config"), file));
    // Values are gathered into maps, so the check ignores key order and layout and compares only
    // section, key and value.
    std::map<std::u16string, std::map<std::u16string, std::u16string>> before;
    for (const auto& section : ini::sectionNames(file)) {
        for (const auto& key : ini::keyNames(file, section)) {
            before[section][key] = ini::readString(file, section, key, u"", 1000);
        }
    }
    ConfigRecord r;
    // All four profiles are read into one record, which holds every profile, before any is written
    // back.
    for (int p = 3; p >= 0; --p) {
        ASSERT_TRUE(ReadProfile(r, dir.path(), p, false));
    }
    for (int p = 0; p < kProfileCount; ++p) {
        ASSERT_EQ(WriteProfile(r, file, p), ini::Status::Ok);
    }
    std::map<std::u16string, std::map<std::u16string, std::u16string>> after;
    for (const auto& section : ini::sectionNames(file)) {
        for (const auto& key : ini::keyNames(file, section)) {
            after[section][key] = ini::readString(file, section, key, u"", 1000);
        }
    }
    EXPECT_EQ(before, after);
}

TEST_F(DataFilesTest, BuiltInMacrosAreWhollySeenByTheirReader) {
    ConstMacroTable builtIns;
    ASSERT_TRUE(readConstMacros(constMacroFilePath(kStage), builtIns, 0));
    // At least eight built-ins are needed for the menu's codes 33 to 40.
    EXPECT_GE(builtIns.count, 8) << "the menu offers codes 33 to 40";
    EXPECT_LE(builtIns.count, 17);
    // The built-in reader sees only the start of each line; the group reader sees all.
    MacroTable whole;
    // Reading the same file with the group reader gives full records; equality below shows the
    // built-in reader truncates nothing.
    ASSERT_TRUE(readGroupFile(constMacroFilePath(kStage), whole, 0));
    ASSERT_EQ(whole.count, builtIns.count);
    std::set<std::u16string> names;
    for (int i = 0; i < builtIns.count; ++i) {
        const Macro& m = builtIns.records[static_cast<std::size_t>(i)];
        const std::string where = "built-in " + std::to_string(i) + " " + toUtf8(macroName(m));
        expectSoundMacro(m, where);
        EXPECT_EQ(m, whole.records[static_cast<std::size_t>(i)]) << where << " is cut by its reader";
        EXPECT_EQ(m.ledCount, 0) << where;
        EXPECT_TRUE(names.insert(macroName(m)).second) << where;
    }
}

// The built-in macro menu shows the function names of codes 33 and up: each macro does
// what its name says.
TEST_F(DataFilesTest, BuiltInMacrosAreTheOnesTheMenuNames) {
    ConstMacroTable builtIns;
    ASSERT_TRUE(readConstMacros(constMacroFilePath(kStage), builtIns, 0));
    const fs::path layout = fs::path(GMOUSE_SOURCE_DIR) / "skins/INI_EN/skin_main_en.ini";
    ASSERT_TRUE(fs::exists(layout));
    for (int i = 0; i < 8; ++i) {
        // The layout's FUN_STRING entry for each code holds the shown name before its first comma.
        std::u16string shown = ini::readString(layout, u"FUN_STRING", formatInt(33 + i), u"", 200);
        shown = shown.substr(0, shown.find(u','));
        EXPECT_EQ(toUtf8(macroName(builtIns.records[static_cast<std::size_t>(i)])), toUtf8(shown))
            << "code " << 33 + i;
    }
}

TEST_F(DataFilesTest, RecoilMacrosPullDownInModeTwoForADozenWeapons) {
    RecoilMacroTable recoil;
    ASSERT_TRUE(readRecoilMacros(recoilMacroFilePath(kStage), recoil, 0));
    EXPECT_EQ(recoil.count, 12);
    EXPECT_LE(recoil.count, 13) << "the weapon list can choose 13 rows";
    std::set<std::u16string> names;
    for (int i = 0; i < recoil.count; ++i) {
        const auto is = static_cast<std::size_t>(i);
        const Macro& m = recoil.records[is];
        const std::string where = "weapon " + std::to_string(i + 1) + " " + toUtf8(recoil.names[is]);
        expectSoundMacro(m, where);
        EXPECT_EQ(recoil.names[is], macroName(m));
        EXPECT_LE(recoil.names[is].size(), 15u) << where << ": the caption shows 15 characters";
        EXPECT_TRUE(names.insert(recoil.names[is]).second) << where;
        EXPECT_EQ(m.playMode, 2) << where;
        ASSERT_GE(m.moveCount, 1) << where;
        // What the recoil dialog shows: strength = first non-zero value2, interval = the
        // pause after event 0, which apply also gives event 1.
        const auto strength = std::find_if(m.value2.begin(), m.value2.end(), [](auto v) { return v != 0; });
        ASSERT_NE(strength, m.value2.end()) << where;
        EXPECT_GE(*strength, 1);
        EXPECT_LE(*strength, 30) << where << ": inside the range the mouse can adjust";
        EXPECT_EQ(m.optionA, 1) << where;
        EXPECT_EQ(m.optionB, *strength) << where;
        EXPECT_EQ(m.delayAfter[0], m.delayAfter[1]) << where;
        EXPECT_GE(m.delayAfter[0], 10) << where;
        EXPECT_LE(m.delayAfter[0], 9999) << where << ": the interval field holds 4 digits";
        // Every move has no horizontal part, carries the strength, and has a positive Y action;
        // any other event with a non-zero value2 fails.
        for (std::size_t e = 0; e < m.eventCount; ++e) {
            if (m.kind[e] == kKindMove) {
                EXPECT_EQ(m.value1[e], 0) << where;
                EXPECT_EQ(m.value2[e], *strength) << where << ": one strength for every move";
                EXPECT_TRUE(m.action[e] == kActionMoveXNegYPos || m.action[e] == kActionMoveXPosYPos)
                    << where << ": moves pull down";
            } else if (m.value2[e] != 0) {
                ADD_FAILURE() << where << ": only moves carry a strength";
            }
        }
    }
}

TEST_F(DataFilesTest, FactoryGroupsOfBothLanguagesMatchInShape) {
    std::vector<MacroFolderContents> languages;
    for (int language : kLanguages) {
        const MacroFolders folders = macroFoldersFor(kStage, language);
        MacroFolderContents reset = readMacroFolder(folders.resetFolder, language);
        const std::string where = language == 0 ? "INI_CN" : "INI_EN";
        ASSERT_GE(reset.groups.count, 1) << where;
        // Each language's macro folder must hash the same as its reset folder.
        EXPECT_EQ(skindata::contentHash(folders.macroFolder), skindata::contentHash(folders.resetFolder))
            << where << ": macro/ starts as the factory set";
        for (int g = 0; g < reset.groups.count; ++g) {
            const auto gs = static_cast<std::size_t>(g);
            const MacroTable& t = reset.tables[gs];
            const std::string gw = where + " group " + toUtf8(reset.groups.names[gs]);
            EXPECT_FALSE(t.protectedGroup) << gw;
            EXPECT_GE(t.count, 1) << gw;
            EXPECT_LE(t.count, static_cast<int>(kMaxGroupMacros)) << gw;
            // The index's macro count and names for each group must match what the group file
            // holds.
            EXPECT_EQ(reset.groups.macroCounts[gs], t.count) << gw;
            std::set<std::u16string> names;
            for (int i = 0; i < t.count; ++i) {
                const Macro& m = t.records[static_cast<std::size_t>(i)];
                expectSoundMacro(m, gw + " macro " + toUtf8(macroName(m)));
                EXPECT_EQ(reset.groups.macroNames[gs][static_cast<std::size_t>(i)], macroName(m));
                EXPECT_TRUE(names.insert(macroName(m)).second) << gw;
            }
        }
        languages.push_back(std::move(reset));
    }
    // A button bound to group macro (g, m) must do the same in either language.
    const auto& cn = languages[0];
    const auto& en = languages[1];
    ASSERT_EQ(cn.groups.count, en.groups.count);
    for (std::size_t g = 0; g < cn.tables.size(); ++g) {
        EXPECT_NE(cn.groups.names[g], en.groups.names[g]) << "names in the folder's language";
        ASSERT_EQ(cn.tables[g].count, en.tables[g].count) << "group " << g;
        for (std::size_t i = 0; i < static_cast<std::size_t>(cn.tables[g].count); ++i) {
            Macro a = cn.tables[g].records[i];
            Macro b = en.tables[g].records[i];
            // Names are cleared, since they are the one field allowed to differ between languages.
            a.name = {};
            b.name = {};
            EXPECT_EQ(a, b) << "group " << g << " macro " << i;
        }
    }
}

// In the stage, the configuration file must be a byte copy of the factory file.
TEST_F(DataFilesTest, StagedConfigurationStartsAsTheFactoryCopy) {
    std::string factory;
    std::string config;
    ASSERT_TRUE(readFileBytes(factoryFileIn(kStage / "config"), factory));
    ASSERT_TRUE(readFileBytes(configFileIn(kStage / "config"), config));
    EXPECT_EQ(factory, config);
}

// The skin folder beside the executables holds every item; the factory items are the
// staged ones (the others belong to the runs of the program).
TEST_F(DataFilesTest, SkinFolderHoldsTheDeployedItems) {
    for (const skindata::DeployItem& item : skindata::kDeployItems) {
        EXPECT_TRUE(fs::exists(kSkins / item.path)) << item.path;
        // User items may have been changed by runs, so they need only exist; other items must
        // match the stage exactly.
        if (!item.userItem) {
            EXPECT_EQ(skindata::contentHash(kSkins / item.path), skindata::contentHash(kStage / item.path)) << item.path;
        }
    }
    ProductDefinition staged;
    ProductDefinition deployed;
    LoadProductDefinition(staged, factoryFileIn(kStage / "config"));
    // The deployed configuration must name the same product and key count as the staged factory
    // file.
    LoadProductDefinition(deployed, configFileIn(kSkins / "config"));
    EXPECT_EQ(deployed.productNameEn, staged.productNameEn);
    EXPECT_EQ(deployed.keyCount, staged.keyCount);
}

}  // namespace
}  // namespace gm
