/*
 * Answers the shell's Tab requests. completeWords gets the words of a gmousectl line, the last
 * being the word under the cursor, and returns the candidates that begin with it. It first walks
 * the finished words to separate options, the command (one or two words, or help) and its
 * arguments. It then draws candidates from option names, command names, a command's argumentKinds,
 * or, for set and get, the settings table. Folders reads configuration and macro files only when a
 * reply needs them, and the replies :files and :dirs tell the three shell scripts below to fall
 * back to file completion.
 */
#include "cli/completion.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <sstream>

#include "cli/command_registry.h"
#include "cli/settings_model.h"
#include "config/config_file.h"
#include "config/product_definition.h"
#include "config/ui_language.h"
#include "dialogs/led_mode_menu.h"
#include "macro/group_list.h"
#include "macro/macro_groups.h"
#include "platform/app_folders.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "skin/main_layouts.h"

namespace gm::cli {

namespace {

// Matches the long name, or the short alias when one is set.
const OptionInfo* findOption(const std::vector<OptionInfo>& options, const std::string& word) {
    for (const OptionInfo& o : options) {
        if (o.name == word || (!o.alias.empty() && o.alias == word)) return &o;
    }
    return nullptr;
}

// Both ends are included; the list is empty when last is below first.
std::vector<std::string> numbers(int first, int last) {
    std::vector<std::string> list;
    for (int n = first; n <= last; ++n) list.push_back(std::to_string(n));
    return list;
}

// The files a line refers to, read quietly and only when a reply needs them.
class Folders {
public:
    explicit Folders(const std::optional<std::filesystem::path>& appDir)
        : m_folders(resolveAppFolders(currentFolderInputs(appDir))) {
        // Before the first start the user's copy is not there: its source tells the same.
        if (m_folders.perUser && !std::filesystem::exists(configFileIn(m_folders.configFolder()))) {
            // In a per-user setup with no config file yet, data is read from the skin folder
            // instead.
            m_folders.dataFolder = m_folders.skinFolder;
        }
    }

    int language() {
        // Read once per Folders and reused by groups, functionNames and the LED mode names.
        if (!m_language) m_language = ReadLanguage(configFileIn(m_folders.configFolder()));
        return *m_language;
    }
    int slotCount() {
        ProductDefinition product;
        // Read afresh on each call; a product that gives no positive slot count yields 9 slots.
        LoadProductDefinition(product, configFileIn(m_folders.configFolder()));
        const int count = product.slotCount();
        return count > 0 ? count : 9;
    }
    const GroupList& groups() {
        if (!m_groupsRead) {
            const MacroFolders folders = macroFoldersFor(m_folders, language());
            loadGroupIndex(m_groups, folders.macroFolder, GroupIndexLoad::AsListed);  // a Tab writes nothing
            loadMacroNames(m_groups, folders.macroFolder);
            // Set after both loads, so later calls return the cached list even when it is empty.
            m_groupsRead = true;
        }
        return m_groups;
    }
    std::vector<std::string> functionNames() {
        // Language 1 picks layout 1 and every other language picks layout 0; codes from 1 below
        // kFunctionCount are offered only if they are menu functions and have a name.
        const MainLayouts layouts = LoadMainLayouts(m_folders.skinFolder, language() == 1 ? 1 : 0, {});
        std::vector<std::string> names;
        for (std::int32_t code = 1; code < kFunctionCount; ++code) {
            const std::string name = toUtf8(layouts.functionName(code));
            if (isMenuFunctionCode(code) && !name.empty()) names.push_back(name);
        }
        return names;
    }
    // A group name is matched first; otherwise a number from 1 to count is taken as 1-based, so
    // "2" gives index 1.
    std::optional<int> group(const std::string& word) {
        const GroupList& g = groups();
        const int byName = g.indexOf(fromUtf8(word));
        if (byName >= 0) return byName;
        const auto n = parseNumber(word);
        if (n && *n >= 1 && *n <= g.count) return static_cast<int>(*n) - 1;
        return std::nullopt;
    }

private:
    AppFolders m_folders;
    std::optional<int> m_language;
    GroupList m_groups;
    bool m_groupsRead = false;
};

std::vector<std::string> groupNames(Folders& folders) {
    std::vector<std::string> names;
    const GroupList& g = folders.groups();
    for (int k = 0; k < g.count; ++k) names.push_back(toUtf8(g.names[static_cast<std::size_t>(k)]));
    return names;
}

// The values of a placeholder of set's (or get's) arguments.
std::vector<std::string> placeholderValues(const std::string& placeholder, const SettingInfo& setting,
                                           Folders& folders) {
    // SLOT values are written "K1" to "Kn", where n comes from the product's slot count.
    if (placeholder == "SLOT") return [&] {
        std::vector<std::string> slots;
        for (int k = 1; k <= folders.slotCount(); ++k) slots.push_back("K" + std::to_string(k));
        return slots;
    }();
    if (placeholder == "LEVEL") return numbers(1, kDpiLevelCount);
    if (placeholder == "COLOUR") return numbers(1, kUserColorCount);
    if (placeholder == "PROFILE") return numbers(1, kProfileCount);
    // Each colour channel takes 0 to 15.
    if (placeholder == "R" || placeholder == "G" || placeholder == "B") return numbers(0, 15);
    if (placeholder == "CPI") {
        std::vector<std::string> list;
        for (const int c : cpiValues()) list.push_back(std::to_string(c));
        return list;
    }
    if (placeholder == "RATE") return {"125", "250", "500", "1000"};
    if (placeholder == "MODE") {
        // MODE offers both the row numbers counted from 0 and the mode names in the user's
        // language.
        std::vector<std::string> list = numbers(0, kLedModeMenuRows - 1);
        for (int m = 0; m < kLedModeMenuRows; ++m) list.push_back(toUtf8(ledModeName(m, folders.language())));
        return list;
    }
    // A placeholder such as "on|off" lists its own choices.
    if (placeholder.find('|') != std::string::npos) {
        std::vector<std::string> list;
        std::istringstream in(placeholder);
        std::string word;
        while (std::getline(in, word, '|')) list.push_back(word);
        return list;
    }
    if (placeholder == "N") {
        // The range text's first "A..B" (or "A (brightest)..B").
        std::string digits;
        // Digits and dots are kept; blanks, brackets and letters are dropped, and any other
        // character becomes a blank, so "0 (brightest)..15" becomes "0..15" while a second range
        // after a comma stays apart.
        for (const char c : setting.range) {
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') digits += c;
            else if (c != ' ' && c != '(' && c != ')' && !std::isalpha(static_cast<unsigned char>(c))) digits += ' ';
        }
        const auto dots = digits.find("..");
        if (dots != std::string::npos) {
            // The lower bound starts after the last blank before the dots; the upper bound ends at
            // the first non-digit after them.
            std::size_t start = digits.find_last_of(' ', dots);
            start = start == std::string::npos ? 0 : start + 1;
            const auto first = parseNumber(digits.substr(start, dots - start));
            const std::size_t end = digits.find_first_not_of("0123456789", dots + 2);
            const auto last = parseNumber(digits.substr(dots + 2, end == std::string::npos ? end : end - dots - 2));
            // Only ranges of at most 21 values are listed: "1..10" gives 1 to 10, while "0..1000"
            // gives nothing.
            if (first && last && *last >= *first && *last - *first <= 20) {
                return numbers(static_cast<int>(*first), static_cast<int>(*last));
            }
        }
    }
    return {};
}

std::vector<std::string> placeholders(const std::string& arguments) {
    std::vector<std::string> list;
    std::istringstream in(arguments);
    std::string word;
    while (in >> word) list.push_back(word);
    return list;
}

// After "set [options]": the setting's name, then its values; for "slot K" the function.
std::vector<std::string> settingValues(const std::vector<std::string>& args, bool forGet, Folders& folders) {
    // args ends with the word being completed, so a single word means the setting's name is still
    // being typed.
    if (args.size() <= 1) {
        std::vector<std::string> names;
        for (const SettingInfo& s : settingTable()) names.push_back(s.name);
        return names;
    }
    const SettingInfo* setting = findSetting(args[0]);
    if (setting == nullptr) return {};
    const std::vector<std::string> wanted = placeholders(setting->arguments);
    const std::size_t position = args.size() - 1;  // of the word being completed
    // get takes only the setting and, for a setting with a key, one argument drawn from the first
    // placeholder.
    if (forGet) {
        return position == 1 && setting->key != SettingInfo::Key::None
                   ? placeholderValues(wanted[0], *setting, folders)
                   : std::vector<std::string>{};
    }
    // For slot, args[1] is the slot, and the words between it and the current word name the
    // function.
    if (setting->name == "slot" && position >= 2) {
        const std::vector<std::string> function(args.begin() + 2, args.end() - 1);
        if (function.empty()) {
            std::vector<std::string> list = folders.functionNames();
            // Besides the named functions, the keywords macro, recoil and code are offered.
            list.insert(list.end(), {"macro", "recoil", "code"});
            return list;
        }
        if (function[0] == "macro" && function.size() == 1) return groupNames(folders);
        // After "macro GROUP" the macros of that group are offered, with the group found by name
        // or 1-based number; an unknown group offers nothing.
        if (function[0] == "macro" && function.size() == 2) {
            const auto g = folders.group(function[1]);
            std::vector<std::string> list;
            if (g) {
                const GroupList& groups = folders.groups();
                const auto gi = static_cast<std::size_t>(*g);
                for (int m = 0; m < groups.macroCounts[gi]; ++m) {
                    list.push_back(toUtf8(groups.macroNames[gi][static_cast<std::size_t>(m)]));
                }
            }
            return list;
        }
        return {};
    }
    // Past the last placeholder nothing is offered; position 1 maps to the first placeholder.
    if (position >= wanted.size() + 1) return {};
    return placeholderValues(wanted[position - 1], *setting, folders);
}

}  // namespace

std::vector<std::string> completeWords(const std::vector<std::string>& words) {
    // While the scope lives, messages from file reads go to the recording sink instead of the
    // terminal.
    RecordingMessageSink quiet;  // a file that cannot be read offers nothing, silently
    ScopedMessageSink scope(quiet);
    const std::string current = words.empty() ? std::string() : words.back();
    // done holds every word except the current one.
    const std::vector<std::string> done(words.begin(), words.empty() ? words.end() : words.end() - 1);
    const auto& registry = CommandRegistry::instance();

    const CommandInfo* command = nullptr;
    bool help = false;
    std::optional<std::filesystem::path> appDir;
    std::vector<std::string> args;
    const OptionInfo* pending = nullptr;  // an option whose value is being completed
    bool optionsEnded = false;
    for (std::size_t i = 0; i < done.size(); ++i) {
        const std::string& w = done[i];
        // After "--" every word is an argument, even one starting with a dash.
        if (!optionsEnded && w == "--") {
            optionsEnded = true;
            continue;
        }
        // A dash followed by a digit, as in "-5", is a negative number, not an option.
        if (!optionsEnded && w.size() >= 2 && w[0] == '-' && !std::isdigit(static_cast<unsigned char>(w[1]))) {
            // The command's own options are looked up before the global ones.
            const OptionInfo* o = command != nullptr ? findOption(command->options, w) : nullptr;
            if (o == nullptr) o = findOption(globalOptions(), w);
            // A valued option that is the last finished word leaves its value to be completed.
            // Otherwise its value is skipped, and the value of --app-dir is kept so later replies
            // read that folder. Switches and unknown options consume nothing more.
            if (o != nullptr && !o->value.empty()) {
                if (i + 1 == done.size()) {
                    pending = o;
                } else if (o->name == "--app-dir") {
                    appDir = done[i + 1];
                }
                ++i;
            }
            continue;
        }
        // The first non-option word is the command, or help; after help, later words become
        // arguments and the command names are offered.
        if (command == nullptr && !help) {
            if (w == "help") {
                help = true;
                continue;
            }
            std::size_t consumed = 0;
            std::vector<std::string> rest(done.begin() + static_cast<std::ptrdiff_t>(i), done.end());
            // The current word is added so that a two-word command whose second word is still
            // being typed can match.
            rest.push_back(current);
            command = registry.find(rest, consumed);
            // When the match would use the current word, or nothing matches, w may be a group's
            // first word such as "macro", and its second words are offered. A first word that
            // names no command, or one that is not the last finished word, ends completion with no
            // reply.
            if (command == nullptr || i + consumed > done.size()) {
                // A group's first word: the second is being completed.
                command = nullptr;
                std::vector<std::string> seconds;
                for (const CommandInfo* c : registry.sorted()) {
                    if (c->name.rfind(w + " ", 0) == 0) seconds.push_back(c->name.substr(w.size() + 1));
                }
                if (seconds.empty() || i + 1 != done.size()) return {};
                std::vector<std::string> reply;
                for (const auto& s : seconds) {
                    if (s.rfind(current, 0) == 0) reply.push_back(s);
                }
                return reply;
            }
            // The loop's ++i then steps past the last consumed word.
            i += consumed - 1;
            continue;
        }
        // Words after the command, with options taken out, are its arguments.
        args.push_back(w);
    }

    std::vector<std::string> candidates;
    if (pending != nullptr) {
        // Markers that the shell scripts turn into their own file and directory completion.
        if (pending->value == "DIR") return {":dirs"};
        if (pending->value == "FILE") return {":files"};
        // Of the other valued options only --profile gets values; the rest offer nothing.
        if (pending->name == "--profile") candidates = numbers(1, kProfileCount);
    } else if (!optionsEnded && !current.empty() && current[0] == '-') {
        // Only long names are offered, not aliases.
        for (const OptionInfo& o : globalOptions()) candidates.push_back(o.name);
        if (command != nullptr) {
            for (const OptionInfo& o : command->options) candidates.push_back(o.name);
        }
    } else if (command == nullptr) {
        std::set<std::string> first;
        for (const CommandInfo* c : registry.sorted()) {
            if (help) {
                first.insert(c->name.substr(0, c->name.find(' ')));
            } else {
                first.insert(c->name.substr(0, c->name.find(' ')));
            }
        }
        // After "help" the same first words are offered, but not help again.
        if (!help) first.insert("help");
        candidates.assign(first.begin(), first.end());
    } else {
        // Folders is built only here, with the line's --app-dir, so option and command-name
        // completion read no files.
        Folders folders(appDir);
        std::vector<std::string> all = args;
        all.push_back(current);
        if (command->name == "set" || command->name == "get") {
            candidates = settingValues(all, command->name == "get", folders);
        } else if (args.size() < command->argumentKinds.size()) {
            const std::string& kind = command->argumentKinds[args.size()];
            if (kind == "file") return {":files"};
            if (kind == "group") candidates = groupNames(folders);
            else if (kind.find('|') != std::string::npos) {
                std::istringstream in(kind);
                std::string word;
                while (std::getline(in, word, '|')) candidates.push_back(word);
            }
        }
    }
    std::vector<std::string> reply;
    for (const std::string& c : candidates) {
        // Only candidates starting with the current word are kept, each once, in the order found;
        // an empty current word keeps them all.
        if (c.rfind(current, 0) == 0 && std::find(reply.begin(), reply.end(), c) == reply.end()) {
            reply.push_back(c);
        }
    }
    return reply;
}

std::string bashCompletionScript() {
    // The bash script strips an opening quote and backslashes from the current word. It sends the
    // words before it, plus that bare word, to __complete, and escapes each reply with printf %q
    // so that names with blanks stay one word.
    return R"SH(# bash completion for gmousectl, written by gmousectl completion bash.
# Every Tab asks gmousectl itself (gmousectl __complete WORDS...), so the replies follow
# its commands, settings and the macro folder of the line's --app-dir.
_gmousectl() {
    local cur words cword
    if declare -F _get_comp_words_by_ref >/dev/null; then
        _get_comp_words_by_ref -n =: cur words cword
    else
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
        cur=${COMP_WORDS[COMP_CWORD]}
    fi
    # The word as the program will get it: without an opening quote or escapes.
    local bare=${cur#[\"\']}
    bare=${bare//\\/}
    local IFS=$'\n'
    local -a replies
    replies=($("${words[0]}" __complete "${words[@]:1:cword-1}" "$bare" 2>/dev/null))
    case ${replies[0]} in
        :files) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$bare")); return ;;
        :dirs) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$bare")); return ;;
    esac
    COMPREPLY=()
    local reply
    for reply in "${replies[@]}"; do
        COMPREPLY+=("$(printf '%q' "$reply")")
    done
}
complete -F _gmousectl gmousectl
)SH";
}

std::string zshCompletionScript() {
    // zsh passes the words up to the cursor with their quoting removed, and adds replies only when
    // the first one is not empty.
    return R"SH(#compdef gmousectl
# zsh completion for gmousectl, written by gmousectl completion zsh. Every Tab asks
# gmousectl itself (gmousectl __complete WORDS...).
local -a replies
replies=("${(@f)$(${words[1]} __complete "${(@Q)words[2,CURRENT]}" 2>/dev/null)}")
case $replies[1] in
    :files) _files ;;
    :dirs) _files -/ ;;
    *) (( ${#replies} )) && [[ -n $replies[1] ]] && compadd -a replies ;;
esac
)SH";
}

std::string fishCompletionScript() {
    // fish passes the finished tokens and the current token; :files and :dirs switch to fish's own
    // path completion.
    return R"SH(# fish completion for gmousectl, written by gmousectl completion fish. Every Tab asks
# gmousectl itself (gmousectl __complete WORDS...).
function __gmousectl_complete
    set -l words (commandline -opc)
    set -l current (commandline -ct)
    set -l replies ($words[1] __complete $words[2..-1] $current 2>/dev/null)
    switch "$replies[1]"
        case :files
            __fish_complete_path $current
        case :dirs
            __fish_complete_directories $current
        case '*'
            printf '%s\n' $replies
    end
end
complete -c gmousectl -f -a '(__gmousectl_complete)'
)SH";
}

}  // namespace gm::cli
