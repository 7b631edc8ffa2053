/*
 * Builds the shared world for the page tests: layouts of a small window with every entry at a
 * known rectangle, a product with a chosen key count, a config record with set starting values,
 * and a recorder for what a page asks of its window. PageWorld owns the layouts, product, record,
 * profile and language. model() hands out a PageModel that points at those members, so the world
 * must outlive any model or controller built from it, and later edits to the world show through.
 * at() gives an entry's centre for presses, hovers and the wheel.
 */
#pragma once

#include <string>
#include <vector>

#include "config/config_record.h"
#include "config/product_definition.h"
#include "skin/main_layouts.h"
#include "skin/page_actions.h"
#include "skin/page_model.h"
#include "platform/file_chooser.h"

namespace gm::test {

// The caption is moved into the button and defaults to empty, so an entry made without one carries
// no text of its own.
inline SkinButton entryAt(int left, int top, int width, int height, std::u16string caption = {}) {
    SkinButton b;
    b.left = left;
    b.top = top;
    b.width = width;
    b.height = height;
    b.caption = std::move(caption);
    return b;
}

// Layouts of a small window: the bar along the top (entries 0-19 at x = 10 + 30 i,
// y 0..19), and every page entry somewhere it can be reached by itself.
inline MainLayouts makeLayouts() {
    MainLayouts l;
    // Resizing first makes every index below each count valid; entries not assigned below stay
    // default SkinButtons.
    l.main.buttons.resize(kMainEntryCount);
    l.advanced.buttons.resize(kAdvancedEntryCount);
    l.macro.buttons.resize(kMacroEntryCount);
    l.lighting.buttons.resize(kLightingEntryCount);
    for (int i = 0; i < 20; ++i) {
        // Bar entries abut, 30 wide with no gap, and are captioned "b" plus a letter, e.g. entry 3
        // spans x 100..129, is captioned "bD" and has its centre at (115, 10).
        l.main.buttons[i] = entryAt(10 + 30 * i, 0, 30, 20, u"b" + std::u16string(1, u'A' + i));
    }
    for (int s = 0; s < 9; ++s) {
        // Slot s has its caption entry 20 + s and its area entry 35 + s on the same row at y = 100
        // + 20 s, e.g. slot 2 pairs entries 22 and 37.
        l.main.buttons[20 + s] = entryAt(20, 100 + 20 * s, 120, 20);   // slot captions
        l.main.buttons[35 + s] = entryAt(300, 100 + 20 * s, 40, 20);   // areas on the mouse
    }
    // Entries 31 and 32 are the two wheel modes the tests toggle between.
    l.main.buttons[31] = entryAt(500, 100, 20, 20);
    l.main.buttons[32] = entryAt(500, 130, 20, 20);
    for (int e = 47; e <= 50; ++e) l.main.buttons[e] = entryAt(560, 100 + 25 * (e - 47), 20, 20);
    // Advanced page: sliders 300 pixels wide, from x = 100.
    l.advanced.buttons[1] = entryAt(100, 100, 300, 10);
    // Each advanced slider has a value box to its right at x 420, at the slider's height.
    l.advanced.buttons[2] = entryAt(420, 100, 40, 10);
    l.advanced.buttons[18] = entryAt(100, 130, 300, 10);
    l.advanced.buttons[19] = entryAt(420, 130, 40, 10);
    l.advanced.buttons[31] = entryAt(100, 160, 300, 10);
    l.advanced.buttons[32] = entryAt(420, 160, 60, 10);
    for (int e = 34; e <= 40; ++e) l.advanced.buttons[e] = entryAt(100 + 30 * (e - 34), 200, 20, 20);
    // One toggle per DPI level, entries 47..52, matching the six values of dpiEnabled.
    for (int e = 47; e <= 52; ++e) l.advanced.buttons[e] = entryAt(100 + 30 * (e - 47), 240, 20, 20);
    for (int e = 60; e <= 65; ++e) l.advanced.buttons[e] = entryAt(100 + 30 * (e - 60), 270, 20, 20);
    // The DPI slider's drawn bar is set by dpiSliderLeft and dpiStepWidth below, not by this
    // rectangle's width.
    l.advanced.buttons[kDpiSliderEntry] = entryAt(100, 300, 160, 20);
    for (int e = 70; e <= 75; ++e) l.advanced.buttons[e] = entryAt(100 + 50 * (e - 70), 330, 45, 20);
    // Macro page.
    for (int e = 4; e <= 16; ++e) l.macro.buttons[e] = entryAt(100 + 40 * (e - 4), 100, 35, 20);
    // Lighting page.
    for (int e = 0; e <= 14; ++e) l.lighting.buttons[e] = entryAt(100 + 30 * (e % 7), 100 + 30 * (e / 7), 20, 20);
    // Entry 35 opens the lighting mode menu when tapped.
    l.lighting.buttons[35] = entryAt(400, 100, 120, 24);
    // Brightness is 140 wide and cycle time 120 wide, so each scale divides evenly in the paint
    // plan tests.
    l.lighting.buttons[40] = entryAt(100, 200, 140, 10);
    l.lighting.buttons[41] = entryAt(100, 220, 120, 10);
    l.lighting.buttons[45] = entryAt(300, 200, 20, 20);
    for (int e = 47; e <= 50; ++e) l.lighting.buttons[e] = entryAt(300 + 25 * (e - 47), 230, 20, 20);
    for (int s = 0; s < 9; ++s) {
        // Row 51 + s and row 61 + s hold slot s's lighting entries, 25 pixels apart.
        l.lighting.buttons[51 + s] = entryAt(100 + 25 * s, 260, 20, 20);
        l.lighting.buttons[61 + s] = entryAt(100 + 25 * s, 290, 20, 20);
    }
    for (int e = 71; e <= 75; ++e) l.lighting.buttons[e] = entryAt(100 + 30 * (e - 71), 320, 25, 20);
    // The DPI bar for step n ends at 100 + (n + 1) x 10, e.g. step 4 ends at 150.
    l.dpiSliderLeft = 100;
    l.dpiStepWidth = 10;
    // Code c gets "F" plus the character at '@' + c % 60, e.g. code 1 gives "FA" and code 60 gives
    // "F@"; index 0 is left unset.
    for (int c = 1; c < kFunctionNameCount; ++c) l.functionNames[c] = u"F" + std::u16string(1, u'@' + c % 60);
    return l;
}

inline ProductDefinition makeProduct(int keyCount) {
    ProductDefinition p;
    p.productNameCn = u"鼠标";
    p.productNameEn = u"Mouse";
    p.keyCount = keyCount;
    // Key i maps to i + 1, e.g. with 5 keys, keys 0..4 hold 1..5; keyCount must fit in keyMap.
    for (int i = 0; i < keyCount; ++i) p.keyMap[i] = static_cast<std::uint8_t>(i + 1);
    p.buildSlotOfDeviceButton();
    return p;
}

// A point of the window, and the centre of a layout entry.
struct Point {
    int x;
    int y;
};

inline Point at(const SkinLayout& layout, int entry) {
    const SkinButton& b = layout.button(entry);
    // Integer halves round down, so an entry 25 wide from x 100 has its centre at 112.
    return {b.left + b.width / 2, b.top + b.height / 2};
}

// Records what the page logic asks of its window.
class RecordingActions final : public PageActions {
public:
    // Calls are appended in the order the page makes them, so one name may appear more than once.
    std::vector<std::string> calls;
    std::vector<RedrawArea> redraws;
    // Returned by every primary-click confirmation, after "warning" is logged.
    bool warningAnswer = true;
    // Returned by value on each call, so a test sets it before the page reads it.
    MacroPageStatus macro;
    // Either popup overwrites it, so it holds only the latest placement.
    PopupPlacement lastPlacement;
    // Handed out by reference, so tests can read its requests() to see whether a file dialog ran.
    ScriptedFileChooser chooser;

    // The flag is ignored, and every request counts once, which lets tests count redraws.
    void requestRedraw(RedrawArea area, bool) override { redraws.push_back(area); }
    void minimiseWindow() override { calls.push_back("minimise"); }
    void closeToTray() override { calls.push_back("closeToTray"); }
    void exitProgram() override { calls.push_back("exit"); }
    void startWindowDrag(std::int32_t, std::int32_t) override { calls.push_back("drag"); }
    bool confirmPrimaryClickChange() override {
        calls.push_back("warning");
        return warningAnswer;
    }
    void openAssignmentMenu(const PopupPlacement& p) override {
        calls.push_back("assignmentMenu");
        lastPlacement = p;
    }
    void openLightingModeMenu(const PopupPlacement& p) override {
        calls.push_back("lightingMenu");
        lastPlacement = p;
    }
    void closePopup() override { calls.push_back("closePopup"); }
    void applyConfiguration() override { calls.push_back("apply"); }
    void switchLanguage(std::int32_t target) override { calls.push_back("language" + std::to_string(target)); }
    FileChooser& fileChooser() override { return chooser; }
    MacroPageStatus macroPageStatus() const override { return macro; }
    void closeMacroListEditors() override { calls.push_back("closeEditors"); }
    void setUpMacroPage() override { calls.push_back("setUpMacroPage"); }
    // The command's integer value forms the name, e.g. command 5 logs "macro5".
    void runMacroPageCommand(MacroPageCommand c) override {
        calls.push_back("macro" + std::to_string(static_cast<int>(c)));
    }
    void startLightingRedraws() override { calls.push_back("lightingRedraws"); }
};

// The state a page works on, owned by the test.
struct PageWorld {
    MainLayouts layouts = makeLayouts();
    ProductDefinition product = makeProduct(5);
    ConfigRecord record;
    std::int32_t currentProfile = 0;
    // The tests read 1 as English captions and 0 as Chinese.
    std::int32_t uiLanguage = 1;
    std::filesystem::path configFolder;

    PageWorld() {
        record.dpiEnabled = {1, 1, 1, 1, 1, 1};
        record.pointerSpeed = 5;
        record.wheelSpeed = 3;
        record.setCycleColorMask(0x01);
        // Profile 0's slots 0..8 get codes 1..9, so every slot starts with a function name.
        for (int s = 0; s < 9; ++s) record.buttonCode[0][s] = s + 1;
    }

    PageModel model() {
        PageModel m;
        m.record = &record;
        m.product = &product;
        m.currentProfile = &currentProfile;
        m.uiLanguage = &uiLanguage;
        m.layouts = &layouts;
        // The folder is copied, so changing configFolder after model() does not reach an existing
        // model; the app folder is the same path.
        m.configFolder = configFolder;
        m.appFolder = configFolder;
        return m;
    }
};

}  // namespace gm::test
