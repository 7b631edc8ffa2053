/*
 * Loads the main window's layout files for one language into a MainLayouts, and answers
 * function-name and DPI-slider queries from the result. One LayoutFileReader is reused across the
 * files: open switches to a file and checks that it exists, and read, button and buttons append
 * its entries in order. The reader shares one announced flag with the whole load, so only the
 * first read from a missing file reports it; later missing files yield empty fields silently.
 */
#include "skin/main_layouts.h"

#include "platform/file_ops.h"

namespace gm {

namespace {

// Reads the entries of one file; a missing file is announced once for the whole load.
class LayoutFileReader {
public:
    // Both are held by reference, so they must outlive the reader; both loads keep them as locals
    // beside it.
    LayoutFileReader(bool& announced, const MissingLayoutHook& hook)
        : m_announced(announced), m_hook(hook) {}

    void open(std::filesystem::path file) {
        m_file = std::move(file);
        m_missing = !fileExists(m_file);
    }

    // Existing files go straight to ReadLayoutEntry. For a missing file only the first read of the
    // whole load gets through, and ReadLayoutEntry then shows the message and runs the hook.
    LayoutFields read(std::u16string_view section, std::int32_t entry) {
        if (m_missing) {
            if (m_announced) return {};
            m_announced = true;
        }
        return ReadLayoutEntry(m_file, section, entry, m_hook);
    }

    SkinButton button(std::u16string_view section, std::int32_t entry) {
        return SkinButton::fromFields(read(section, entry));
    }

    void buttons(SkinLayout& layout, std::int32_t first, std::int32_t last,
                 std::u16string_view section = u"BUTTONPOS") {
        // The range is inclusive, so first 0 and last count - 1 append exactly count buttons after
        // any already in the layout.
        for (std::int32_t i = first; i <= last; ++i) layout.buttons.push_back(button(section, i));
    }

private:
    bool& m_announced;
    const MissingLayoutHook& m_hook;
    std::filesystem::path m_file;
    bool m_missing = false;
};

void readWarning(LayoutFileReader& reader, SkinLayout& layout, const std::filesystem::path& skin,
                 std::int32_t uiLanguage) {
    reader.open(layoutFilePath(skin, uiLanguage, "LBWarning"));
    reader.buttons(layout, 0, kWarningEntryCount - 1);
}

}  // namespace

const std::u16string& MainLayouts::functionName(std::int32_t code) const {
    static const std::u16string kNone;
    // Code 0 and out-of-range codes share one static empty string, so a reference can be returned
    // without indexing the array.
    if (code <= 0 || code >= kFunctionNameCount) return kNone;
    return functionNames[static_cast<std::size_t>(code)];
}

void updateDpiSlider(MainLayouts& layouts) {
    const SkinButton& slider = layouts.advanced.button(kDpiSliderEntry);
    layouts.dpiSliderLeft = slider.left;
    // Integer division: a width of 250 gives 15, and any width below 16 gives 0.
    layouts.dpiStepWidth = slider.width / 16;
}

MainLayouts LoadMainLayouts(const std::filesystem::path& skinFolder, std::int32_t uiLanguage,
                            const MissingLayoutHook& onMissingFile) {
    MainLayouts layouts;
    bool announced = false;
    LayoutFileReader reader(announced, onMissingFile);

    reader.open(layoutFilePath(skinFolder, uiLanguage, "skin_main"));
    reader.buttons(layouts.main, 0, 49);
    // Entry 50 comes from its own section; appending it after BUTTONPOS 0..49 puts it at index 50
    // of main.buttons.
    layouts.main.buttons.push_back(reader.button(u"BtnExpand", 50));
    // Codes start at 1, so functionNames[0] stays empty; only field 0 of each entry is kept.
    for (std::int32_t code = 1; code < kFunctionNameCount; ++code) {
        layouts.functionNames[static_cast<std::size_t>(code)] = reader.read(u"FUN_STRING", code)[0];
    }
    for (std::int32_t key = 0; key < kProfileNameRectCount; ++key) {
        layouts.main.editRects.push_back(reader.button(u"EDIT", key).rect());
    }

    reader.open(layoutFilePath(skinFolder, uiLanguage, "skin_color"));
    reader.buttons(layouts.lighting, 0, kLightingEntryCount - 1);

    reader.open(layoutFilePath(skinFolder, uiLanguage, "skin_advance"));
    reader.buttons(layouts.advanced, 0, kAdvancedEntryCount - 1);
    // This must follow the advanced file's read, because it takes its entry from layouts.advanced.
    updateDpiSlider(layouts);

    reader.open(layoutFilePath(skinFolder, uiLanguage, "skin_mac"));
    reader.buttons(layouts.macro, 0, kMacroEntryCount - 1);
    for (std::int32_t key = 0; key < kMacroEditRectCount; ++key) {
        layouts.macro.editRects.push_back(reader.button(u"EDIT", key).rect());
    }
    // An empty rectangle fills index 0, so MACRODISPLAY key k lands at displayRects[k].
    layouts.macro.displayRects.push_back({});
    for (std::int32_t key = 1; key < kMacroDisplayRectCount; ++key) {
        layouts.macro.displayRects.push_back(reader.button(u"MACRODISPLAY", key).rect());
    }

    readWarning(reader, layouts.warning, skinFolder, uiLanguage);
    return layouts;
}

SkinLayout LoadWarningLayout(const std::filesystem::path& skinFolder, std::int32_t uiLanguage,
                             const MissingLayoutHook& onMissingFile) {
    SkinLayout layout;
    bool announced = false;
    LayoutFileReader reader(announced, onMissingFile);
    readWarning(reader, layout, skinFolder, uiLanguage);
    return layout;
}

}  // namespace gm
