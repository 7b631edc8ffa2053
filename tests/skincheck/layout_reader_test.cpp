/*
 * Checks how skin layout files are read. It covers how one INI value is cut into seven
 * comma-separated fields, how those fields become a button's rectangle and texts, and how whole
 * layouts are loaded for each interface language. Files are written into a temporary folder. A
 * recording message sink catches every message the reader shows, and a counting hook shows how
 * often the failure callback runs. Loaders that meet a missing file report it, still return tables
 * of the full entry count and go on with the other files.
 */
#include "skin/layout_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/message_sink.h"
#include "platform/text.h"
#include "skin/main_layouts.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// This message is expected when a layout file is absent; the next one is expected when a value has
// more than six commas.
constexpr char16_t kMissing[] = u"找不到配置文件";
constexpr char16_t kTooMany[] = u"加载ini错误！";

// Binary mode writes the text byte for byte, so CRLF line endings written by a test reach the
// reader unchanged.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct SplitCase {
    const char* name;
    const char16_t* value;
    std::array<const char16_t*, 7> fields;
    bool tooMany;
};

class SplitLayoutValueTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLayoutValueTest, SplitsIntoSevenFields) {
    const SplitCase& c = GetParam();
    // Starting from the opposite of the expected flag proves that splitLayoutValue sets the flag
    // either way rather than leaving it as found.
    bool tooMany = !c.tooMany;
    const LayoutFields fields = splitLayoutValue(c.value, &tooMany);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(fields[i], c.fields[i]) << "field " << i;
    EXPECT_EQ(tooMany, c.tooMany);
}

// A text becomes a field only when a comma closes it, except that everything after the sixth comma
// becomes field 6 as it stands. So "a,1,2,3,4,cap" loses "cap", and with seven commas field 6
// keeps "r1,r2" and the too-many flag is set.
INSTANTIATE_TEST_SUITE_P(
    Commas, SplitLayoutValueTest,
    ::testing::Values(
        SplitCase{"NoComma", u"Left click", {u"Left click", u"", u"", u"", u"", u"", u""}, false},
        SplitCase{"Empty", u"", {u"", u"", u"", u"", u"", u"", u""}, false},
        SplitCase{"SixCommas", u"b,1,2,3,4,OK,x", {u"b", u"1", u"2", u"3", u"4", u"OK", u"x"}, false},
        // Four texts: the fourth has no closing comma and is dropped with everything after.
        SplitCase{"ThreeCommas", u"a,b,c,d", {u"a", u"b", u"c", u"", u"", u"", u""}, false},
        SplitCase{"FiveCommas", u"a,1,2,3,4,cap", {u"a", u"1", u"2", u"3", u"4", u"", u""}, false},
        // Eight texts: the seventh and eighth stay joined in field 6.
        SplitCase{"SevenCommas", u"a,1,2,3,4,cap,r1,r2", {u"a", u"1", u"2", u"3", u"4", u"cap", u"r1,r2"}, true},
        SplitCase{"OnlyCommas", u",,,,,,", {u"", u"", u"", u"", u"", u"", u""}, false},
        SplitCase{"TrailingRest", u",10,20,30,40,,", {u"", u"10", u"20", u"30", u"40", u"", u""}, false}),
    [](const ::testing::TestParamInfo<SplitCase>& c) { return std::string(c.param.name); });

// sink is declared before scoped, so it is built first and destroyed last: the scope that routes
// messages to it never outlives it.
class LayoutReaderTest : public ::testing::Test {
protected:
    test::TempDir dir;
    RecordingMessageSink sink;
    ScopedMessageSink scoped{sink};
};

TEST_F(LayoutReaderTest, ReadsAnEntryAndConvertsItsNumbers) {
    const fs::path file = dir / "skin_keyset.ini";
    // The value has seven commas and loose numbers: " 40" reads as 40 and "60px" as 60. The height
    // -70 is kept, which makes the button empty and unable to contain even its own top-left
    // corner.
    writeFile(file, "[BUTTONPOS]\r\n0=display, 40,60px,300,-70,确定,more,text\r\n1=x\r\n");
    const SkinButton entry = SkinButton::fromFields(ReadButtonPosEntry(file, u"BUTTONPOS", 0, {}));
    EXPECT_EQ(entry.label, u"display");
    EXPECT_EQ(entry.left, 40);
    EXPECT_EQ(entry.top, 60);
    EXPECT_EQ(entry.width, 300);
    EXPECT_EQ(entry.height, -70);
    EXPECT_EQ(entry.caption, u"确定");
    EXPECT_EQ(entry.rest, u"more,text");
    EXPECT_TRUE(entry.isEmpty());
    EXPECT_FALSE(entry.contains(40, 60));
    // Seven commas are still used, after the message.
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{kTooMany});

    // An absent key gives empty fields, so the rectangle is the default SkinRect.
    const SkinButton missingKey = SkinButton::fromFields(ReadLayoutEntry(file, u"BUTTONPOS", 7, {}));
    EXPECT_EQ(missingKey.rect(), SkinRect{});
}

TEST_F(LayoutReaderTest, ReadsAtMost259Characters) {
    const fs::path file = dir / "long.ini";
    writeFile(file, "[S]\n0=" + std::string(300, 'a') + "\n");
    // A 300-character value is cut to kLayoutValueMaxChars.
    EXPECT_EQ(ReadLayoutEntry(file, u"S", 0, {})[0].size(), kLayoutValueMaxChars);
}

TEST_F(LayoutReaderTest, MissingFileShowsTheMessageRunsTheHookAndYieldsEmptyFields) {
    int hookRuns = 0;
    const LayoutFields fields = ReadLayoutEntry(dir / "none.ini", u"BUTTONPOS", 3, [&] { ++hookRuns; });
    EXPECT_EQ(fields, LayoutFields{});
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{kMissing});
}

TEST_F(LayoutReaderTest, PopupLayoutReportsAMissingFileOnce) {
    int hookRuns = 0;
    // A missing file costs one message and one hook run for the whole popup layout, not one per
    // entry, and the layout still holds 14 entries and 3 edit rectangles.
    const SkinLayout layout = LoadPopupLayout(dir / "INI_CN" / "skin_gun.ini", 14, 3, [&] { ++hookRuns; });
    EXPECT_EQ(layout.size(), 14);
    EXPECT_EQ(layout.editRects.size(), 3u);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(sink.messages().size(), 1u);
}

TEST_F(LayoutReaderTest, LayoutFilePathFollowsTheLanguage) {
    // Language 1 picks INI_EN with "_en" added to the name; other numbers, such as 7, give INI_CN
    // with the bare name.
    EXPECT_EQ(layoutFilePath("skins", 0, "LBWarning"), fs::path("skins/INI_CN/LBWarning.ini"));
    EXPECT_EQ(layoutFilePath("skins", 1, "LBWarning"), fs::path("skins/INI_EN/LBWarning_en.ini"));
    EXPECT_EQ(layoutFilePath("skins", 7, "skin_gun"), fs::path("skins/INI_CN/skin_gun.ini"));
}

// hitTest(x, y, first, last) returns the first entry in first..last that contains the point. Right
// and bottom edges are exclusive, so (10, 10) misses entry 0 (0..9) and lands in entry 1 (5..14).
// last 50 lies past the three entries.
TEST(SkinLayoutTest, HitTestFindsTheFirstEntryAndStaysInsideTheTable) {
    SkinLayout layout;
    layout.buttons.push_back(SkinButton{u"", 0, 0, 10, 10, u"", u""});
    layout.buttons.push_back(SkinButton{u"", 5, 5, 10, 10, u"", u""});
    layout.buttons.push_back(SkinButton{u"", 2147483600, 0, 2147483600, 10, u"", u""});
    EXPECT_EQ(layout.hitTest(6, 6, 0, 50), 0);
    EXPECT_EQ(layout.hitTest(6, 6, 1, 50), 1);
    EXPECT_EQ(layout.hitTest(10, 10, 0, 50), 1);  // right and bottom edges are outside entry 0
    EXPECT_EQ(layout.hitTest(15, 15, 0, 50), kNoEntry);
    EXPECT_EQ(layout.hitTest(6, 6, -5, -1), kNoEntry);
    // A rectangle whose right edge passes the 32-bit range neither wraps nor holds x < left.
    EXPECT_EQ(layout.hitTest(2147483647, 5, 0, 50), 2);
    // x = -10 lies left of entry 2, so there is no hit even though its right edge overflows.
    EXPECT_EQ(layout.hitTest(-10, 5, 2, 2), kNoEntry);
    // Out-of-range indices and empty edit or display tables give an empty rectangle.
    EXPECT_EQ(layout.button(3).rect(), SkinRect{});
    EXPECT_EQ(layout.button(-1).rect(), SkinRect{});
    EXPECT_EQ(layout.editRect(0), SkinRect{});
    EXPECT_EQ(layout.displayRect(9), SkinRect{});
}

// A skin folder with the five main layout files in one language.
class MainLayoutsTest : public LayoutReaderTest {
protected:
    // The folder name and the suffix ("_en" or none) pick the language. Entry 66 of the advanced
    // file is the DPI slider, at left 60 with the given width.
    void writeMainFiles(const std::string& lang, const std::string& suffix, int sliderWidth) {
        const fs::path folder = dir / lang;
        writeFile(folder / ("skin_main" + suffix + ".ini"),
                  "[BUTTONPOS]\n0=winbutton,876,18,32,30,,minimise\n49=x,1,2,3,4,last,\n"
                  "[BtnExpand]\n50=x,5,6,7,8,expand,\n"
                  "[FUN_STRING]\n1=Left click\n33=Copy,ignored\n47=Preset 15\n"
                  "[EDIT]\n0=r,10,20,30,40,,\n3=r,1,1,1,1,,\n");
        writeFile(folder / ("skin_color" + suffix + ".ini"), "[BUTTONPOS]\n102=x,1,1,2,2,led,\n");
        writeFile(folder / ("skin_advance" + suffix + ".ini"),
                  "[BUTTONPOS]\n66=dpislider,60,290," + std::to_string(sliderWidth) + ",44,,\n");
        writeFile(folder / ("skin_mac" + suffix + ".ini"),
                  "[BUTTONPOS]\n19=x,0,0,1,1,m,\n[EDIT]\n2=repeat,858,202,60,30,,\n"
                  "[MACRODISPLAY]\n1=list,30,112,260,424,,\n3=list,660,364,310,172,,\n");
        writeFile(folder / ("LBWarning" + suffix + ".ini"), "[BUTTONPOS]\n2=text,24,64,392,56,Sure?,\n");
    }
};

// The step width is the slider width divided by 16, so 463 gives 28 and 160 gives 10. EDIT
// "r,10,20,30,40" becomes {10, 20, 40, 60}, with right = left + width and bottom = top + height.
TEST_F(MainLayoutsTest, LoadsEveryFileOfTheLanguage) {
    writeMainFiles("INI_CN", "", 463);
    writeMainFiles("INI_EN", "_en", 160);
    int hookRuns = 0;
    const MainLayouts cn = LoadMainLayouts(dir.path(), 0, [&] { ++hookRuns; });
    EXPECT_EQ(hookRuns, 0);
    EXPECT_TRUE(sink.messages().empty());
    EXPECT_EQ(cn.main.size(), kMainEntryCount);
    EXPECT_EQ(cn.advanced.size(), kAdvancedEntryCount);
    EXPECT_EQ(cn.macro.size(), kMacroEntryCount);
    EXPECT_EQ(cn.lighting.size(), kLightingEntryCount);
    EXPECT_EQ(cn.warning.size(), kWarningEntryCount);
    EXPECT_EQ(cn.main.button(0).rest, u"minimise");
    EXPECT_EQ(cn.main.button(49).caption, u"last");
    EXPECT_EQ(cn.main.button(50).caption, u"expand");
    EXPECT_EQ(cn.lighting.button(102).caption, u"led");
    EXPECT_EQ(cn.macro.button(19).caption, u"m");
    EXPECT_EQ(cn.warning.button(2).caption, u"Sure?");
    // functionName takes only the first field of a FUN_STRING value and is empty for keys that are
    // absent or out of range.
    EXPECT_EQ(cn.functionName(1), u"Left click");
    EXPECT_EQ(cn.functionName(33), u"Copy");
    EXPECT_EQ(cn.functionName(47), u"Preset 15");
    EXPECT_EQ(cn.functionName(0), u"");
    EXPECT_EQ(cn.functionName(2), u"");
    EXPECT_EQ(cn.functionName(48), u"");
    EXPECT_EQ(cn.functionName(-1), u"");
    EXPECT_EQ(cn.main.editRect(0), (SkinRect{10, 20, 40, 60}));
    // EDIT names only keys 0 and 3, yet the table holds four rectangles.
    EXPECT_EQ(cn.main.editRects.size(), 4u);
    EXPECT_EQ(cn.macro.editRect(2), (SkinRect{858, 202, 918, 232}));
    EXPECT_EQ(cn.macro.displayRect(1), (SkinRect{30, 112, 290, 536}));
    EXPECT_TRUE(cn.macro.displayRect(2).isEmpty());
    EXPECT_EQ(cn.macro.displayRect(3), (SkinRect{660, 364, 970, 536}));
    EXPECT_EQ(cn.dpiSliderLeft, 60);
    EXPECT_EQ(cn.dpiStepWidth, 28);

    const MainLayouts en = LoadMainLayouts(dir.path(), 1, {});
    EXPECT_EQ(en.dpiStepWidth, 10);
}

TEST_F(MainLayoutsTest, DpiStepWidthTruncates) {
    // Integer division truncates toward zero: 175 / 16 = 10, 15 / 16 = 0 and -20 / 16 = -1.
    for (const auto& [width, step] : {std::pair{160, 10}, {15, 0}, {175, 10}, {-20, -1}}) {
        MainLayouts layouts;
        layouts.advanced.buttons.resize(kAdvancedEntryCount);
        layouts.advanced.buttons[kDpiSliderEntry].left = 60;
        layouts.advanced.buttons[kDpiSliderEntry].width = width;
        updateDpiSlider(layouts);
        EXPECT_EQ(layouts.dpiStepWidth, step) << width;
        EXPECT_EQ(layouts.dpiSliderLeft, 60);
    }
}

// Without skin_advance.ini the advanced table still has its full size of empty entries, so the
// slider width and step width are 0, while the other files are read normally.
TEST_F(MainLayoutsTest, AMissingFileIsReportedOnceAndTheOthersAreStillRead) {
    writeMainFiles("INI_CN", "", 160);
    fs::remove(dir / "INI_CN" / "skin_advance.ini");
    int hookRuns = 0;
    const MainLayouts layouts = LoadMainLayouts(dir.path(), 0, [&] { ++hookRuns; });
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{kMissing});
    EXPECT_EQ(layouts.advanced.size(), kAdvancedEntryCount);
    EXPECT_EQ(layouts.dpiStepWidth, 0);
    EXPECT_EQ(layouts.macro.button(19).caption, u"m");
    EXPECT_EQ(layouts.warning.button(2).caption, u"Sure?");
}

// The English file is found through its "_en" suffix. The Chinese folder is absent, which gives a
// full-size empty layout and one hook run.
TEST_F(MainLayoutsTest, WarningLayoutAlone) {
    writeMainFiles("INI_EN", "_en", 160);
    EXPECT_EQ(LoadWarningLayout(dir.path(), 1, {}).button(2).caption, u"Sure?");
    int hookRuns = 0;
    EXPECT_EQ(LoadWarningLayout(dir.path(), 0, [&] { ++hookRuns; }).size(), kWarningEntryCount);
    EXPECT_EQ(hookRuns, 1);
}

}  // namespace
}  // namespace gm
