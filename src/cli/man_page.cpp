/*
 * Builds the two roff manual pages as strings: gmousectl's from the registered commands, the
 * global options and the settings table, and gmouse's from its help text scanned line by line.
 * Both start with header() for the .TH and NAME lines and list options through optionItems() as
 * .TP items. Text that comes from tables or help goes through roff(), so backslashes, minus signs
 * and leading dots or apostrophes are not read as roff requests. The functions only return text;
 * the caller writes it.
 */
#include "cli/man_page.h"

#include <sstream>
#include <vector>

#include "cli/command_registry.h"
#include "cli/settings_model.h"

namespace gm::cli {

namespace {

// Text for roff: backslashes and minus signs escaped, and a line never starts with a
// control character.
std::string roff(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            // roff prints \e as a backslash, so "a\b" becomes "a\eb". The next branch turns "-x"
            // into "\-x".
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // A zero-width \& before a first character of '.' or '\'' keeps roff from taking the line as a
    // request. Only the first character of out is tested.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// "--profile N" as bold name and italic value.
std::string optionTerm(const OptionInfo& o) {
    // With alias "-p", name "--profile" and value "N", this gives \fB\-p, \-\-profile\fR \fIN\fR.
    // Without an alias only the name is bold.
    std::string term = "\\fB" + roff(o.alias.empty() ? o.name : o.alias + ", " + o.name) + "\\fR";
    if (!o.value.empty()) term += " \\fI" + roff(o.value) + "\\fR";
    return term;
}

void optionItems(std::ostringstream& out, const std::vector<OptionInfo>& options) {
    for (const OptionInfo& o : options) {
        // An option with empty help still gets the body line "as usual", so every .TP has its
        // paragraph.
        out << ".TP\n" << optionTerm(o) << "\n" << roff(o.help.empty() ? "as usual" : o.help) << "\n";
    }
}

void header(std::ostringstream& out, const std::string& name, const std::string& summary) {
    std::string upper;
    // Only ASCII lower-case letters are raised, by subtracting 32, so "gmousectl" becomes
    // "GMOUSECTL" for the .TH title. Other bytes pass unchanged.
    for (const char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    // GMOUSE_VERSION is joined by string-literal concatenation, so it must expand to a string
    // literal. The name goes into .TH unescaped but is escaped in NAME.
    out << ".TH " << upper << " 1 \"\" \"" << name << " " GMOUSE_VERSION "\" \"User Commands\"\n"
        << ".SH NAME\n" << roff(name) << " \\- " << roff(summary) << "\n";
}

}  // namespace

std::string gmousectlManPage() {
    std::ostringstream out;
    header(out, "gmousectl", "configure the gaming mouse from the command line");
    out << ".SH SYNOPSIS\n.B gmousectl\n[\\fIoptions\\fR] \\fICOMMAND\\fR [\\fIarguments\\fR]\n"
        << ".br\n.B gmousectl help\n[\\fICOMMAND\\fR]\n"
        << ".SH DESCRIPTION\n"
           "gmousectl brings up the same start\\-up reads as the window (product definition, "
           "profiles, language, macro store, device discovery, status read) and then runs one "
           "command. Options may stand before the command or after its arguments. Numbers are "
           "decimal or 0x\\-prefixed hexadecimal; profiles, slots, levels, colours, groups and "
           "macros are counted from 1, and a name is taken wherever a number is.\n"
        << ".SH OPTIONS\n";
    optionItems(out, globalOptions());
    out << ".SH COMMANDS\n";
    for (const CommandInfo* c : CommandRegistry::instance().sorted()) {
        out << ".TP\n\\fB" << roff(c->name) << "\\fR";
        // A command without usage gets a bare bold term. Its own options are indented under it
        // between .RS and .RE.
        if (!c->usage.empty()) out << " \\fI" << roff(c->usage) << "\\fR";
        out << "\n" << roff(c->summary) << "\n";
        if (!c->options.empty()) {
            out << ".RS\n";
            optionItems(out, c->options);
            out << ".RE\n";
        }
    }
    out << ".SH SETTINGS\n"
           "The settings of \\fBset\\fR and \\fBget\\fR. Colour levels (R G B) run from 0, the "
           "brightest, to 15, the dimmest; a colour given as #rrggbb is set to the nearest levels.\n";
    // Rows come from the same settingTable that set --help prints, so the page and the help list
    // the same settings.
    for (const SettingInfo& s : settingTable()) {
        out << ".TP\n\\fB" << roff(s.name) << "\\fR \\fI" << roff(s.arguments) << "\\fR\n"
            << roff(s.range) << (s.perProfile ? " (per profile)" : "") << "\n";
    }
    out << ".SH JSON\n"
           "With \\fB\\-\\-json\\fR the data commands print one JSON document, and a failure prints "
           "one JSON object on standard error: {\"error\": TEXT, \"file\": PATH or null, \"exit\": N}.\n"
        << ".SH EXIT STATUS\n"
           ".TP\n0\ndone\n.TP\n1\nstopped by a failure that the program reports\n"
           ".TP\n2\nwrong usage or a refused value\n.TP\n3\nno mouse was found\n"
           ".TP\n4\nthe mouse is there but its hidraw node may not be opened (see the udev rule)\n"
        << ".SH FILES\n"
           ".TP\n\\fI~/.local/share/gmouse\\fR\n"
           "the user's configuration file and macro folders (under $XDG_DATA_HOME when it is set)\n"
        << ".SH SEE ALSO\n.BR gmouse (1)\n";
    return out.str();
}

std::string windowManPage(std::string_view helpText) {
    std::istringstream in{std::string(helpText)};
    std::string line;
    std::string summary = "the gaming mouse's configuration window";
    std::string usage;
    std::vector<std::string> exitLines;
    bool inExit = false;
    while (std::getline(in, line)) {
        // The summary is the text after " - " on a line starting "gmouse ", but only while no
        // usage line has been seen. For example, "gmouse x - configure it" gives "configure it".
        if (line.rfind("gmouse ", 0) == 0 && line.find(" - ") != std::string::npos && usage.empty()) {
            summary = line.substr(line.find(" - ") + 3);
        } else if (line.rfind("usage: gmouse ", 0) == 0) {
            usage = line.substr(std::string("usage: gmouse ").size());
        } else if (line.rfind("exit status:", 0) == 0) {
            inExit = true;
            exitLines.push_back(line.substr(std::string("exit status:").size()));
        } else if (inExit && !line.empty()) {
            exitLines.push_back(line);
        }
    }
    std::ostringstream out;
    header(out, "gmouse", summary);
    out << ".SH SYNOPSIS\n.B gmouse\n" << roff(usage) << "\n"
        << ".SH DESCRIPTION\n"
           "The window of the gaming mouse's settings: buttons, performance, macros and "
           "lighting, written into the mouse with Apply. \\fBgmousectl\\fR(1) does the same "
           "from the command line.\n"
        << ".SH OPTIONS\n";
    // The options come from parseOptionHelp on the whole help text, not from the lines scanned
    // above.
    optionItems(out, parseOptionHelp(helpText));
    if (!exitLines.empty()) {
        std::string text;
        // The pieces are joined with single spaces into one paragraph, and leading spaces are then
        // trimmed. For example, " 0 ok" and "1 failed" give "0 ok 1 failed".
        for (const auto& l : exitLines) text += (text.empty() ? "" : " ") + l;
        const auto first = text.find_first_not_of(' ');
        out << ".SH EXIT STATUS\n" << roff(first == std::string::npos ? text : text.substr(first)) << "\n";
    }
    out << ".SH SEE ALSO\n.BR gmousectl (1)\n";
    return out.str();
}

}  // namespace gm::cli
