#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"

namespace gm::cli {

struct CommandContext {
    const CliOptions& options;
    std::vector<std::string> args;  // the words after the command's name
};

using CommandFunction = int (*)(CommandContext&);

struct CommandInfo {
    std::string name;     // one or two words: "apply", "macro list"
    std::string usage;    // the arguments, for --help and usage errors
    std::string summary;  // one line for --help
    CommandFunction run = nullptr;
};

// Every command file of gmousectl registers its commands here at start-up.
class CommandRegistry {
public:
    static CommandRegistry& instance();
    void add(CommandInfo info);
    // The command named by the first one or two words; consumed tells how many.
    const CommandInfo* find(const std::vector<std::string>& words, std::size_t& consumed) const;
    std::vector<const CommandInfo*> sorted() const;

private:
    std::vector<CommandInfo> m_commands;
};

struct CommandRegistrar {
    explicit CommandRegistrar(CommandInfo info) { CommandRegistry::instance().add(std::move(info)); }
};

// Prints the message and the command's usage on stderr; returns kExitUsage.
int usageError(const CommandInfo& command, std::string_view message);
int usageError(std::string_view commandName, std::string_view message);

}  // namespace gm::cli
