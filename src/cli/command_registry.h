#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"

namespace gm::cli {

// One option of a help text or of a command: "--profile" with the value "N".
struct OptionInfo {
    std::string name;   // "--json"; a short alias stands in `alias`
    std::string value = {};  // the value's placeholder ("N", "FILE"); empty for a switch
    std::string help = {};   // one line (or more, joined by spaces)
    std::string alias = {};  // "-h", "-V"; may be empty
};

// The options of a help text in the program's layout: a line "  --name VALUE   text"
// (or "  -x, --name VALUE   text"), continued by lines indented past the name column.
std::vector<OptionInfo> parseOptionHelp(std::string_view help);

struct CommandContext {
    const CliOptions& options;
    std::vector<std::string> args;  // the words after the command's name, options taken out
    // The command's own options that were given, with their values ("" for a switch).
    std::map<std::string, std::string> given = {};

    bool has(const std::string& option) const { return given.count(option) != 0; }
    std::optional<std::string> value(const std::string& option) const {
        const auto found = given.find(option);
        return found == given.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

using CommandFunction = int (*)(CommandContext&);

struct CommandInfo {
    std::string name;     // one or two words: "apply", "macro list"
    std::string usage;    // the arguments (options not included), for help and usage errors
    std::string summary;  // one line for --help
    CommandFunction run = nullptr;
    std::vector<OptionInfo> options = {};  // the command's own options
    // More help after the options (set lists its settings); may be null.
    void (*moreHelp)(const CliOptions& options, std::ostream& out) = nullptr;
    // What each argument position completes to: an entry per argument of `usage` (see
    // completion_command.cpp for the kinds); empty for no values.
    std::vector<std::string> argumentKinds = {};
    bool hidden = false;  // a build helper: left out of the help, completion and manual

    // "set [--profile N] [--apply] SETTING VALUE..."
    std::string usageLine() const;
};

// Every command file of gmousectl registers its commands here at start-up.
class CommandRegistry {
public:
    static CommandRegistry& instance();
    void add(CommandInfo info);
    // The command named by the first one or two words; consumed tells how many.
    const CommandInfo* find(const std::vector<std::string>& words, std::size_t& consumed) const;
    const CommandInfo* byName(std::string_view name) const;
    // The visible commands in name order.
    std::vector<const CommandInfo*> sorted() const;

private:
    std::vector<CommandInfo> m_commands;
};

struct CommandRegistrar {
    explicit CommandRegistrar(CommandInfo info) { CommandRegistry::instance().add(std::move(info)); }
};

// gmousectl's own options (besides the shared device options of kSharedOptionsHelp).
extern const char* const kOwnOptionsHelp;
// Every option that may stand before (or, where unambiguous, after) the command.
const std::vector<OptionInfo>& globalOptions();
// The general help (gmousectl --help) and one command's help (gmousectl help COMMAND).
void printHelp(std::ostream& out);
void printCommandHelp(const CommandInfo& command, const CliOptions& options, std::ostream& out);

// The options every command of these kinds takes.
OptionInfo jsonOption();
OptionInfo dryRunOption(std::string help);

// Prints the message and the command's usage on stderr; returns kExitUsage.
int usageError(const CommandInfo& command, std::string_view message);
int usageError(std::string_view commandName, std::string_view message);

}  // namespace gm::cli
