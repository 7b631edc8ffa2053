/*
 * Holds gmousectl's command table and renders its help. Command files add CommandInfo entries to
 * the single registry at start-up, and find resolves the words of a command line to one of them.
 * The help printers lay out options and commands in two wrapped columns. Option lists are not
 * written out twice: parseOptionHelp reads them back from the same help texts that are printed,
 * and globalOptions caches the result.
 */
#include "cli/command_registry.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

// Only blanks are stripped; an all-blank text gives an empty string.
std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Two columns: the left one padded to width, the right one wrapped under itself.
void column(std::ostream& out, const std::string& left, const std::string& right, std::size_t width) {
    std::string line = left;
    // A left text that leaves no blank before the column gets a line of its own, and the right
    // text then starts under the column on the next line.
    if (line.size() + 1 > width) {
        out << line << "\n";
        line.clear();
    }
    line.resize(width, ' ');
    std::istringstream words(right);
    std::string word;
    bool first = true;
    while (words >> word) {
        // Lines wrap before passing 79 characters, but the first word of a line is always placed,
        // so a longer word still goes on its own line.
        if (!first && line.size() + 1 + word.size() > 79) {
            out << line << "\n";
            line = std::string(width, ' ');
            first = true;
        }
        line += (first ? "" : " ") + word;
        first = false;
    }
    out << line << "\n";
}

void optionLines(std::ostream& out, const std::vector<OptionInfo>& options) {
    for (const OptionInfo& o : options) {
        std::string left = "  " + (o.alias.empty() ? "" : o.alias + ", ") + o.name;
        if (!o.value.empty()) left += " " + o.value;
        // Option names sit in a 29-character column; printHelp lays commands out with 44.
        column(out, left, o.help, 29);
    }
}

}  // namespace

std::vector<OptionInfo> parseOptionHelp(std::string_view help) {
    std::vector<OptionInfo> options;
    std::istringstream in{std::string(help)};
    std::string line;
    std::size_t helpColumn = 0;
    while (std::getline(in, line)) {
        // Only lines starting with two blanks and a dash begin an option; any other line either
        // continues the last option or ends it.
        if (line.rfind("  -", 0) == 0) {
            // The left column ends at the first run of two blanks after the name.
            const auto gap = line.find("  ", 2);
            // For "  -h, --help   print this help" the left text is "-h, --help", and helpColumn
            // becomes the index where "print" starts (29 in these texts).
            const std::string left = trim(line.substr(0, gap));
            const std::string text = gap == std::string::npos ? std::string() : trim(line.substr(gap));
            helpColumn = gap == std::string::npos ? 0 : line.find_first_not_of(' ', gap);
            std::vector<std::string> names;
            std::string value;
            std::istringstream parts(left);
            std::string part;
            while (parts >> part) {
                // Words starting with a dash are names; the rest, such as "VID:PID", are joined
                // into the value placeholder.
                if (part.back() == ',') part.pop_back();
                if (part[0] == '-') {
                    names.push_back(part);
                } else {
                    value += (value.empty() ? "" : " ") + part;
                }
            }
            std::string alias;
            std::vector<std::string> longNames;
            for (const auto& n : names) {
                // A single-dash name becomes the alias only when it stands beside another name;
                // standing alone, it is kept as the name.
                if (n.rfind("--", 0) != 0 && names.size() > 1) {
                    alias = n;
                } else {
                    longNames.push_back(n);
                }
            }
            // Several long names give one entry each; only the last one carries the value, and
            // only the first carries the alias.
            for (std::size_t k = 0; k < longNames.size(); ++k) {
                options.push_back({longNames[k], k + 1 == longNames.size() ? value : "",
                                   text, k == 0 ? alias : ""});
            }
        } else if (!options.empty() && helpColumn > 0 && line.size() > helpColumn &&
                   line.find_first_not_of(' ') == helpColumn) {
            options.back().help += " " + trim(line);
        } else {
            // Any other line, such as a blank one, stops continuation, so later indented text is
            // not joined to the previous option.
            helpColumn = 0;
        }
    }
    return options;
}

std::string CommandInfo::usageLine() const {
    std::string line = name;
    for (const OptionInfo& o : options) {
        line += " [" + o.name + (o.value.empty() ? "" : " " + o.value) + "]";
    }
    if (!usage.empty()) line += " " + usage;
    return line;
}

// A function-local static, so registrars in other files can add to it during static initialisation
// whatever their order.
CommandRegistry& CommandRegistry::instance() {
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::add(CommandInfo info) { m_commands.push_back(std::move(info)); }

// Two-word names are tried first, so "macro list" wins over a one-word "macro"; consumed is set to
// 0 when nothing matches.
const CommandInfo* CommandRegistry::find(const std::vector<std::string>& words,
                                         std::size_t& consumed) const {
    if (words.size() >= 2) {
        const std::string two = words[0] + " " + words[1];
        for (const auto& c : m_commands) {
            if (c.name == two) {
                consumed = 2;
                return &c;
            }
        }
    }
    if (!words.empty()) {
        for (const auto& c : m_commands) {
            if (c.name == words[0]) {
                consumed = 1;
                return &c;
            }
        }
    }
    consumed = 0;
    return nullptr;
}

const CommandInfo* CommandRegistry::byName(std::string_view name) const {
    for (const auto& c : m_commands) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// The pointers point into m_commands and stay valid only until the next add, which may reallocate
// the vector.
std::vector<const CommandInfo*> CommandRegistry::sorted() const {
    std::vector<const CommandInfo*> list;
    for (const auto& c : m_commands) {
        if (!c.hidden) list.push_back(&c);
    }
    std::sort(list.begin(), list.end(),
              [](const CommandInfo* a, const CommandInfo* b) { return a->name < b->name; });
    return list;
}

const char* const kOwnOptionsHelp =
    "  -h, --help                 print this help; gmousectl help COMMAND or COMMAND -h\n"
    "                             prints a command's\n"
    "  -V, --version              print the version\n"
    "  --json                     a failure as one JSON object on stderr (and the data\n"
    "                             of show, get, dump, status, macro list, autostart\n"
    "                             as JSON)\n";

const std::vector<OptionInfo>& globalOptions() {
    // Parsed once; the shared device options come first, then gmousectl's own.
    static const std::vector<OptionInfo> options = [] {
        std::vector<OptionInfo> list = parseOptionHelp(kSharedOptionsHelp);
        for (OptionInfo& o : parseOptionHelp(kOwnOptionsHelp)) list.push_back(std::move(o));
        return list;
    }();
    return options;
}

OptionInfo jsonOption() { return {"--json", "", "print the data as JSON (and a failure as one JSON object on stderr)"}; }

OptionInfo dryRunOption(std::string help) { return {"--dry-run", "", std::move(help)}; }

void printHelp(std::ostream& out) {
    out << "gmousectl " GMOUSE_VERSION " - configure the gaming mouse from the command line\n"
           "\n"
           "usage: gmousectl [options] COMMAND [arguments]\n"
           "\n"
           "options:\n";
    optionLines(out, globalOptions());
    out << "\nOptions may also follow the command and its arguments. Numbers are decimal or\n"
           "0x-prefixed hexadecimal; profiles, slots, levels, colours, groups and macros\n"
           "are counted from 1.\n"
           "\n"
           "commands:\n";
    for (const auto* c : CommandRegistry::instance().sorted()) {
        column(out, "  " + c->name + (c->usage.empty() ? "" : " " + c->usage), c->summary, 44);
    }
    out << "\nexit status: 0 done, 1 stopped by a reported failure, 2 wrong usage,\n"
           "3 no mouse found, 4 the mouse's node may not be opened (see the udev rule)\n";
}

void printCommandHelp(const CommandInfo& command, const CliOptions& options, std::ostream& out) {
    out << "usage: gmousectl [options] " << command.usageLine() << "\n\n" << command.summary << "\n";
    std::vector<OptionInfo> own = command.options;
    // Every command's help lists --help with its -h alias, though no command declares it.
    own.push_back({"--help", "", "print this help", "-h"});
    out << "\noptions of " << command.name << ":\n";
    optionLines(out, own);
    // moreHelp gets the parsed pre-command options and writes after a blank line.
    if (command.moreHelp != nullptr) {
        out << "\n";
        command.moreHelp(options, out);
    }
}

int usageError(const CommandInfo& command, std::string_view message) {
    std::cerr << "gmousectl: " << message << "\ngmousectl: "
              << say("usage: {}", "gmousectl [options] " + command.usageLine()) << "\n";
    return kExitUsage;
}

// An unknown name still prints the message, only without a usage line.
int usageError(std::string_view commandName, std::string_view message) {
    if (const CommandInfo* c = CommandRegistry::instance().byName(commandName)) {
        return usageError(*c, message);
    }
    std::cerr << "gmousectl: " << message << "\n";
    return kExitUsage;
}

}  // namespace gm::cli
