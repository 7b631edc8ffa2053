/*
 * Parses the window program's argv into GuiOptions in one pass, stopping at the first known option
 * whose value is missing or bad and describing it in error. Options that take a value consume the
 * next argument through the value helper, which advances the shared index. Unknown arguments are
 * skipped, and the whole line is kept in commandLine so that the HIDE switch can be found there
 * later. guiHelpText lists the options for --help.
 */
#include "app/qt/gui_options.h"

#include <algorithm>
#include <cctype>

#include "app/qt/command_line.h"
#include "platform/file_ops.h"

namespace gm {

namespace {

std::optional<std::uint16_t> hex16(const std::string& s) {
    // Up to four hex digits always fit in 16 bits, so the conversion below cannot overflow; five
    // digits such as "12345" are refused.
    if (s.empty() || s.size() > 4) {
        return std::nullopt;
    }
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint16_t>(std::stoul(s, nullptr, 16));
}

}  // namespace

bool parseGuiOptions(int argc, const char* const* argv, GuiOptions& options, std::string& error) {
    // Joined before parsing: null entries are skipped here, while the argument list below turns
    // them into empty strings.
    options.commandLine = joinCommandLine(argc, argv);
    std::vector<std::string> args;
    // Index 0 is the program path and is not parsed as an option.
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as this option's value and moves i past it, so the value is
        // never read as an option. It returns false when the option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        // Reads a value and requires 0..255; a missing value takes the same error path as a bad
        // one.
        auto byteOption = [&](std::optional<std::uint8_t>& into) {
            std::string v;
            const auto n = value(v) ? cli::parseNumber(v) : std::nullopt;
            if (!n || *n < 0 || *n > 255) {
                error = a + " needs a number from 0 to 255";
                return false;
            }
            into = static_cast<std::uint8_t>(*n);
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--version") {
            options.version = true;
        } else if (a == "--emulate") {
            options.device.emulate = true;
        } else if (a == "--keep-desktop") {
            options.device.keepDesktop = true;
        } else if (a == "--messages=stderr") {
            options.messagesToStderr = true;
        } else if (a.rfind("--messages=", 0) == 0) {
            error = "--messages only takes the value stderr";
            return false;
        } else if (a == "--app-dir") {
            if (!value(v) || v.empty()) {
                error = "--app-dir needs a folder";
                return false;
            }
            options.device.appDir = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) {
                error = "--screenshot needs a file";
                return false;
            }
            options.screenshot = std::filesystem::path(v);
        } else if (a == "--probe-popups") {
            if (!value(v) || v.empty()) {
                error = "--probe-popups needs a list such as K2,K8,lighting";
                return false;
            }
            std::size_t start = 0;
            // Splits on commas, with the final piece running to the end. Each piece must be K1..K9
            // or lighting, so an empty piece fails: "K2," ends with start == size and an empty
            // name.
            while (start <= v.size()) {
                const std::size_t comma = std::min(v.find(',', start), v.size());
                const std::string name = v.substr(start, comma - start);
                const bool slot = name.size() == 2 && name[0] == 'K' && name[1] >= '1' && name[1] <= '9';
                if (!slot && name != "lighting") {
                    error = "--probe-popups takes K1 ... K9 and lighting, not \"" + name + "\"";
                    return false;
                }
                options.probePopups.push_back(name);
                // After the last piece, comma is v.size(), so start passes the end and the loop
                // stops.
                start = comma + 1;
            }
        } else if (a == "--instance") {
            if (!value(v) || v.empty()) {
                error = "--instance needs a name";
                return false;
            }
            options.instanceName = v;
        } else if (a == "--emu-status6") {
            if (!byteOption(options.device.emuStatus6)) return false;
        } else if (a == "--emu-status7") {
            if (!byteOption(options.device.emuStatus7)) return false;
        } else if (a == "--emu-feature-length") {
            const auto n = value(v) ? cli::parseNumber(v) : std::nullopt;
            if (!n || *n < 8 || *n > 256) {
                error = "--emu-feature-length needs a number from 8 to 256";
                return false;
            }
            options.device.emuFeatureLength = static_cast<int>(*n);
        } else if (a == "--emu-unplug-after") {
            const auto n = value(v) ? cli::parseNumber(v) : std::nullopt;
            if (!n || *n < 1 || *n > 100000000) {
                error = "--emu-unplug-after needs a number of reports from 1";
                return false;
            }
            options.device.emuUnplugAfter = static_cast<std::size_t>(*n);
        } else if (a == "--emu-plug-in-after") {
            const auto n = value(v) ? cli::parseNumber(v) : std::nullopt;
            // The limit of 86400000 ms fits in the int it is stored as.
            if (!n || *n < 0 || *n > 86400000) {
                error = "--emu-plug-in-after needs a number of milliseconds";
                return false;
            }
            options.device.emuPlugInAfterMs = static_cast<int>(*n);
        } else if (a == "--tray") {
            options.tray = true;
        } else if (a == "--emu-memory-in" || a == "--emu-memory-out" || a == "--trace") {
            if (!value(v) || v.empty()) {
                error = a + " needs a file";
                return false;
            }
            (a == "--emu-memory-in" ? options.device.emuMemoryIn
             : a == "--emu-memory-out" ? options.device.emuMemoryOut
                                       : options.device.trace) = std::filesystem::path(v);
        } else if (a == "--device") {
            // A missing value, or a value without ':', leaves colon at npos and both ids empty, so
            // it fails with the format error. "1209:0001" gives vendor 0x1209 and product 0x0001.
            const std::size_t colon = value(v) ? v.find(':') : std::string::npos;
            const auto vid = colon == std::string::npos ? std::nullopt : hex16(v.substr(0, colon));
            const auto pid = colon == std::string::npos ? std::nullopt : hex16(v.substr(colon + 1));
            if (!vid || !pid) {
                error = "--device needs VID:PID in hexadecimal, e.g. 1209:0001";
                return false;
            }
            options.device.vendorId = vid;
            options.device.productId = pid;
        }
        // Anything else belongs to the command line as a whole ("-HIDE").
    }
    // Reaching here means every known option was valid; help and version are only recorded, not
    // acted on.
    return true;
}

std::string guiHelpText() {
    // GMOUSE_VERSION is joined to the literals at compile time, so it must be a string literal.
    // The shared device options' help is inserted in the middle.
    return "gmouse " GMOUSE_VERSION " - the gaming mouse's configuration window\n"
           "\n"
           "usage: gmouse [options] [-HIDE]\n"
           "\n"
           "  -HIDE                      start minimised (the last '-' of the command line\n"
           "                             followed by HIDE)\n"
           "  --tray                     start hidden in the notification area (the login\n"
           "                             entry): without the mouse wait for it there, and\n"
           "                             wait again when it is unplugged\n"
           + std::string(cli::kSharedOptionsHelp) +
           "  --emu-plug-in-after MS     with --emulate: the mouse is plugged in MS\n"
           "                             milliseconds after the start\n"
           "  --messages=stderr          print every message on stderr and go on at once\n"
           "  --screenshot FILE          render the window after start-up to a PNG and exit\n"
           "  --probe-popups LIST        open the popups of K1..K9 or lighting (comma list) as a\n"
           "                             click does, print where each opened, and exit\n"
           "  --page N                   with --screenshot: the page to render (0 buttons,\n"
           "                             1 performance, 2 macros, 3 lighting)\n"
           "  --instance NAME            the single-instance name (default CKVR_GMouseApp)\n"
           "  --help, --version\n"
           "\n"
           "exit status: 0 done, 2 wrong usage, 3 no mouse found\n";
}

}  // namespace gm
