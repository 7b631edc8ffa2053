// Parses arbitrary bytes as a HID report descriptor: it never reads outside them, and
// parsing the same bytes twice gives the same collections.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/hid/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const gm::ReportDescriptor d = gm::ReportDescriptor::parse(std::span(data, size));
    const gm::ReportDescriptor again = gm::ReportDescriptor::parse(std::span(data, size));
    if (again.collections.size() != d.collections.size() || again.complete != d.complete) {
        std::abort();
    }
    for (std::size_t i = 0; i < d.collections.size(); ++i) {
        const auto& a = d.collections[i];
        const auto& b = again.collections[i];
        if (a.usagePage != b.usagePage || a.usage != b.usage || a.reports.size() != b.reports.size()) {
            std::abort();
        }
    }
    return 0;
}
