// Checks the generated skin folder beside the executables with the program's own readers:
// every layout entry the windows read, every picture they open, the window shapes, and
// the configuration and macro files.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>

#include <map>
#include <set>

#include "config/config_file.h"
#include "config/config_record.h"
#include "config/product_definition.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_ops.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "skin/layout_reader.h"
#include "skin/main_layouts.h"
#include "skin/picture_names.h"
#include "skin/window_region.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// Root of the skin folder next to the built executables; GMOUSE_BIN_DIR is a build-time define.
// Every layout, mask and picture path below is resolved against it.
const fs::path kSkin = fs::path(GMOUSE_BIN_DIR) / "skins";

// QImage decoding and QFont metrics need an application object. The first call builds one and
// later calls return the same instance. argc and argv are static because QGuiApplication keeps
// referring to them for its whole lifetime.
QGuiApplication& guiApp() {
    static int argc = 1;
    static char name[] = "skincheck";
    static char* argv[] = {name, nullptr};
    // Selects the offscreen platform so the tests run without a display. The variable only matters
    // before the first construction of app; setting it again on later calls has no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

// Makes sure the application exists, then decodes the named file under kSkin. A missing or
// unreadable file gives a null QImage, which callers test with isNull.
QImage loadPicture(const std::string& name) {
    guiApp();
    return QImage(QString::fromStdString((kSkin / name).string()));
}

// Converts the mask to ARGB32 so each pixel is one 32-bit word, then hands the pixels to
// WindowRegion::fromMask. The row stride is passed in pixels (bytesPerLine / 4) rather than in
// bytes.
WindowRegion regionOf(const std::string& maskName) {
    QImage mask = loadPicture(maskName).convertToFormat(QImage::Format_ARGB32);
    // A missing mask yields a default WindowRegion. Callers assert a positive width to catch this
    // case.
    if (mask.isNull()) return {};
    return WindowRegion::fromMask(reinterpret_cast<const std::uint32_t*>(mask.constBits()), mask.width(),
                                  mask.height(), mask.bytesPerLine() / 4);
}

// Tests every pixel of the half-open rectangle against the region; right and bottom are excluded.
// For example, {10, 10, 12, 11} checks (10,10) and (11,10). An empty rectangle counts as a
// failure, so an entry the layout never filled cannot pass without being checked.
bool insideRegion(const WindowRegion& region, const SkinRect& r) {
    if (r.isEmpty()) return false;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (!region.contains(x, y)) return false;
        }
    }
    return true;
}

// Label for failure messages; for example, ("skin_main [EDIT]", 3) gives "skin_main [EDIT] entry
// 3".
std::string describe(const std::string& file, std::int32_t entry) {
    return file + " entry " + std::to_string(entry);
}

// A layout file the windows read: its base name, section and key range.
struct LayoutFileSpec {
    // File stem that layoutFilePath combines with a language index (0 or 1).
    const char* base;
    // INI section name, kept as UTF-16 to match the readers' key type.
    const char16_t* section;
    // First key of the range; first and last are both inclusive.
    int first;
    int last;
};

// Each row names a section and the keys the windows read from it. Ranges are inclusive, so
// {"skin_advance", BUTTONPOS, 0, 137} covers 138 keys and BtnExpand covers key 50 alone.
constexpr LayoutFileSpec kLayoutFiles[] = {
    {"skin_main", u"BUTTONPOS", 0, 49},   {"skin_main", u"BtnExpand", 50, 50},
    {"skin_main", u"FUN_STRING", 1, 47},  {"skin_main", u"EDIT", 0, 3},
    {"skin_advance", u"BUTTONPOS", 0, 137}, {"skin_mac", u"BUTTONPOS", 0, 19},
    {"skin_mac", u"EDIT", 0, 2},          {"skin_mac", u"MACRODISPLAY", 1, 3},
    {"skin_color", u"BUTTONPOS", 0, 102}, {"LBWarning", u"BUTTONPOS", 0, 2},
    {"skin_keyset", u"BUTTONPOS", 0, 3},  {"skin_gun", u"BUTTONPOS", 0, 13},
    {"skin_gun", u"EDIT", 0, 2},
};

// Loads the main layouts of both languages once per suite into static members that every test
// reads. The tests themselves never modify them.
class SkinCheckTest : public ::testing::Test {
protected:
    // Reader messages are captured only while the sink is scoped here, then stored in s_messages
    // for the test that expects none. The slot count comes from config.ini and falls back to
    // kSlotCount when the product reports zero slots.
    static void SetUpTestSuite() {
        guiApp();
        RecordingMessageSink sink;
        ScopedMessageSink scoped(sink);
        s_cn = LoadMainLayouts(kSkin, 0, {});
        s_en = LoadMainLayouts(kSkin, 1, {});
        s_messages = sink.messages();
        ProductDefinition product;
        LoadProductDefinition(product, kSkin / "config" / "config.ini");
        s_keyCount = product.slotCount() > 0 ? product.slotCount() : kSlotCount;
    }

    // Reads a dialog layout for language lang (0 or 1), expecting the given numbers of button and
    // edit entries.
    static SkinLayout popup(const char* base, int lang, int buttons, int edits) {
        return LoadPopupLayout(layoutFilePath(kSkin, lang, base), buttons, edits, {});
    }

    // Language 0, reported as "CN" in the caption test.
    static inline MainLayouts s_cn;
    // Language 1, reported as "EN".
    static inline MainLayouts s_en;
    // Messages raised while the fixture loaded; empty means both languages read cleanly.
    static inline std::vector<std::u16string> s_messages;
    // Number of key slots; it drives the per-slot entry lists built in the tests.
    static inline int s_keyCount = kSlotCount;
};

// Checks that every key in kLayoutFiles exists in both languages and that the two languages agree
// on shared geometry.
TEST_F(SkinCheckTest, EveryLayoutFileOfBothLanguagesReadsWithoutMessages) {
    // Shows only the first message so that a flood of warnings does not bury the result.
    EXPECT_TRUE(s_messages.empty()) << "first: " << (s_messages.empty() ? "" : toUtf8(s_messages[0]));
    // A fresh sink catches messages raised by the ReadLayoutEntry calls below, separately from
    // those of the fixture.
    RecordingMessageSink sink;
    ScopedMessageSink scoped(sink);
    for (const LayoutFileSpec& layoutFile : kLayoutFiles) {
        const fs::path cn = layoutFilePath(kSkin, 0, layoutFile.base);
        const fs::path en = layoutFilePath(kSkin, 1, layoutFile.base);
        // ASSERT stops the test, because reading entries from a missing file would only repeat the
        // same failure for every key.
        ASSERT_TRUE(fileExists(cn)) << cn;
        ASSERT_TRUE(fileExists(en)) << en;
        for (int key = layoutFile.first; key <= layoutFile.last; ++key) {
            const LayoutFields a = ReadLayoutEntry(cn, layoutFile.section, key, {});
            const LayoutFields b = ReadLayoutEntry(en, layoutFile.section, key, {});
            const std::string where = describe(std::string(layoutFile.base) + " [" + toUtf8(layoutFile.section) + "]", key);
            // The default "\x01" is a value no real entry holds, so getting it back means the key
            // is absent from the Chinese file.
            EXPECT_FALSE(ini::readString(cn, layoutFile.section, formatInt(key), u"\x01", 260) == u"\x01") << where;
            // FUN_STRING holds function names rather than geometry, and names differ by language,
            // so only their presence is checked.
            if (std::u16string_view(layoutFile.section) == u"FUN_STRING") continue;
            // The pictures are shared by both languages, so the rectangles must agree.
            for (int f : {0, 1, 2, 3, 4, 6}) EXPECT_EQ(a[f], b[f]) << where << " field " << f;
            // Field 5 may differ between languages; only whether it is set must agree.
            EXPECT_EQ(a[5].empty(), b[5].empty()) << where;
        }
    }
    EXPECT_TRUE(sink.messages().empty());
}

// Code 0 is skipped. Every other code needs a non-empty, short name that is unique within its
// language.
TEST_F(SkinCheckTest, FunctionNamesNameEveryCodeInBothLanguages) {
    for (const MainLayouts* layouts : {&s_cn, &s_en}) {
        std::set<std::u16string> seen;
        for (int code = 1; code < kFunctionNameCount; ++code) {
            const std::u16string& name = layouts->functionName(code);
            EXPECT_FALSE(name.empty()) << code;
            // A slot caption shows at most 15 units of it.
            EXPECT_LE(name.size(), 15u) << toUtf8(name);
            // set::insert returns false in second when the name is already present, which reveals
            // a duplicate.
            EXPECT_TRUE(seen.insert(name).second) << "twice: " << toUtf8(name);
        }
        // The bool layouts == &s_en converts to language index 1 for English and 0 for Chinese.
        // Entry 33 is read raw from the file to check that it contains no comma.
        const std::u16string value = ini::readString(layoutFilePath(kSkin, layouts == &s_en, "skin_main"),
                                                     u"FUN_STRING", u"33", u"", 260);
        EXPECT_EQ(value.find(u','), std::u16string::npos);
    }
}

// The entries each window acts on or shows: present, non-empty and inside the shape.
TEST_F(SkinCheckTest, EveryEntryTheWindowsUseLiesInsideItsWindow) {
    // The main window shape is fixed at 1000 by 700, and every page layout is checked against it.
    const WindowRegion main = regionOf("main_mask.jpg");
    ASSERT_EQ(main.width(), 1000);
    ASSERT_EQ(main.height(), 700);
    for (const MainLayouts* layouts : {&s_cn, &s_en}) {
        std::vector<std::pair<const SkinLayout*, std::vector<int>>> used;
        // Entries 0 to 16 form the common bar, plus 31 and 32. Each slot adds 20+s and 35+s; with
        // 9 slots that gives 20 to 28 and 35 to 43.
        std::vector<int> mainUsed = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 31, 32};
        for (int s = 0; s < s_keyCount; ++s) {
            mainUsed.push_back(20 + s);
            mainUsed.push_back(35 + s);
        }
        // Fixed advanced-page entries. The loop below adds three groups of six per-level entries:
        // 47 to 52, 60 to 65 and 70 to 75.
        std::vector<int> advanced = {1, 2, 18, 19, 31, 32, 34, 35, 36, 37, 66};
        for (int l = 0; l < 6; ++l) {
            advanced.push_back(47 + l);
            advanced.push_back(60 + l);
            advanced.push_back(70 + l);
        }
        // Fixed lighting entries. Entries 0 to 13 and the per-slot entries 51+s and 61+s are
        // appended next.
        std::vector<int> lighting = {14, 35, 40, 41, 45, 47, 48, 49, 50, 71, 72, 73, 74, 75};
        for (int k = 0; k < 14; ++k) lighting.push_back(k);
        for (int s = 0; s < s_keyCount; ++s) {
            lighting.push_back(51 + s);
            lighting.push_back(61 + s);
        }
        used.emplace_back(&layouts->main, mainUsed);
        used.emplace_back(&layouts->advanced, advanced);
        used.emplace_back(&layouts->macro, std::vector<int>{4, 5, 6, 7, 8, 13, 14, 15, 16});
        used.emplace_back(&layouts->lighting, lighting);
        // The listed entries are checked even when empty, so a required entry that is missing
        // fails. The second loop then covers any other non-empty entry on the page.
        for (const auto& [layout, entries] : used) {
            for (int e : entries) {
                // The layout size is printed so the failing page can be told apart.
                EXPECT_TRUE(insideRegion(main, layout->button(e).rect())) << "entry " << e << " of layout "
                                                                          << layout->size();
            }
            // Whatever else a page holds must lie inside the window too.
            for (int e = 0; e < layout->size(); ++e) {
                if (!layout->button(e).isEmpty()) {
                    EXPECT_TRUE(insideRegion(main, layout->button(e).rect())) << e;
                }
            }
        }
        // Macro edit 2 (the repeat field) and the three list areas must lie inside the window.
        for (int key : {2}) EXPECT_TRUE(insideRegion(main, layouts->macro.editRect(key)));
        for (int key : {1, 2, 3}) EXPECT_TRUE(insideRegion(main, layouts->macro.displayRect(key)));
        // Reserved rectangles stay empty: nothing is placed there and nothing is cut out.
        for (int key = 0; key < 4; ++key) EXPECT_TRUE(layouts->main.editRect(key).isEmpty());
        for (int key : {0, 1}) EXPECT_TRUE(layouts->macro.editRect(key).isEmpty());
        // dpiStepWidth must be positive because the slider-marker arithmetic in
        // PopupMenusFitTheirOpeners multiplies by it.
        EXPECT_GT(layouts->dpiStepWidth, 0);
    }

    // Describes one dialog: its layout stem, its mask, and how many buttons and edits to read.
    struct Dialog {
        const char* base;
        const char* mask;
        int buttons;
        int edits;
    };
    // Each dialog is checked in both languages against its own mask, not the main window.
    for (const Dialog& d : {Dialog{"LBWarning", "warning_mask.jpg", 3, 0}, Dialog{"skin_keyset", "keyset_mask.jpg", 4, 0},
                            Dialog{"skin_gun", "gun_mask.jpg", 14, 3}}) {
        const WindowRegion region = regionOf(d.mask);
        // A zero width means the mask failed to load, and every containment test after it would be
        // meaningless.
        ASSERT_GT(region.width(), 0) << d.mask;
        for (int lang : {0, 1}) {
            const SkinLayout layout = popup(d.base, lang, d.buttons, d.edits);
            for (int e = 0; e < d.buttons; ++e) EXPECT_TRUE(insideRegion(region, layout.button(e).rect())) << d.base << " " << e;
            for (int e = 0; e < d.edits; ++e) EXPECT_TRUE(insideRegion(region, layout.editRect(e))) << d.base << " edit " << e;
        }
    }
}

// Entries that a click tests against each other must not overlap: on every page the
// page's entries, the common bar and the child windows.
TEST_F(SkinCheckTest, ClickableEntriesDoNotOverlap) {
    // Compares every pair once (j > i), so n rectangles need n(n-1)/2 checks. Both labels are
    // printed on a hit.
    auto check = [](const std::vector<std::pair<std::string, SkinRect>>& rects) {
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                EXPECT_FALSE(rects[i].second.intersects(rects[j].second)) << rects[i].first << " and " << rects[j].first;
            }
        }
    };
    // Collects the non-empty button rectangles from first to last inclusive, each labelled with
    // its page and index. Empty entries are left out so unused slots cannot report overlaps.
    auto entries = [](const std::string& name, const SkinLayout& layout, int first, int last) {
        std::vector<std::pair<std::string, SkinRect>> rects;
        for (int e = first; e <= last; ++e) {
            if (!layout.button(e).isEmpty()) rects.emplace_back(name + " " + std::to_string(e), layout.button(e).rect());
        }
        return rects;
    };
    // a is taken by value, so the copy grows and bar stays unchanged for the next page.
    auto join = [](auto a, const auto& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const MainLayouts& l = s_cn;
    // Bar entries 0 to 19 of the main layout are joined to every other page, because clicks on any
    // page are tested against the bar as well.
    const auto bar = entries("bar", l.main, 0, 19);
    // The main page is checked alone because its range 0 to kMainEntryCount-1 already includes the
    // bar.
    check(entries("main", l.main, 0, kMainEntryCount - 1));
    check(join(bar, entries("advanced", l.advanced, 0, kAdvancedEntryCount - 1)));
    auto macro = join(bar, entries("macro", l.macro, 0, kMacroEntryCount - 1));
    macro.emplace_back("repeat field", l.macro.editRect(2));
    for (int key : {1, 2, 3}) macro.emplace_back("list " + std::to_string(key), l.macro.displayRect(key));
    check(macro);
    // The lighting page stops at entry 70. Entries 71 to 75 are the greyed-out areas, which lie
    // over other lighting controls and are checked on their own below.
    check(join(bar, entries("lighting", l.lighting, 0, 70)));
    // The greyed-out areas cover only lighting controls, never the bar or the mode menu.
    for (int area = 71; area <= 75; ++area) {
        EXPECT_FALSE(l.lighting.button(area).rect().intersects(l.lighting.button(35).rect())) << area;
        for (const auto& [name, rect] : bar) EXPECT_FALSE(l.lighting.button(area).rect().intersects(rect)) << area << name;
    }
    // The macro-key badge is drawn over the main page while a slot is hovered.
    const QImage badge = loadPicture("zhi_cn.png");
    // The badge sits at a fixed origin of (378, 535), and its size comes from the picture. For
    // example, a 100 by 30 picture gives {378, 535, 478, 565}. It must stay inside the window and
    // clear of the slot entries 20 to 43.
    const SkinRect badgeRect{378, 535, 378 + badge.width(), 535 + badge.height()};
    EXPECT_TRUE(insideRegion(regionOf("main_mask.jpg"), badgeRect));
    for (const auto& [name, rect] : entries("main", l.main, 20, 43)) EXPECT_FALSE(badgeRect.intersects(rect)) << name;

    // The dialogs are checked in language 0 only.
    check(entries("warning", popup("LBWarning", 0, 3, 0), 0, 2));
    check(entries("keyset", popup("skin_keyset", 0, 4, 0), 0, 3));
    const SkinLayout gun = popup("skin_gun", 0, 14, 3);
    auto gunRects = entries("gun", gun, 0, 13);
    // The gun dialog's three edit fields are added so that they are tested against its buttons as
    // well.
    for (int key = 0; key < 3; ++key) gunRects.emplace_back("gun edit " + std::to_string(key), gun.editRect(key));
    check(gunRects);
}

// Each window's pictures are swapped over one another on the same mask, so they must all have the
// mask's size.
TEST_F(SkinCheckTest, PicturesOfAWindowShareTheMasksSize) {
    struct Set {
        const char* mask;
        std::vector<std::string> pictures;
    };
    const std::vector<Set> sets = {
        {"main_mask.jpg",
         {"main_normal.jpg", "main_over.jpg", "main_down.jpg", "advanced_normal.jpg", "advanced_over.jpg",
          "advanced_down.jpg", "mac_normal.jpg", "mac_over.jpg", "mac_down.jpg", "led_normal.jpg", "led_over.jpg",
          "led_down.jpg", "led_null.jpg"}},
        {"warning_mask.jpg", {"warning_normal.jpg", "warning_over.jpg"}},
        {"keyset_mask.jpg", {"keyset_normal.jpg", "keyset_over.jpg", "keyset_down.jpg"}},
        {"gun_mask.jpg", {"gun_normal.jpg", "gun_over.jpg", "gun_down.jpg"}},
        {"menu1_mask.jpg", {"menu1_normal.jpg", "menu1_over.jpg", "menu1_down.jpg"}},
        {"menu_mask.jpg",
         {"menu_normal.jpg", "menu_over.jpg", "menu_down.jpg", "Macro_menu_normal.jpg", "Macro_menu_over.jpg",
          "Macro_menu_down.jpg"}},
    };
    for (const Set& set : sets) {
        const QImage mask = loadPicture(set.mask);
        // A missing mask would make each size comparison below fail for the wrong reason.
        ASSERT_FALSE(mask.isNull()) << set.mask;
        for (const std::string& name : set.pictures) {
            const QImage picture = loadPicture(name);
            ASSERT_FALSE(picture.isNull()) << name;
            EXPECT_EQ(picture.size(), mask.size()) << name;
        }
    }
    // The page pictures by the names the window asks for.
    const QSize windowSize = loadPicture(std::string(kMainMaskPicture)).size();
    for (int page = 0; page < kPageCount; ++page) {
        for (PictureState state : {PictureState::Normal, PictureState::Over, PictureState::Down}) {
            // PictureFor gives the file name the window loads for a page and state. Every
            // combination must exist at the window size.
            const std::string name(PictureFor(page, state));
            EXPECT_EQ(loadPicture(name).size(), windowSize) << name;
        }
    }
    // Overlay pictures must carry alpha, with a transparent top-left pixel, so they can be blended
    // over the page.
    for (const char* name : {"zhi_cn.png", "zhi_en.png", "moveRect.png"}) {
        const QImage picture = loadPicture(name);
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_TRUE(picture.hasAlphaChannel()) << name;
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << name;
    }
    // Both badge pictures share one fixed placement, so they must have the same size.
    EXPECT_EQ(loadPicture("zhi_cn.png").size(), loadPicture("zhi_en.png").size());
}

TEST_F(SkinCheckTest, MasksCutTheBorderShapeAndKeepTheInside) {
    // cut lists points that must be outside the region and kept lists points that must be inside.
    struct MaskCase {
        const char* name;
        std::vector<std::pair<int, int>> cut;
        std::vector<std::pair<int, int>> kept;
        int notchTop;  // rows from here on are split in two by a notch in the bottom edge
    };
    // For the main window the corners, (10,10) and the bottom-middle pixel (500,699) are cut, and
    // rows from 692 down are split by the notch. A notchTop at or past a mask's last row means
    // every row must be a single run.
    const std::vector<MaskCase> cases = {
        {"main_mask.jpg", {{0, 0}, {999, 0}, {999, 699}, {0, 699}, {10, 10}, {500, 699}}, {{500, 350}, {40, 5}, {5, 40}, {500, 690}}, 692},
        {"warning_mask.jpg", {{0, 0}, {439, 199}}, {{220, 100}}, 200},
        {"keyset_mask.jpg", {{0, 0}, {379, 229}}, {{190, 115}}, 230},
        {"gun_mask.jpg", {{0, 0}, {559, 419}}, {{280, 210}}, 420},
    };
    for (const MaskCase& c : cases) {
        const WindowRegion region = regionOf(c.name);
        // A zero width means the mask did not load.
        ASSERT_GT(region.width(), 0) << c.name;
        for (const auto& [x, y] : c.cut) EXPECT_FALSE(region.contains(x, y)) << c.name << " " << x << "," << y;
        for (const auto& [x, y] : c.kept) EXPECT_TRUE(region.contains(x, y)) << c.name << " " << x << "," << y;
        // At least one pixel must be cut, so the mask is not the full rectangle.
        EXPECT_LT(region.pixelCount(), std::int64_t(region.width()) * region.height());
        // No stray speckles from compression: the kept pixels form one solid shape, so each
        // row is one run (two under the notch).
        std::map<int, int> runsPerRow;
        // Each rectangle adds one run to every row it spans. A rectangle covering rows 0 to 9 adds
        // one to each of those ten rows.
        for (const SkinRect& r : region.rects()) {
            for (int y = r.top; y < r.bottom; ++y) ++runsPerRow[y];
        }
        // One map key per image row means no row is entirely cut away.
        EXPECT_EQ(runsPerRow.size(), static_cast<std::size_t>(region.height())) << c.name;
        for (const auto& [y, runs] : runsPerRow) {
            EXPECT_EQ(runs, y >= c.notchTop ? 2 : 1) << c.name << " row " << y;
        }
    }
    // The popup menus are plain rectangles.
    EXPECT_EQ(regionOf("menu_mask.jpg").pixelCount(), std::int64_t(loadPicture("menu_mask.jpg").width()) *
                                                           loadPicture("menu_mask.jpg").height());
}

// The popup menus take their width and row height from their masks and are opened at a
// size the opener chooses: every row they must show has to fit.
TEST_F(SkinCheckTest, PopupMenusFitTheirOpeners) {
    // menu1 is the slot-function menu (its width follows the slot) and menu is the lighting-mode
    // menu.
    const QImage menu1 = loadPicture("menu1_mask.jpg");
    const QImage menu = loadPicture("menu_mask.jpg");
    for (const MainLayouts* l : {&s_cn, &s_en}) {
        const SkinButton& slot = l->main.button(20);
        // The slot menu must be as wide as a slot box, or at most one pixel wider.
        EXPECT_GE(menu1.width(), slot.width);
        EXPECT_LE(menu1.width(), slot.width + 1);
        // The mask holds 15 rows, so height / 15 is the row height. For a 360-pixel mask that is
        // 24, and 13 rows need 312, which fits in 360. Integer division rounds the row height
        // down.
        EXPECT_LE(menu1.height() / 15 * 13, 360);          // 13 rows in a 360-pixel window
        EXPECT_EQ(menu.width(), l->lighting.button(35).width);  // the lighting-mode menu
        // The lighting-mode menu's mask is divided into 10 rows, and 5 of them must fit 360
        // pixels.
        EXPECT_LE(menu.height() / 10 * 5, 360);
    }
    EXPECT_LE(menu.height() / 12 * 10 + 1, 400);  // the multimedia submenu's ten rows
    EXPECT_LE(menu.width(), 160);                 // the weapon list's window is 160 wide
    const QImage marker = loadPicture("moveRect.png");
    EXPECT_EQ(marker.width(), 32);  // its tip is drawn 16 pixels right of where it is placed
    const SkinButton& slider = s_cn.advanced.button(kDpiSliderEntry);
    // The marker for step 17 is placed 16 pixels left of the step position, so its right edge is
    // that position plus 16. For example, left 100 and step 10 give 270 - 16 + 32 = 286.
    const int markerRight = s_cn.dpiSliderLeft + 17 * s_cn.dpiStepWidth - 16 + marker.width();
    // The right edge may extend at most 16 pixels past the slider entry's left edge plus 17 steps.
    EXPECT_LE(markerRight, s_cn.advanced.button(kDpiSliderEntry).left + 17 * s_cn.dpiStepWidth + 16);
    // The marker is drawn 12 pixels below the slider's top, and that whole band must lie inside
    // the window shape.
    EXPECT_TRUE(insideRegion(regionOf("main_mask.jpg"),
                             SkinRect{slider.left, slider.top + 12, markerRight, slider.top + 12 + marker.height()}));
}

// Captions are drawn on one line, centred, in the interface font (10-point "微软雅黑",
// which this platform substitutes by an installed CJK font): each must fit its entry.
TEST_F(SkinCheckTest, CaptionsFitTheirEntriesAtNormalSize) {
    guiApp();
    // Maps the interface font name to installed CJK families so that text is measured with real
    // glyphs.
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    const QFontMetrics metrics(QFont(QStringLiteral("微软雅黑"), 10));
    // Checks the one-line advance against the box width minus reserved, and the line height
    // against the box height. An empty text is skipped, so unused entries pass.
    auto fits = [&](const SkinButton& b, const std::u16string& text, int reserved, const std::string& where) {
        if (text.empty()) return;
        const QString caption = QString::fromStdU16String(text);
        EXPECT_LE(metrics.horizontalAdvance(caption), b.width - reserved) << where << ": " << caption.toStdString();
        EXPECT_LE(metrics.height(), b.height) << where;
    };
    for (int lang : {0, 1}) {
        const MainLayouts& l = lang == 0 ? s_cn : s_en;
        const std::string language = lang == 0 ? "CN " : "EN ";
        // The warning dialog comes from MainLayouts; keyset and gun are read separately below.
        const std::pair<const char*, const SkinLayout*> pages[] = {
            {"main", &l.main}, {"advanced", &l.advanced}, {"macro", &l.macro}, {"lighting", &l.lighting}, {"warning", &l.warning}};
        for (const auto& [name, layout] : pages) {
            for (int e = 0; e < layout->size(); ++e) {
                fits(layout->button(e), layout->button(e).caption, 0, language + name + " " + std::to_string(e));
            }
        }
        // Captions of the dialogs read through popup, with their button counts.
        for (const auto& [base, count] : {std::pair{"skin_keyset", 4}, {"skin_gun", 14}}) {
            const SkinLayout layout = popup(base, lang, count, 0);
            for (int e = 0; e < count; ++e) fits(layout.button(e), layout.button(e).caption, 0, language + base);
        }
        // Function names in the slot boxes, clear of the slot tag on the left of each box.
        const SkinButton& slot = l.main.button(20);
        for (int code = 1; code < kFunctionNameCount; ++code) {
            fits(slot, l.functionName(code), 2 * 36, language + "function " + std::to_string(code));
        }
        // Mode names in the lighting-mode box, clear of its arrow.
        const char16_t* const modes[2][5] = {{u"DPI色呼吸", u"循环呼吸", u"常亮", u"按键响应", u"静音"},
                                             {u"DPI breath", u"Cycle breath", u"Constantly", u"Button response", u"Mute"}};
        // The 28-pixel arrow is reserved on both sides for the same reason as the slot tag.
        for (const char16_t* mode : modes[lang]) fits(l.lighting.button(35), mode, 2 * 28, language + "lighting mode");
    }
}

// Share of the pixels of a rectangle that clearly differ between two pictures.
double changedShare(const QImage& a, const QImage& b, const SkinRect& r) {
    // Sums the absolute red, green and blue differences and counts a pixel when the sum exceeds
    // 40; alpha is ignored. For example, (100,100,100) against (120,110,100) gives 30 and is not
    // counted. An empty rectangle returns 0 instead of dividing by zero.
    int changed = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            if (d > 40) ++changed;
        }
    }
    return r.isEmpty() ? 0.0 : double(changed) / (double(r.width()) * r.height());
}

// Every entry a click acts on looks different when hovered and when pressed; labels and
// value fields look the same in every picture, so hovering them shows nothing.
TEST_F(SkinCheckTest, ClickableEntriesShowHoverAndPressedStates) {
    // clickable entries must change by more than 3% when hovered and when pressed; still entries
    // must change by less than 0.5%.
    struct PageCase {
        std::string prefix;
        const SkinLayout* layout;
        std::vector<int> clickable;
        std::vector<int> still;
    };
    // The bar here is entries 0 to 16, the ones a click acts on.
    std::vector<int> bar;
    for (int e = 0; e <= 16; ++e) bar.push_back(e);
    std::vector<int> mainClickable = bar;
    for (int s = 0; s < s_keyCount; ++s) {
        mainClickable.push_back(20 + s);
        mainClickable.push_back(35 + s);
    }
    mainClickable.insert(mainClickable.end(), {31, 32});
    std::vector<int> advanced = {1, 18, 31, 34, 35, 36, 37, 66};
    for (int l = 0; l < 6; ++l) {
        advanced.push_back(47 + l);
        advanced.push_back(60 + l);
    }
    std::vector<int> lighting = {14, 35, 40, 41, 45, 47, 48, 49, 50};
    for (int k = 0; k < 14; ++k) lighting.push_back(k);
    for (int s = 0; s < s_keyCount; ++s) lighting.push_back(51 + s);
    // Each prefix is also the stem of the page's normal, over and down pictures.
    const std::vector<PageCase> pages = {
        {"main", &s_cn.main, mainClickable, {29, 30, 33, 34}},
        {"advanced", &s_cn.advanced, advanced, {0, 2, 17, 19, 30, 32, 33, 41, 42, 70, 75, 77}},
        {"mac", &s_cn.macro, {4, 5, 6, 7, 8, 13}, {9, 10, 11, 12, 14, 15, 16}},
        {"led", &s_cn.lighting, lighting, {15, 30, 36, 38, 39, 61, 69, 98}},
    };
    for (const PageCase& page : pages) {
        const QImage normal = loadPicture(page.prefix + "_normal.jpg");
        const QImage over = loadPicture(page.prefix + "_over.jpg");
        const QImage down = loadPicture(page.prefix + "_down.jpg");
        // All three pictures are needed before any rectangle can be compared.
        ASSERT_FALSE(normal.isNull() || over.isNull() || down.isNull()) << page.prefix;
        // The common bar is drawn from the main layout on every page.
        for (int e : bar) {
            const SkinRect r = s_cn.main.button(e).rect();
            EXPECT_GT(changedShare(normal, over, r), 0.03) << page.prefix << " bar " << e << " hovered";
            EXPECT_GT(changedShare(normal, down, r), 0.03) << page.prefix << " bar " << e << " pressed";
        }
        for (int e : page.clickable) {
            const SkinRect r = page.layout->button(e).rect();
            EXPECT_GT(changedShare(normal, over, r), 0.03) << page.prefix << " " << e << " hovered";
            EXPECT_GT(changedShare(normal, down, r), 0.03) << page.prefix << " " << e << " pressed";
        }
        for (int e : page.still) {
            const SkinRect r = page.layout->button(e).rect();
            // An empty rectangle would make changedShare return 0 and pass without checking
            // anything.
            ASSERT_FALSE(r.isEmpty()) << page.prefix << " " << e;
            EXPECT_LT(changedShare(normal, over, r), 0.005) << page.prefix << " " << e << " changes when hovered";
            EXPECT_LT(changedShare(normal, down, r), 0.005) << page.prefix << " " << e << " changes when pressed";
        }
    }
    struct DialogCase {
        const char* prefix;
        const char* base;
        int count;
        std::vector<int> clickable;
        bool withDown;
    };
    // The warning dialog has no pressed picture, so withDown is false and down stays a null image
    // that is never read.
    for (const DialogCase& d : {DialogCase{"warning", "LBWarning", 3, {0, 1}, false},
                                DialogCase{"keyset", "skin_keyset", 4, {0, 1, 2}, true},
                                DialogCase{"gun", "skin_gun", 14, {0, 1, 2, 3, 5, 6, 8, 9}, true}}) {
        const SkinLayout layout = popup(d.base, 0, d.count, 0);
        const QImage normal = loadPicture(std::string(d.prefix) + "_normal.jpg");
        const QImage over = loadPicture(std::string(d.prefix) + "_over.jpg");
        const QImage down = d.withDown ? loadPicture(std::string(d.prefix) + "_down.jpg") : QImage();
        for (int e : d.clickable) {
            EXPECT_GT(changedShare(normal, over, layout.button(e).rect()), 0.03) << d.prefix << " " << e;
            if (d.withDown) {
                EXPECT_GT(changedShare(normal, down, layout.button(e).rect()), 0.03) << d.prefix << " " << e;
            }
        }
    }
    // Menu rows: the band of a row copied from the hovered or pressed picture stands out.
    for (const char* menu : {"menu1", "menu", "Macro_menu"}) {
        const QImage normal = loadPicture(std::string(menu) + "_normal.jpg");
        // The top 24-pixel band across the full width stands for the first menu row, and more than
        // half of its pixels must differ.
        const SkinRect firstRow{0, 0, normal.width(), 24};
        EXPECT_GT(changedShare(normal, loadPicture(std::string(menu) + "_over.jpg"), firstRow), 0.5) << menu;
        EXPECT_GT(changedShare(normal, loadPicture(std::string(menu) + "_down.jpg"), firstRow), 0.5) << menu;
    }
    // The greyed-out picture differs wherever the lighting page greys controls out.
    const QImage normal = loadPicture("led_normal.jpg");
    const QImage greyed = loadPicture("led_null.jpg");
    // Entry 50 and areas 71 to 75 are the places led_null.jpg must visibly grey out.
    for (int e : {50, 71, 72, 73, 74, 75}) {
        EXPECT_GT(changedShare(normal, greyed, s_cn.lighting.button(e).rect()), 0.05) << "led_null " << e;
    }
}

// The product-data tests run only when the source tree contains skins/data; otherwise they are
// skipped.
bool skinDataPresent() {
    return fileExists(fs::path(GMOUSE_SOURCE_DIR) / "skins" / "data" / "CMakeLists.txt");
}

// config.ini holds the user settings; configReset.ini supplies the factory profiles, selected by
// the factory flag below.
TEST_F(SkinCheckTest, ConfigurationFilesParseAndStayInsideTheLimits) {
    if (!skinDataPresent()) GTEST_SKIP() << "the product data is not part of this tree";
    RecordingMessageSink sink;
    ScopedMessageSink scoped(sink);
    const fs::path configFolder = kSkin / "config";
    for (const char* file : {"config.ini", "configReset.ini"}) {
        ProductDefinition product;
        LoadProductDefinition(product, configFolder / file);
        EXPECT_FALSE(product.productNameCn.empty()) << file;
        EXPECT_FALSE(product.productNameEn.empty()) << file;
        EXPECT_LE(product.productNameCn.size(), 49u);
        EXPECT_LE(product.productNameEn.size(), 49u);
        // The product must define 9 keys, and its first slot must map to device button 1.
        EXPECT_EQ(product.keyCount, 9) << file;
        EXPECT_EQ(product.keyMap[0], 1) << file;
        std::set<int> buttons;
        // Each slot maps to a device button from 1 to 12, with no button used twice.
        for (int s = 0; s < product.slotCount(); ++s) {
            EXPECT_GE(product.keyMap[s], 1);
            EXPECT_LE(product.keyMap[s], 12);
            EXPECT_TRUE(buttons.insert(product.keyMap[s]).second) << "device button twice: " << int(product.keyMap[s]);
        }
        const bool factory = std::string(file) == "configReset.ini";
        for (int p = 0; p < kProfileCount; ++p) {
            ConfigRecord record;
            // ASSERT, because the range checks below would read an unfilled record.
            ASSERT_TRUE(ReadProfile(record, configFolder, p, factory)) << file << " profile " << p;
            const std::string where = std::string(file) + " profile " + std::to_string(p);
            bool anyDpi = false;
            for (int l = 0; l < kDpiLevelCount; ++l) {
                EXPECT_LE(record.dpiStep[l], 16) << where;
                anyDpi = anyDpi || record.dpiEnabled[l] != 0;
            }
            EXPECT_TRUE(anyDpi) << where;
            // Bounding dpiLevel first keeps the dpiEnabled lookup on the next lines inside the
            // array.
            ASSERT_GE(record.dpiLevel, 0);
            ASSERT_LT(record.dpiLevel, kDpiLevelCount);
            EXPECT_TRUE(record.dpiEnabled[record.dpiLevel]) << where;
            EXPECT_LE(record.ledType, 4) << where;   // the modes the lighting menu offers
            EXPECT_LE(record.ledCycleTime, 5) << where;
            EXPECT_GE(record.ledBrightness, 0);
            EXPECT_LE(record.ledBrightness, 6) << where;
            EXPECT_GE(record.pointerSpeed, 1);
            EXPECT_LE(record.pointerSpeed, 10) << where;
            EXPECT_GE(record.wheelSpeed, 1);
            EXPECT_LE(record.wheelSpeed, 10) << where;
            EXPECT_LE(record.pollingRate, 3) << where;
            EXPECT_GE(record.fireTime, 0);
            EXPECT_LE(record.fireTime, 300) << where;
            // At least one of the low seven bits of the colour mask must be set.
            EXPECT_NE(record.cycleColorMask & 0x7F, 0) << where;
            bool primary = false;
            for (int s = 0; s < product.slotCount(); ++s) {
                // Codes are stored per profile and slot. The allowed ranges skip 7 to 11, 15, 22
                // and 41 to 49; for example, 7 fails while 12 and 50 pass.
                const std::int32_t code = record.buttonCode[p][s];
                primary = primary || code == 1;
                EXPECT_TRUE((code >= 1 && code <= 6) || (code >= 12 && code <= 14) || (code >= 16 && code <= 21) ||
                            (code >= 23 && code <= 40) || code >= 50)
                    << where << " slot " << s << " code " << code;
                EXPECT_GE(record.ledReactType[p][s], 0);
                EXPECT_LE(record.ledReactType[p][s], 3);
            }
            // Only the first profile is required to give some slot the primary click (code 1).
            if (p == 0) {
                EXPECT_TRUE(primary) << where << ": no slot has the primary click";
            }
        }
        // The file must declare four profiles, and CurConfig must name one of them, from 0 to 3.
        EXPECT_EQ(ini::readNumber(configFolder / file, u"Init", u"ConfigNum", 8), 4) << file;
        const std::int32_t current = ini::readNumber(configFolder / file, u"Init", u"CurConfig", 8);
        EXPECT_GE(current, 0);
        EXPECT_LE(current, 3);
        const std::int32_t language = ini::readNumber(configFolder / file, u"Init", u"VER_SEL", 4);
        EXPECT_TRUE(language == 0 || language == 1) << file;
    }
    EXPECT_TRUE(sink.messages().empty());
}

// Shared bounds for any macro record: at least one event, each count within its table limit, and a
// name whose first unit is not NUL.
void expectWithinLimits(const Macro& m, const std::string& where) {
    EXPECT_GT(m.eventCount, 0) << where;
    EXPECT_LE(m.eventCount, kMaxEvents) << where;
    EXPECT_LE(m.moveCount, kMaxMoves) << where;
    EXPECT_LE(m.cpiCount, kMaxSpecialEvents) << where;
    EXPECT_LE(m.ledCount, kMaxBlocks) << where;
    EXPECT_NE(m.name[0], u'\0') << where;
}

TEST_F(SkinCheckTest, MacroFilesParseAndStayInsideTheLimits) {
    if (!skinDataPresent()) GTEST_SKIP() << "the product data is not part of this tree";
    RecordingMessageSink sink;
    ScopedMessageSink scoped(sink);
    for (int lang : {0, 1}) {
        ConstMacroTable builtIn;
        // Reads the built-in macros in the given language.
        ASSERT_TRUE(readConstMacros(constMacroFilePath(kSkin), builtIn, lang));
        EXPECT_GE(builtIn.count, 8);  // codes 33-40 of the built-in macro menu
        for (int i = 0; i < builtIn.count; ++i) expectWithinLimits(builtIn.records[i], "constMacro.dat " + std::to_string(i));

        RecoilMacroTable recoil;
        ASSERT_TRUE(readRecoilMacros(recoilMacroFilePath(kSkin), recoil, lang));
        EXPECT_GE(recoil.count, 10);
        // The recoil count must fit the fixed record table.
        EXPECT_LE(recoil.count, static_cast<int>(kRecoilMacroRecords));
        const SkinLayout gun = popup("skin_gun", lang, 14, 3);
        // Entry 4 of the gun dialog is where each weapon picture is shown, so its size is the
        // required picture size.
        const QSize pictureArea(gun.button(4).width, gun.button(4).height);
        for (int i = 0; i < recoil.count; ++i) {
            const std::string where = "PUBG.dat " + std::to_string(i);
            const Macro& m = recoil.records[i];
            expectWithinLimits(m, where);
            EXPECT_FALSE(recoil.names[i].empty()) << where;
            // The dialog shows the name in entry 5, in the interface font.
            const QFontMetrics metrics(QFont(QStringLiteral("微软雅黑"), 10));
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdU16String(recoil.names[i])), gun.button(5).width) << where;
            // The low two bits of playMode must equal 2, and each recoil macro must contain mouse
            // movement.
            EXPECT_EQ(m.playMode & 3, 2) << where;
            EXPECT_GT(m.moveCount, 0) << where;
            // The recoil dialog shows Gun/<n>.jpg for weapon n - 1, unscaled in entry 4.
            const QImage picture = loadPicture("Gun/" + std::to_string(i + 1) + ".jpg");
            EXPECT_FALSE(picture.isNull()) << where;
            EXPECT_EQ(picture.size(), pictureArea) << where;
        }

        // Both the working and the reset macro folders of the language are checked.
        const MacroFolders folders = macroFoldersFor(kSkin, lang);
        for (const fs::path& folder : {folders.macroFolder, folders.resetFolder}) {
            GroupList groups;
            loadGroupIndex(groups, folder);
            EXPECT_GE(groups.count, 2) << folder;
            EXPECT_LE(groups.count, kMaxGroups) << folder;
            for (int g = 0; g < groups.count; ++g) {
                MacroTable table;
                // An index entry whose group file cannot be opened stops the test for that folder.
                ASSERT_TRUE(openGroup(groups, g, true, table, folder, lang)) << folder << " " << g;
                EXPECT_GT(table.count, 0) << folder << " " << toUtf8(groups.names[g]);
                EXPECT_LE(table.count, static_cast<int>(kMaxGroupMacros));
                for (int i = 0; i < table.count; ++i) {
                    expectWithinLimits(table.records[i], toUtf8(groups.names[g]) + " " + std::to_string(i));
                }
            }
        }
    }
    // Prints the first message raised while reading the macro files, if any.
    EXPECT_TRUE(sink.messages().empty()) << (sink.messages().empty() ? "" : toUtf8(sink.messages()[0]));
}

}  // namespace
}  // namespace gm
