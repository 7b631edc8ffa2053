// gmousectl completion bash [FILE]: the bash completion script, made from the command
// registry, the options of --help and the settings of set, so that it cannot drift from
// them. The build writes it and the install places it with bash-completion's scripts.
#include <algorithm>
#include <fstream>
#include <map>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "cli/command_registry.h"
#include "cli/settings_model.h"
#include "platform/file_ops.h"

namespace gm::cli {

namespace {

// The option words ("--name") of a help text, in their order.
std::vector<std::string> optionWords(const std::string& help) {
    std::vector<std::string> words;
    std::istringstream in(help);
    std::string word;
    while (in >> word) {
        while (!word.empty() && (word.back() == ',' || word.back() == ';')) word.pop_back();
        if (word.rfind("--", 0) == 0 && word.size() > 2 &&
            std::find(words.begin(), words.end(), word) == words.end()) {
            words.push_back(word);
        }
    }
    return words;
}

std::string join(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// The words of a usage text that a user types as they stand: options and lower-case
// keywords ("on|off" gives on and off); upper-case words are placeholders.
std::vector<std::string> literalWords(const std::string& usage) {
    std::vector<std::string> words;
    std::string cleaned;
    for (const char c : usage) cleaned += (c == '[' || c == ']' || c == '|') ? ' ' : c;
    std::istringstream in(cleaned);
    std::string word;
    while (in >> word) {
        const bool keyword = std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || c == '-' || (c >= '0' && c <= '9');
        });
        if (keyword && word != "..." && std::find(words.begin(), words.end(), word) == words.end()) {
            words.push_back(word);
        }
    }
    return words;
}

std::string bashScript() {
    std::vector<std::string> options = optionWords(kSharedOptionsHelp);
    options.push_back("--help");
    options.push_back("--version");
    std::set<std::string> firstWords;
    std::map<std::string, std::set<std::string>> secondWords;
    for (const CommandInfo* c : CommandRegistry::instance().sorted()) {
        const auto space = c->name.find(' ');
        firstWords.insert(c->name.substr(0, space));
        if (space != std::string::npos) secondWords[c->name.substr(0, space)].insert(c->name.substr(space + 1));
    }
    std::ostringstream s;
    s << "# bash completion for gmousectl, written by gmousectl completion bash\n"
         "_gmousectl() {\n"
         "    local cur prev words cword\n"
         "    _init_completion || return\n"
         "    case $prev in\n"
         "        --app-dir) _filedir -d; return ;;\n"
         "        --emu-memory-in|--emu-memory-out|--trace) _filedir; return ;;\n"
         "        --emu-status6|--emu-status7|--emu-feature-length|--device) return ;;\n"
         "    esac\n"
         "    local i command= sub= start=0\n"
         "    for ((i = 1; i < cword; i++)); do\n"
         "        case ${words[i]} in\n"
         "            --app-dir|--emu-memory-in|--emu-memory-out|--trace|--emu-status6|--emu-status7|"
         "--emu-feature-length|--device) ((i++)) ;;\n"
         "            --*) ;;\n"
         "            *) command=${words[i]}; start=$i; break ;;\n"
         "        esac\n"
         "    done\n"
         "    if [[ -z $command ]]; then\n"
         "        if [[ $cur == -* ]]; then\n"
         "            COMPREPLY=($(compgen -W '" << join(options) << "' -- \"$cur\"))\n"
         "        else\n"
         "            COMPREPLY=($(compgen -W '" << join({firstWords.begin(), firstWords.end()}) << "' -- \"$cur\"))\n"
         "        fi\n"
         "        return\n"
         "    fi\n"
         "    case $command in\n";
    for (const auto& [first, seconds] : secondWords) {
        s << "        " << first << ")\n"
             "            if ((cword == start + 1)); then\n"
             "                COMPREPLY=($(compgen -W '" << join({seconds.begin(), seconds.end()}) << "' -- \"$cur\"))\n"
             "                return\n"
             "            fi\n"
             "            ;;\n";
    }
    s << "        set)\n"
         "            local setting= j\n"
         "            for ((j = start + 1; j < cword; j++)); do\n"
         "                case ${words[j]} in\n"
         "                    --profile) ((j++)) ;;\n"
         "                    --*) ;;\n"
         "                    *) setting=${words[j]}; break ;;\n"
         "                esac\n"
         "            done\n"
         "            if [[ $prev == --profile ]]; then\n"
         "                COMPREPLY=($(compgen -W '1 2 3 4' -- \"$cur\"))\n"
         "            elif [[ -z $setting ]]; then\n"
         "                COMPREPLY=($(compgen -W '--profile --apply --help ";
    std::vector<std::string> settings;
    for (const SettingInfo& info : settingTable()) settings.push_back(info.name);
    s << join(settings) << "' -- \"$cur\"))\n"
         "            else\n"
         "                case $setting in\n";
    for (const SettingInfo& info : settingTable()) {
        const std::vector<std::string> values = literalWords(info.arguments);
        if (!values.empty()) {
            s << "                    " << info.name << ") COMPREPLY=($(compgen -W '" << join(values)
              << "' -- \"$cur\")) ;;\n";
        }
    }
    s << "                esac\n"
         "            fi\n"
         "            return\n"
         "            ;;\n";
    for (const CommandInfo* c : CommandRegistry::instance().sorted()) {
        if (c->name == "set" || c->name.find(' ') != std::string::npos) continue;
        const std::vector<std::string> values = literalWords(c->usage);
        if (!values.empty()) {
            s << "        " << c->name << ") COMPREPLY=($(compgen -W '" << join(values) << "' -- \"$cur\")); return ;;\n";
        }
    }
    s << "    esac\n"
         "    _filedir\n"
         "}\n"
         "complete -F _gmousectl gmousectl\n";
    return s.str();
}

int completion(CommandContext& ctx) {
    if (ctx.args.empty() || ctx.args[0] != "bash" || ctx.args.size() > 2) {
        return usageError("completion", "completion needs the shell: bash");
    }
    const std::string script = bashScript();
    if (ctx.args.size() == 2) {
        if (!writeFileAtomically(ctx.args[1], script)) {
            std::cerr << "gmousectl: " << ctx.args[1] << ": cannot be written\n";
            return kExitFailure;
        }
        return kExitOk;
    }
    std::cout << script;
    return kExitOk;
}

const CommandRegistrar completionCommand({"completion", "bash [FILE]",
                                          "print (or write to FILE) the bash completion script",
                                          completion});

}  // namespace

}  // namespace gm::cli
