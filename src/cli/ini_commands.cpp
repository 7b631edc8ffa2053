// gmousectl ini get / ini put: one key with exactly the program's INI semantics.
#include <iostream>

#include "cli/command_registry.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

int iniGet(CommandContext& ctx) {
    auto& a = ctx.args;
    // Fewer than three words and more than three are rejected by separate checks with separate
    // messages.
    if (a.size() < 3) {
        return usageError("ini get", say("{} needs {}", "ini get", "FILE SECTION KEY"));
    }
    // Without --max the read limit is 65535 characters; --max accepts 0 to 1000000, anything else
    // or a non-number is a usage error.
    std::size_t maxChars = 65535;
    std::string defaultValue;
    if (a.size() > 3) {
        return usageError("ini get", say("unexpected argument {}", a[3]));
    }
    if (const auto max = ctx.value("--max")) {
        const auto n = parseNumber(*max);
        if (!n || *n < 0 || *n > 1000000) {
            return usageError("ini get", say("{} needs a number of characters", "--max"));
        }
        maxChars = static_cast<std::size_t>(*n);
    }
    // A missing key reads as the --default value, or as the empty string when --default is not
    // given.
    defaultValue = ctx.value("--default").value_or("");
    // The size passed is the limit plus one, so --max 10 passes 11; section, key and default go in
    // as UTF-16 and the result comes back as UTF-8.
    const std::u16string value = ini::readString(a[0], fromUtf8(a[1]), fromUtf8(a[2]),
                                                 fromUtf8(defaultValue), maxChars + 1);
    std::cout << toUtf8(value) << "\n";
    return kExitOk;
}

int iniPut(CommandContext& ctx) {
    auto& a = ctx.args;
    if (a.size() != 4) {
        return usageError("ini put", say("{} needs {}", "ini put", "FILE SECTION KEY VALUE"));
    }
    const ini::Status status = ini::writeString(a[0], fromUtf8(a[1]), fromUtf8(a[2]), fromUtf8(a[3]));
    // Any status other than Ok prints the file name and the status text on stderr and fails;
    // stdout gets nothing in either case.
    if (status != ini::Status::Ok) {
        std::cerr << "gmousectl: " << a[0] << ": " << say(ini::statusText(status)) << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

const CommandRegistrar getCommand({"ini get", "FILE SECTION KEY",
                                   "print one value as the program reads it", iniGet,
                                   {{"--max", "N", "the read limit in characters"},
                                    {"--default", "D", "the value of a missing key"}}});
const CommandRegistrar putCommand({"ini put", "FILE SECTION KEY VALUE",
                                   "write one value as the program writes it", iniPut});

}  // namespace

}  // namespace gm::cli
