#include <cctype>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/command_registry.h"
#include "cli/counting_stderr_sink.h"
#include "platform/file_ops.h"

namespace {

using gm::cli::CliOptions;

void printHelp() {
    std::cout <<
        "gmousectl " GMOUSE_VERSION " - configure the gaming mouse from the command line\n"
        "\n"
        "usage: gmousectl [options] COMMAND [arguments]\n"
        "\n"
        "options:\n"
        << gm::cli::kSharedOptionsHelp <<
        "  --help, --version\n"
        "\n"
        "Numbers are decimal or 0x-prefixed hexadecimal.\n"
        "\n"
        "commands:\n";
    for (const auto* c : gm::cli::CommandRegistry::instance().sorted()) {
        std::string line = "  " + c->name + (c->usage.empty() ? "" : " " + c->usage);
        if (line.size() < 44) {
            line.resize(44, ' ');
        } else {
            line += "\n" + std::string(44, ' ');
        }
        std::cout << line << c->summary << "\n";
    }
    std::cout << "\nexit status: 0 done, 1 stopped by a reported failure, 2 wrong usage,\n"
                 "3 no mouse found, 4 the mouse's node may not be opened (see the udev rule)\n";
}

int optionError(const std::string& message) {
    std::cerr << "gmousectl: " << message << "\n(see gmousectl --help)\n";
    return gm::cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CliOptions options;

    std::size_t i = 0;
    auto value = [&](const std::string& option, std::string& out) {
        if (i + 1 >= args.size()) {
            return false;
        }
        out = args[++i];
        (void)option;
        return true;
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() < 2 || a[0] != '-' || a[1] != '-') {
            break;
        }
        std::string v;
        if (a == "--help") {
            printHelp();
            return gm::cli::kExitOk;
        } else if (a == "--version") {
            std::cout << "gmousectl " GMOUSE_VERSION "\n";
            return gm::cli::kExitOk;
        } else if (a == "--emulate") {
            options.emulate = true;
        } else if (a == "--keep-desktop") {
            options.keepDesktop = true;
        } else if (a == "--app-dir") {
            if (!value(a, v) || v.empty()) return optionError("--app-dir needs a folder");
            options.appDir = v;
        } else if (a == "--emu-status6" || a == "--emu-status7") {
            if (!value(a, v)) return optionError(a + " needs a number");
            const auto n = gm::cli::parseNumber(v);
            if (!n || *n < 0 || *n > 255) return optionError(a + " needs a number from 0 to 255");
            (a == "--emu-status6" ? options.emuStatus6 : options.emuStatus7) =
                static_cast<std::uint8_t>(*n);
        } else if (a == "--emu-feature-length") {
            if (!value(a, v)) return optionError(a + " needs a number");
            const auto n = gm::cli::parseNumber(v);
            if (!n || *n < 8 || *n > 256) return optionError(a + " needs a number from 8 to 256");
            options.emuFeatureLength = static_cast<int>(*n);
        } else if (a == "--emu-unplug-after") {
            const auto n = value(a, v) ? gm::cli::parseNumber(v) : std::nullopt;
            if (!n || *n < 1 || *n > 100000000) return optionError(a + " needs a number of reports from 1");
            options.emuUnplugAfter = static_cast<std::size_t>(*n);
        } else if (a == "--emu-memory-in") {
            if (!value(a, v) || v.empty()) return optionError(a + " needs a file");
            options.emuMemoryIn = v;
        } else if (a == "--emu-memory-out") {
            if (!value(a, v) || v.empty()) return optionError(a + " needs a file");
            options.emuMemoryOut = v;
        } else if (a == "--trace") {
            if (!value(a, v) || v.empty()) return optionError(a + " needs a file");
            options.trace = v;
        } else if (a == "--device") {
            if (!value(a, v)) return optionError("--device needs VID:PID");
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
            if (!vid || !pid) return optionError("--device needs VID:PID in hexadecimal, e.g. 1209:0001");
            options.vendorId = static_cast<std::uint16_t>(*vid);
            options.productId = static_cast<std::uint16_t>(*pid);
        } else {
            return optionError("unknown option " + a);
        }
    }

    std::vector<std::string> words(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    if (words.empty()) {
        return optionError("no command given");
    }
    std::size_t consumed = 0;
    std::string folderError;
    if (!gm::cli::prepareFolders(options, folderError)) {
        std::cerr << "gmousectl: " << folderError << "\n";
        return gm::cli::kExitFailure;
    }
    const gm::cli::CommandInfo* command = gm::cli::CommandRegistry::instance().find(words, consumed);
    if (command == nullptr) {
        return optionError("unknown command " + words[0]);
    }
    gm::cli::CommandContext context{options, {words.begin() + static_cast<std::ptrdiff_t>(consumed), words.end()}};
    // A command that showed a failure message never ends with status 0.
    gm::cli::CountingStderrSink messages;
    const gm::ScopedMessageSink messageScope(messages);
    const int exitCode = command->run(context);
    return exitCode == gm::cli::kExitOk && messages.count() > 0 ? gm::cli::kExitFailure : exitCode;
}
