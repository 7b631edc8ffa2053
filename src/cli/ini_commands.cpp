// gmousectl ini get / ini put: one key with exactly the program's INI semantics.
#include <iostream>

#include "cli/command_registry.h"
#include "platform/ini.h"
#include "platform/text.h"

namespace gm::cli {

namespace {

int iniGet(CommandContext& ctx) {
    auto& a = ctx.args;
    if (a.size() < 3) {
        return usageError("ini get", "ini get needs FILE SECTION KEY");
    }
    std::size_t maxChars = 65535;
    std::string defaultValue;
    for (std::size_t i = 3; i < a.size(); ++i) {
        if (a[i] == "--max" && i + 1 < a.size()) {
            const auto n = parseNumber(a[++i]);
            if (!n || *n < 0 || *n > 1000000) {
                return usageError("ini get", "--max needs a number of characters");
            }
            maxChars = static_cast<std::size_t>(*n);
        } else if (a[i] == "--default" && i + 1 < a.size()) {
            defaultValue = a[++i];
        } else {
            return usageError("ini get", "unexpected argument " + a[i]);
        }
    }
    const std::u16string value = ini::readString(a[0], fromUtf8(a[1]), fromUtf8(a[2]),
                                                 fromUtf8(defaultValue), maxChars + 1);
    std::cout << toUtf8(value) << "\n";
    return kExitOk;
}

int iniPut(CommandContext& ctx) {
    auto& a = ctx.args;
    if (a.size() != 4) {
        return usageError("ini put", "ini put needs FILE SECTION KEY VALUE");
    }
    const ini::Status status = ini::writeString(a[0], fromUtf8(a[1]), fromUtf8(a[2]), fromUtf8(a[3]));
    if (status != ini::Status::Ok) {
        std::cerr << "gmousectl: " << a[0] << ": " << ini::statusText(status) << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

const CommandRegistrar getCommand({"ini get", "FILE SECTION KEY [--max N] [--default D]",
                                   "print one value as the program reads it", iniGet});
const CommandRegistrar putCommand({"ini put", "FILE SECTION KEY VALUE",
                                   "write one value as the program writes it", iniPut});

}  // namespace

}  // namespace gm::cli
