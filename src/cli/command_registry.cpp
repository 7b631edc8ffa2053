#include "cli/command_registry.h"

#include <algorithm>
#include <iostream>

namespace gm::cli {

CommandRegistry& CommandRegistry::instance() {
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::add(CommandInfo info) { m_commands.push_back(std::move(info)); }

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

std::vector<const CommandInfo*> CommandRegistry::sorted() const {
    std::vector<const CommandInfo*> list;
    for (const auto& c : m_commands) list.push_back(&c);
    std::sort(list.begin(), list.end(),
              [](const CommandInfo* a, const CommandInfo* b) { return a->name < b->name; });
    return list;
}

int usageError(const CommandInfo& command, std::string_view message) {
    std::cerr << "gmousectl: " << message << "\nusage: gmousectl [options] " << command.name
              << (command.usage.empty() ? "" : " ") << command.usage << "\n";
    return kExitUsage;
}

int usageError(std::string_view commandName, std::string_view message) {
    std::size_t consumed = 0;
    std::vector<std::string> words;
    std::string name(commandName);
    const auto space = name.find(' ');
    words.push_back(name.substr(0, space));
    if (space != std::string::npos) words.push_back(name.substr(space + 1));
    if (const CommandInfo* c = CommandRegistry::instance().find(words, consumed)) {
        return usageError(*c, message);
    }
    std::cerr << "gmousectl: " << message << "\n";
    return kExitUsage;
}

}  // namespace gm::cli
