/*
 * Entry point of gmousectl: it answers shell completion requests before anything else, sets the
 * message language from the folder that --app-dir names, then scans the arguments once for the
 * command, its positional words and both kinds of options. Help and version are served before the
 * folders are prepared; otherwise the command runs with a context of the device options, the
 * positional words and its own options. A message shown during a run that otherwise succeeded
 * turns the exit status into a failure.
 */
#include <cctype>
#include <map>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/command_registry.h"
#include "cli/completion.h"
#include "cli/counting_stderr_sink.h"
#include "cli/message_language.h"
#include "cli/stderr_lines.h"
#include "platform/file_ops.h"
#include "platform/text_catalog.h"

namespace {

using gm::cli::CliOptions;
using gm::cli::CommandInfo;
using gm::cli::OptionInfo;

// Usage errors met outside a command end with kExitUsage and point to the general help.
int optionError(const std::string& message) {
    std::cerr << "gmousectl: " << gm::say("{} (see gmousectl --help)", message) << "\n";
    return gm::cli::kExitUsage;
}

// The --app-dir of the command line, read before anything else is parsed.
std::optional<std::filesystem::path> appDirOf(const std::vector<std::string>& args) {
    // Only pairs before "--" count and the last non-empty one wins: --app-dir a --app-dir b gives
    // b. This runs ahead of the full parse because the message language must be set before any
    // error is worded.
    std::optional<std::filesystem::path> folder;
    for (std::size_t i = 0; i + 1 < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--app-dir" && !args[i + 1].empty()) folder = args[i + 1];
    }
    return folder;
}

// An option matches by its name or by a non-empty alias; the first match in the list is returned.
const OptionInfo* findOption(const std::vector<OptionInfo>& options, const std::string& word) {
    for (const OptionInfo& o : options) {
        if (o.name == word || (!o.alias.empty() && o.alias == word)) return &o;
    }
    return nullptr;
}

// One of the options shared with the window (their value in `value`); false with the
// reason in error.
bool applyDeviceOption(const std::string& a, const std::string& v, CliOptions& options, std::string& error) {
    auto fail = [&](const std::string& reason) {
        error = reason;
        return false;
    };
    if (a == "--emulate") {
        options.emulate = true;
    } else if (a == "--keep-desktop") {
        options.keepDesktop = true;
    } else if (a == "--app-dir") {
        if (v.empty()) return fail(gm::say("{} needs a folder", a));
        options.appDir = v;
    } else if (a == "--emu-status6" || a == "--emu-status7") {
        const auto n = gm::cli::parseNumber(v);
        // The range is checked before the cast, so 256 is rejected rather than wrapped to 0 in the
        // uint8_t.
        if (!n || *n < 0 || *n > 255) return fail(gm::say("{} needs a number from 0 to 255", a));
        (a == "--emu-status6" ? options.emuStatus6 : options.emuStatus7) = static_cast<std::uint8_t>(*n);
    } else if (a == "--emu-feature-length") {
        const auto n = gm::cli::parseNumber(v);
        if (!n || *n < 8 || *n > 256) return fail(gm::say("{} needs a number from 8 to 256", a));
        options.emuFeatureLength = static_cast<int>(*n);
    } else if (a == "--emu-unplug-after") {
        const auto n = gm::cli::parseNumber(v);
        if (!n || *n < 1 || *n > 100000000) return fail(gm::say("{} needs a number of reports from 1", a));
        options.emuUnplugAfter = static_cast<std::size_t>(*n);
    } else if (a == "--emu-memory-in" || a == "--emu-memory-out" || a == "--trace") {
        if (v.empty()) return fail(gm::say("{} needs a file", a));
        (a == "--emu-memory-in" ? options.emuMemoryIn : a == "--emu-memory-out" ? options.emuMemoryOut
                                                                                : options.trace) = v;
    } else if (a == "--device") {
        // VID and PID are one to four hex digits each, split at the first colon: 1209:0001 gives
        // vendor 0x1209 and product 0x0001, while 12345:1 or a value without a colon is rejected.
        // Four digits always fit uint16_t, and stoll only ever sees hex digits.
        const auto colon = v.find(':');
        auto hex = [](const std::string& s) -> std::optional<long long> {
            if (s.empty() || s.size() > 4) return std::nullopt;
            for (char c : s) {
                if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
            }
            return std::stoll(s, nullptr, 16);
        };
        const auto vid = colon == std::string::npos ? std::nullopt : hex(v.substr(0, colon));
        const auto pid = colon == std::string::npos ? std::nullopt : hex(v.substr(colon + 1));
        if (!vid || !pid) return fail(gm::say("{} needs VID:PID in hexadecimal, e.g. 1209:0001", a));
        options.vendorId = static_cast<std::uint16_t>(*vid);
        options.productId = static_cast<std::uint16_t>(*pid);
    } else {
        // A global option that reaches this point has no handling here and is reported as unknown.
        return fail(gm::say("unknown option {}", a));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    gm::cli::StderrLines stderrLines;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The shells' completion scripts ask here at every Tab: the words as they stand,
    // nothing parsed, nothing written.
    if (!args.empty() && args[0] == "__complete") {
        // Each reply goes on its own line; the run exits before language, options or folders are
        // touched.
        for (const std::string& reply : gm::cli::completeWords({args.begin() + 1, args.end()})) {
            std::cout << reply << "\n";
        }
        return gm::cli::kExitOk;
    }
    // Every message of the run, a usage error included, is in the interface language of
    // the folder the run works on.
    gm::cli::useMessageLanguage(gm::cli::messageLanguageOf(
        gm::resolveAppFolders(gm::currentFolderInputs(appDirOf(args)))));
    CliOptions options;
    const auto& registry = gm::cli::CommandRegistry::instance();

    // The command is the first word that is neither an option nor an option's value; the
    // options of the program and of the command may stand anywhere after it as well ("--"
    // ends them).
    const CommandInfo* command = nullptr;
    bool helpWanted = false;      // -h, --help, help [COMMAND], COMMAND -h
    bool versionWanted = false;
    bool helpCommand = false;     // the word "help"
    std::vector<std::string> commandWords;
    std::vector<std::string> positional;
    std::map<std::string, std::string> given;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A word is option-like when - is followed by - or a letter, so -5 and a lone - are
        // positional words.
        const bool optionLike = !optionsEnded && a.size() >= 2 && a[0] == '-' &&
                                (a[1] == '-' || std::isalpha(static_cast<unsigned char>(a[1])) != 0);
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionLike) {
            // The first non-option word starts the command name, which may span several words: for
            // "macro list --json" the registry consumes macro and list, i becomes 1, and the loop
            // goes on at --json.
            if (command == nullptr && !helpCommand && commandWords.empty()) {
                // After the word help, the next non-option word names the command whose help is
                // wanted; it is not kept in commandWords.
                if (a == "help") {
                    helpCommand = true;
                    helpWanted = true;
                    continue;
                }
                std::size_t consumed = 0;
                std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
                command = registry.find(rest, consumed);
                if (command == nullptr) {
                    return stderrLines.finish(optionError(gm::say("unknown command {}", a)));
                }
                commandWords.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(consumed));
                i += consumed - 1;
                continue;
            }
            if (helpCommand && command == nullptr) {
                std::size_t consumed = 0;
                std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
                command = registry.find(rest, consumed);
                if (command == nullptr) {
                    return stderrLines.finish(optionError(gm::say("unknown command {}", a)));
                }
                i += consumed - 1;
                continue;
            }
            // Words after the command, and every word after "--", are positional.
            positional.push_back(a);
            continue;
        }
        // An option of the command, then one of the program.
        const OptionInfo* own = command != nullptr ? findOption(command->options, a) : nullptr;
        const OptionInfo* global = own == nullptr ? findOption(gm::cli::globalOptions(), a) : nullptr;
        if (own == nullptr && global == nullptr) {
            return stderrLines.finish(
                command != nullptr ? gm::cli::usageError(*command, gm::say("unknown option {}", a))
                                   : optionError(gm::say("unknown option {}", a)));
        }
        const OptionInfo& option = own != nullptr ? *own : *global;
        std::string value;
        // An option with a value takes the next word whatever it looks like, so --max -1 hands -1
        // on to the command.
        if (!option.value.empty()) {
            if (i + 1 >= args.size()) {
                return stderrLines.finish(
                    optionError(option.value == "N" || option.value == "K"
                                    ? gm::say("{} needs a number", option.name)
                                    : gm::say("{} needs {}", option.name, option.value)));
            }
            value = args[++i];
        }
        if (own != nullptr) {
            // Command options are kept by name with their value, empty for flags; a repeated
            // option keeps its last value.
            given[option.name] = value;
        } else if (option.name == "--help") {
            helpWanted = true;
        } else if (option.name == "--version") {
            versionWanted = true;
        } else if (option.name == "--json") {
            given["--json"] = "";
        } else {
            std::string error;
            if (!applyDeviceOption(option.name, value, options, error)) {
                return stderrLines.finish(optionError(error));
            }
        }
    }
    // --json is recorded in given so commands see it, and stderrLines is switched with holdForJson
    // before any command runs.
    if (given.count("--json") != 0) {
        stderrLines.holdForJson();
    }

    // Messages (also those of the help's reads) go through std::cerr, with the prefix.
    gm::cli::CountingStderrSink messages;
    const gm::ScopedMessageSink messageScope(messages);
    // Help is served ahead of version and of a missing command: help alone prints the general
    // help, while help COMMAND or COMMAND -h prints that command's help.
    if (helpWanted) {
        // The help reads the skin folder's function names, and writes nothing.
        options.folders = gm::resolveAppFolders(gm::currentFolderInputs(
            options.appDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.appDir)));
        command != nullptr ? gm::cli::printCommandHelp(*command, options, std::cout) : gm::cli::printHelp(std::cout);
        return gm::cli::kExitOk;
    }
    if (versionWanted) {
        std::cout << "gmousectl " GMOUSE_VERSION "\n";
        return gm::cli::kExitOk;
    }
    // Options alone, with no command word, are a usage error.
    if (command == nullptr) {
        return stderrLines.finish(optionError(gm::say("no command given")));
    }
    std::string folderError;
    // prepareFolders runs only when a command is about to run, and its failure is a plain failure,
    // not a usage error.
    if (!gm::cli::prepareFolders(options, folderError)) {
        std::cerr << "gmousectl: " << folderError << "\n";
        return stderrLines.finish(gm::cli::kExitFailure);
    }
    gm::cli::CommandContext context{options, positional, given};
    // A command that showed a failure message never ends with status 0.
    const int exitCode = command->run(context);
    std::cout.flush();
    // The count covers every message since the sink was installed after parsing, including any
    // shown while preparing the folders; a nonzero code from the command is returned as it is.
    return stderrLines.finish(exitCode == gm::cli::kExitOk && messages.count() > 0 ? gm::cli::kExitFailure
                                                                                    : exitCode);
}
