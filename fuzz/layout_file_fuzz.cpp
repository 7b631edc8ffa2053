// An arbitrary layout file through the layout readers: the seven fields of every entry,
// the popups' button and edit tables.
#include "fuzz_support.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "skin/layout_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using gm::fuzz::check;
    gm::fuzz::silenceMessages();
    gm::fuzz::Input in(data, size);
    const int buttons = in.byte() % 40;
    const int edits = in.byte() % 8;
    const std::filesystem::path file = gm::fuzz::workFolder() / "layout.ini";
    const std::string rest = in.rest();
    gm::fuzz::writeFile(file, rest);
    gm::ini::clearCache();

    int missing = 0;
    const auto onMissing = [&] { ++missing; };
    for (const char16_t* section : {u"BUTTONPOS", u"EDIT", u"STATIC", u"buttonpos", u""}) {
        for (int entry = -1; entry < 12; ++entry) {
            const gm::LayoutFields fields = gm::ReadLayoutEntry(file, section, entry, onMissing);
            check(fields.size() == 7);
        }
    }
    const gm::SkinLayout layout = gm::LoadPopupLayout(file, buttons, edits, onMissing);
    for (const std::int32_t index : {-1, 0, buttons - 1, buttons, 1000}) {
        (void)layout.button(index);
        (void)layout.editRect(index);
        (void)layout.displayRect(index);
    }
    check(missing == 0);
    // The value splitter on its own, with the text as one value.
    bool tooMany = false;
    const gm::LayoutFields fields = gm::splitLayoutValue(gm::fromUtf8(rest), &tooMany);
    check(fields.size() == 7);
    return 0;
}
