// The installed program: `cmake --install` into a temporary prefix, then the installed
// gmousectl against its read-only share folder and a temporary home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <nlohmann/json.hpp>

#include "platform/file_ops.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Returns the whole file, or the marker text "<unreadable>" when it cannot be read, so a missing
// file still yields a string that comparisons and find() can work on instead of aborting the test.
std::string readText(const fs::path& file) {
    std::string bytes;
    return readFileBytes(file, bytes) ? bytes : std::string("<unreadable>");
}

// Every file under a folder with its content.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Keys are paths relative to the folder, so two snapshots of the same tree taken at different
    // times compare equal with the map's operator== whenever every file's name and bytes are
    // unchanged; the ordered map makes that comparison independent of the directory iteration
    // order.
    std::map<std::string, std::string> files;
    // The iterator constructor without an error_code throws when the folder does not exist, which
    // fails the calling test rather than giving an empty snapshot.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Only regular files count, so a new empty folder or a FIFO does not change a snapshot,
        // while any new, removed or rewritten file does.
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = readText(entry.path());
        }
    }
    return files;
}

// Looks only in these three fixed folders, not along PATH, because callers then start the tools by
// an absolute path.
bool haveProgram(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (fileExists(fs::path(dir) / name)) return true;
    }
    return false;
}

// The words given after "get" and the exact text that get must print for them, without its
// trailing newline.
struct SettingCase {
    std::vector<std::string> args;
    std::string value;
};

class InstalledCli : public testing::Test {
protected:
    // Each test installs the build afresh into its own temporary prefix, so no test sees files
    // another test wrote; the order matters: install, check the skin folder, drop the write bits,
    // snapshot, and only then point HOME at the temporary home.
    void SetUp() override {
#ifdef GMOUSE_CORE_ONLY_BUILD
        // A skip in SetUp returns from SetUp and the test body is not run; TearDown still runs,
        // which is why it tolerates a prefix that was never made.
        GTEST_SKIP() << "a core build installs no skin folder";
#endif
        // CMAKE_COMMAND and GMOUSE_BUILD_DIR are compile definitions naming the cmake program and
        // the build tree to install.
        const auto r = test::runProcess(CMAKE_COMMAND, {"--install", GMOUSE_BUILD_DIR, "--prefix", prefix.string()});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        // Set only after the install succeeded; every test that reads share relies on SetUp having
        // got this far.
        share = prefix / "share" / "gmouse" / "skins";
        ASSERT_TRUE(fileExists(share / "config" / "config.ini"));
        // Read-only, as under /usr (root may still write: the snapshot tells).
        for (const auto& entry : fs::recursive_directory_iterator(share)) {
            // Removes the write bits from folders as well as files, so a program running as an
            // ordinary user cannot create anything in the share folder either.
            fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
        // The snapshot holds contents only, so the permission change above does not affect it;
        // tests compare later snapshots with this one to show the program never wrote to the
        // installed folder.
        installed = snapshot(share);
        ::setenv("HOME", home.string().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (home / "config").string().c_str(), 1);
        // With XDG_DATA_HOME unset, the XDG base directory default is $HOME/.local/share, so this
        // is where the per-user copy is expected to appear.
        dataFolder = home / ".local" / "share" / "gmouse";
    }

    // Gives the owner write permission back across the whole prefix, because entries in a folder
    // without write permission cannot be deleted, which would keep the temporary folder from being
    // removed; the error_code overloads keep this from throwing when the prefix is missing or
    // partial.
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(prefix, ec)) {
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
        }
    }

    // Runs the installed program by its absolute path, never one from the build tree; HOME and the
    // XDG variables it sees are the ones SetUp put into this process's environment.
    test::ProcessResult ctl(const std::vector<std::string>& args) {
        return test::runProcess((prefix / "bin" / "gmousectl").string(), args);
    }

    // A failed exit is recorded with EXPECT rather than ASSERT, so parsing is still attempted and
    // the stderr text appears in the failure message.
    json showJson() {
        const auto r = ctl({"show", "--json"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return json::parse(r.out);  // throws, failing the test, on text that is not JSON
    }

    // Prepends "set" to the words; an ASSERT inside a helper returns only from the helper, so the
    // calling test keeps running after a refused setting and reports its later checks too.
    void set(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"set"};
        all.insert(all.end(), args.begin(), args.end());
        const auto r = ctl(all);
        ASSERT_EQ(r.exitCode, 0) << testing::PrintToString(args) << "\n" << r.err;
    }

    // Before the first run of the program the file does not exist and this returns the
    // "<unreadable>" marker.
    std::string userConfig() { return readText(dataFolder / "config" / "config.ini"); }

    // Declared before prefix and home because members are initialised in declaration order: both
    // paths are built from dir, so moving this field below them would read an unconstructed
    // object.
    test::TempDir dir;
    fs::path prefix = dir / "prefix";
    fs::path home = dir / "home";
    // share and dataFolder stay empty until SetUp fills them in.
    fs::path share;
    fs::path dataFolder;
    // The snapshot of the installed skin folder that SetUp takes before any test runs the program.
    std::map<std::string, std::string> installed;
};

// Scans the install tree and the source's skin folder, so a file left there by a development run
// would be installed by the next build.
TEST_F(InstalledCli, NothingARunLeavesBehindIsInstalled) {
    // Folder locks, temporary files and kept previous versions come from runs of the
    // build's programs; neither the install tree nor the source's skin folder holds one.
    for (const fs::path& root : {prefix, fs::path(GMOUSE_SOURCE_DIR) / "skins"}) {
        // Throws, and so fails the test, if either root does not exist.
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string name = entry.path().filename().string();
            // A name counts as left behind if it is exactly the lock name, starts with ".gmouse-"
            // and ends with ".tmp" (for example ".gmouse-42.tmp"), or contains ".previous"
            // anywhere (for example "config.ini.previous"); the size check keeps the suffix
            // comparison inside the string.
            const bool runFile = name == ".gmouse.lock" || (name.rfind(".gmouse-", 0) == 0 && name.size() > 4 &&
                                                            name.compare(name.size() - 4, 4, ".tmp") == 0) ||
                                 name.find(".previous") != std::string::npos;
            // EXPECT rather than ASSERT, so every offending path is reported, not just the first.
            EXPECT_FALSE(runFile) << entry.path();
        }
    }
}

TEST_F(InstalledCli, TheLayoutIsCompleteAndTheValidatorsPass) {
    // These four files are checked in every build, the core-only build included.
    for (const char* file : {"bin/gmousectl", "lib/udev/rules.d/70-gmouse.rules",
                             "share/gmouse/skins/INI_EN/skin_main_en.ini",
                             "share/bash-completion/completions/gmousectl"}) {
        EXPECT_TRUE(fileExists(prefix / file)) << file;
    }
#ifndef GMOUSE_CORE_ONLY_BUILD
    // Files that only the window build installs: the program, a skin picture and the desktop
    // integration files.
    EXPECT_TRUE(fileExists(prefix / "bin/gmouse"));
    EXPECT_TRUE(fileExists(share / "main_normal.jpg"));
    // One icon for each of these hicolor sizes, for example
    // share/icons/hicolor/48x48/apps/org.gmouse.GMouse.png.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string s = std::to_string(size);
        EXPECT_TRUE(fileExists(prefix / "share/icons/hicolor" / (s + "x" + s) / "apps/org.gmouse.GMouse.png")) << s;
    }
    const fs::path desktop = prefix / "share/applications/org.gmouse.GMouse.desktop";
    const fs::path metainfo = prefix / "share/metainfo/org.gmouse.GMouse.metainfo.xml";
    // Keys are found as plain substrings of the desktop entry, so each one only has to appear
    // somewhere in the file.
    const std::string entry = readText(desktop);
    for (const char* key : {"Name=", "Name[zh_CN]=", "Comment=", "Comment[zh_CN]=", "Exec=gmouse",
                            "Icon=org.gmouse.GMouse"}) {
        EXPECT_NE(entry.find(key), std::string::npos) << key;
    }
    const std::string meta = readText(metainfo);
    // The metainfo must carry exactly this modalias text.
    EXPECT_NE(meta.find("<modalias>usb:v1209p0001d*</modalias>"), std::string::npos);
    EXPECT_NE(meta.find("<content_rating"), std::string::npos);
    EXPECT_NE(meta.find("<release "), std::string::npos);
    EXPECT_NE(meta.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
    // Links only where the build was given a real address.
    EXPECT_EQ(meta.find("example.org"), std::string::npos);
    // The screenshot names are only required when the metainfo has a screenshots block at all.
    if (meta.find("<screenshots>") != std::string::npos) {
        for (const char* shot : {"page0-main.png", "page1-advanced.png", "page2-macro.png", "page3-lighting.png"}) {
            EXPECT_NE(meta.find(shot), std::string::npos) << shot;
        }
    }
    // The window class of the program (its desktop id), so that task bars find the entry.
    EXPECT_NE(entry.find("\nStartupWMClass=org.gmouse.GMouse\n"), std::string::npos);
    // An ASSERT, so a machine without the two validators fails this test instead of quietly
    // skipping the checks below.
    ASSERT_TRUE(haveProgram("desktop-file-validate") && haveProgram("appstreamcli"))
        << "scripts/setup.sh installs desktop-file-utils and appstream";
    // Started by the absolute /usr/bin path; both validators must exit 0 for the files to pass.
    auto r = test::runProcess("/usr/bin/desktop-file-validate", {desktop.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    r = test::runProcess("/usr/bin/appstreamcli", {"validate", "--no-net", metainfo.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
#endif
}

TEST_F(InstalledCli, TheCompletionKnowsEveryCommandOptionAndSetting) {
    // Each of the three installed shell scripts must contain "__complete", the command that the
    // replies below come from.
    for (const char* script : {"share/bash-completion/completions/gmousectl", "share/zsh/vendor-completions/_gmousectl",
                               "share/fish/vendor_completions.d/gmousectl.fish"}) {
        EXPECT_NE(readText(prefix / script).find("__complete"), std::string::npos) << script;
    }
    ASSERT_TRUE(haveProgram("bash"));
    // bash -n parses the script without executing it, so this only catches syntax errors.
    const auto syntax = test::runProcess("/bin/bash", {"-n", (prefix / "share/bash-completion/completions/gmousectl").string()});
    EXPECT_EQ(syntax.exitCode, 0) << syntax.err;
    // Runs "gmousectl __complete WORDS..." and collects the output lines as a set; the last word
    // is the one being completed and the exit code is not looked at here.
    auto replies = [this](std::vector<std::string> words) {
        words.insert(words.begin(), "__complete");
        const auto r = ctl(words);
        std::set<std::string> set;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) set.insert(line);
        return set;
    };
    // An empty word asks for every first word, and "--" for every long option.
    const std::set<std::string> firstWords = replies({""});
    const std::set<std::string> optionWords = replies({"--"});
    // The words of --help and set --help: each command's first word, each option, each setting.
    const auto help = ctl({"--help"});
    bool inCommands = false;
    std::istringstream lines(help.out);
    std::string line;
    int commands = 0;
    // Walks the --help text: lines whose first word starts with '-' are option lines, and once the
    // "commands:" line has been seen, lines indented by exactly two spaces are command lines.
    while (std::getline(lines, line)) {
        if (line == "commands:") {
            inCommands = true;
            continue;
        }
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (!first.empty() && first[0] == '-') {
            // Takes the option column from the third character to the first double space, so "
            // -h, --help    show help" gives "-h, --help"; only the long forms are checked, and a
            // line with no double space yields the rest of the line.
            std::istringstream names(line.substr(2, line.find("  ", 2) - 2));
            for (std::string name; names >> name;) {
                if (name.back() == ',') name.pop_back();
                if (name.rfind("--", 0) == 0) {
                    EXPECT_TRUE(optionWords.count(name)) << name;
                }
            }
        } else if (inCommands && line.rfind("  ", 0) == 0 && line[2] != ' ' && !first.empty()) {
            ++commands;
            EXPECT_TRUE(firstWords.count(first)) << first;
        }
    }
    // At least ten commands must have been found, so a help text that this parse no longer
    // understands fails instead of passing with no checks.
    EXPECT_GE(commands, 10);
    const auto setHelp = ctl({"set", "--help"});
    ASSERT_EQ(setHelp.exitCode, 0);
    const std::set<std::string> settings = replies({"set", ""});
    for (const char* setting : {"slot", "dpi", "dpi-enabled", "report-rate", "lighting-mode", "brightness",
                                "fire-time", "current-profile"}) {
        // Each setting must appear in set --help as a word with two spaces before it and a space
        // after it, and must also be offered when completing the word after "set".
        EXPECT_NE(setHelp.out.find("  " + std::string(setting) + " "), std::string::npos) << setting;
        EXPECT_TRUE(settings.count(setting)) << setting;
    }
    // Exact phrases of the set help: the allowed report rates and a quoted function name.
    EXPECT_NE(setHelp.out.find("125, 250, 500 or 1000"), std::string::npos);
    EXPECT_NE(setHelp.out.find("\"DPI up\""), std::string::npos);
}

// Starts from an empty home: the first command must make the per-user folder, and later commands
// must leave it alone.
TEST_F(InstalledCli, ThePerUserCopyAppearsOnceAndIsUsed) {
    EXPECT_FALSE(fileExists(dataFolder));
    // The first run of show creates the per-user copy; its document is kept to compare with at the
    // end.
    const json first = showJson();
    for (const char* item : {"config/config.ini", "config/configReset.ini", "config/constMacro.dat",
                             "config/PUBG.dat", "INI_CN/macro/macroGrp.ini", "INI_EN/macro/macroGrp.ini"}) {
        EXPECT_TRUE(fileExists(dataFolder / item)) << item;
    }
    // The copy holds the configuration and macro files, but the pictures are read from the
    // installed folder.
    EXPECT_FALSE(fileExists(dataFolder / "main_normal.jpg"));  // pictures stay installed

    set({"fire-time", "80"});
    // The set must reach the user's own file as the INI line FIRE_TIME=80.
    EXPECT_NE(userConfig().find("FIRE_TIME=80"), std::string::npos);
    EXPECT_EQ(showJson()["fire_time"], 80);
    // A later start keeps the user's files: nothing is copied again.
    const std::string mine = userConfig();
    // The macro folder and the configuration are captured before a further command runs, then
    // compared after it.
    const auto macros = snapshot(dataFolder / "INI_EN" / "macro");
    // A command that only reads, run once the copy exists; it must not copy files over again.
    EXPECT_EQ(ctl({"macro", "list"}).exitCode, 0);
    EXPECT_EQ(userConfig(), mine);
    EXPECT_EQ(snapshot(dataFolder / "INI_EN" / "macro"), macros);
    // The installed folder never changes.
    EXPECT_EQ(snapshot(share), installed);
    // Uses the very first document: its fire time was not already 80, so the set above really
    // changed something.
    EXPECT_NE(first["fire_time"], 80);
}

// The settings of a `show --json` document, given back one by one.
void replay(InstalledCli* test, const json& doc, const std::function<void(const std::vector<std::string>&)>& set) {
    (void)test;
    // Every slot goes back by its numeric code and macro flag rather than by name, so any
    // function, named or not, is restored the same way.
    for (const auto& profile : doc["profiles"]) {
        const std::string p = std::to_string(profile["number"].get<int>());
        for (const auto& slot : profile["slots"]) {
            // The slot's name as show prints it, such as "K1", which set takes as its slot
            // argument.
            const std::string k = slot["slot"];
            set({"--profile", p, "slot", k, "code", std::to_string(slot["code"].get<int>()),
                 std::to_string(slot["macro_flag"].get<int>())});
            set({"--profile", p, "button-lighting", k, slot["button_lighting"].get<bool>() ? "on" : "off"});
        }
    }
    // Every level is first switched on, so its CPI and colour can be set and the current level can
    // be any of them; only after the current level is chosen are the levels that were off switched
    // off again, since the refusals test shows set refusing to choose a level that is off and to
    // switch off the last one on.
    const auto& levels = doc["dpi"]["levels"];
    for (const auto& l : levels) {
        const std::string n = std::to_string(l["level"].get<int>());
        set({"dpi", n, std::to_string(l["cpi"].get<int>())});
        set({"dpi-enabled", n, "on"});
        // The colour is a three-element array, given to dpi-colour as three numbers.
        const auto& c = l["colour"];
        set({"dpi-colour", n, std::to_string(c[0].get<int>()), std::to_string(c[1].get<int>()),
             std::to_string(c[2].get<int>())});
    }
    set({"dpi-level", std::to_string(doc["dpi"]["current_level"].get<int>())});
    // The second pass over the levels, run after dpi-level, switching off only those the document
    // shows as off.
    for (const auto& l : levels) {
        if (!l["enabled"].get<bool>()) set({"dpi-enabled", std::to_string(l["level"].get<int>()), "off"});
    }
    set({"report-rate", std::to_string(doc["report_rate"].get<int>())});
    set({"fire-time", std::to_string(doc["fire_time"].get<int>())});
    set({"pointer-speed", std::to_string(doc["pointer_speed"].get<int>())});
    set({"wheel-speed", std::to_string(doc["wheel_speed"].get<int>())});
    set({"wheel-mode", std::to_string(doc["wheel_mode"].get<int>())});
    // The lighting mode is set to 3 first so the values below are accepted, and the saved mode is
    // set last, after them.
    const auto& light = doc["lighting"];
    set({"lighting-mode", "3"});  // the mode in which brightness, speed and every direction exist
    set({"brightness", std::to_string(light["brightness"].get<int>())});
    set({"lighting-speed", std::to_string(light["speed"].get<int>())});
    set({"direction", std::to_string(light["direction"].get<int>())});
    set({"lighting-mode", std::to_string(light["mode"].get<int>())});
    set({"symmetry", light["symmetry"].get<bool>() ? "on" : "off"});
    set({"user-colours", light["user_colours"].get<bool>() ? "on" : "off"});
    // As with the DPI levels, every colour is first given its levels and put in the cycle, and
    // only then are the colours outside the cycle taken out in a second pass.
    for (const auto& c : light["colours"]) {
        const std::string n = std::to_string(c["colour"].get<int>());
        const auto& v = c["levels"];
        set({"user-colour", n, std::to_string(v[0].get<int>()), std::to_string(v[1].get<int>()),
             std::to_string(v[2].get<int>())});
        set({"cycle-colour", n, "on"});
    }
    // Takes out of the cycle only the colours whose in_cycle flag is false.
    for (const auto& c : light["colours"]) {
        if (!c["in_cycle"].get<bool>()) set({"cycle-colour", std::to_string(c["colour"].get<int>()), "off"});
    }
    set({"current-profile", std::to_string(doc["current_profile"].get<int>())});
}

// Changes one setting of each kind away from the defaults, then replays the first document through
// set and expects show to give exactly that document back.
TEST_F(InstalledCli, ShowJsonRoundTripsThroughSet) {
    const json original = showJson();
    // ASSERTs, so the fixed indexes used below stay inside the arrays.
    ASSERT_EQ(original["profiles"].size(), 4u);
    ASSERT_EQ(original["dpi"]["levels"].size(), 6u);
    EXPECT_TRUE(original["product"]["name"].is_string());

    // Change a setting of every kind, the way the examples do.
    set({"slot", "K3", "DPI up"});
    set({"--profile", "2", "slot", "K4", "macro", "1", "1"});
    set({"dpi", "2", "1600"});
    set({"dpi-enabled", "6", "off"});
    set({"report-rate", "500"});
    set({"lighting-mode", "2"});
    set({"brightness", "3"});
    set({"fire-time", "80"});
    set({"current-profile", "2"});
    set({"user-colour", "1", "1", "2", "3"});
    // Array indexes count from 0: slots[2] is K3, profiles[1] is profile 2, levels[1] is level 2
    // and levels[5] is level 6.
    const json changed = showJson();
    // The document as a whole must differ from the first one before the individual fields are
    // checked.
    EXPECT_NE(changed, original);
    EXPECT_EQ(changed["profiles"][0]["slots"][2]["name"], "DPI up");
    EXPECT_EQ(changed["profiles"][1]["slots"][3]["kind"], "macro");
    EXPECT_EQ(changed["dpi"]["levels"][1]["cpi"], 1600);
    EXPECT_EQ(changed["dpi"]["levels"][5]["enabled"], false);
    EXPECT_EQ(changed["report_rate"], 500);
    EXPECT_EQ(changed["lighting"]["mode"], 2);
    EXPECT_EQ(changed["lighting"]["brightness"], 3);
    EXPECT_EQ(changed["current_profile"], 2);

    // The lambda sends each replayed setting through the fixture's set, so a refusal fails the
    // test and names its arguments.
    replay(this, original, [this](const std::vector<std::string>& args) { set(args); });
    // Whole-document equality, so any field the replay missed or changed shows up here.
    EXPECT_EQ(showJson(), original);
}

TEST_F(InstalledCli, SetRefusesWhatTheWindowCannotSetAndChangesNothing) {
    set({"lighting-mode", "1"});  // Cycle breath: no brightness
    set({"dpi-enabled", "2", "off"});
    // Together with level 2 above, this switches off levels 2 to 6, leaving only level 1 on, which
    // is what the "only one on" and "is off" cases need.
    for (int level = 3; level <= 6; ++level) set({"dpi-enabled", std::to_string(level), "off"});
    // The configuration after these preparations; every refused command must leave it byte for
    // byte as it is.
    const std::string before = userConfig();
    // Each case gives the words after "set" and a part of the message it must print on stderr.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"report-rate", "300"}, "125, 250, 500 or 1000"},
        {{"dpi", "7", "800"}, "LEVEL must be 1 to 6"},
        {{"dpi", "2", "850"}, "CPI must be one of"},
        {{"dpi-enabled", "1", "off"}, "only one on"},
        {{"dpi-level", "3"}, "is off"},
        {{"fire-time", "301"}, "0 to 300"},
        {{"fire-time", "-1"}, "0 to 300"},
        {{"pointer-speed", "0"}, "1 to 10"},
        {{"wheel-speed", "11"}, "1 to 10"},
        {{"lighting-mode", "5"}, "0 to 4"},
        {{"brightness", "3"}, "cannot be changed in lighting mode 1"},
        {{"slot", "K10", "Left click"}, "K1 to K9"},
        {{"slot", "K1", "Warp drive"}, "unknown function"},
        {{"slot", "K1", "macro", "99", "1"}, "no macro group"},
        {{"slot", "K1", "code", "4096"}, "names no macro"},
        {{"user-colour", "8", "1", "1", "1"}, "1 to 7"},
        {{"dpi-colour", "1", "16", "0", "0"}, "0 to 15"},
        {{"current-profile", "5"}, "1 to 4"},
        {{"symmetry", "maybe"}, "on or off"},
        {{"--profile", "0", "slot", "K1", "Left click"}, "1 to 4"},
        {{"warp", "9"}, "unknown setting"},
        {{"dpi", "2"}, "LEVEL CPI"},
    };
    // Every refusal must exit with 2, say its reason, and leave the user's configuration
    // unchanged.
    for (const auto& c : cases) {
        std::vector<std::string> all = {"set"};
        all.insert(all.end(), c.args.begin(), c.args.end());
        const auto r = ctl(all);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_EQ(userConfig(), before) << testing::PrintToString(c.args);
    }
}

// Writes settings, applies them to an emulated mouse whose memory is saved to a file, then dumps
// that memory and compares the dump with show.
TEST_F(InstalledCli, DumpAfterApplyAgreesWithShow) {
    set({"dpi", "2", "1600"});
    set({"report-rate", "250"});
    set({"fire-time", "80"});
    set({"lighting-mode", "3"});
    set({"brightness", "5"});
    set({"current-profile", "4"});
    // The emulated mouse's memory file, in the test's temporary folder.
    const std::string memory = (dir / "memory.bin").string();
    // The first run saves the emulated memory after set --apply; the second run below loads the
    // same file and dumps it.
    auto r = ctl({"--emulate", "--keep-desktop", "--emu-memory-out", memory, "set", "--apply", "slot", "K3", "DPI up"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json shown = showJson();
    r = ctl({"--emulate", "--keep-desktop", "--emu-memory-in", memory, "dump", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Parsed without a check, so output that is not JSON throws and fails the test.
    const json dumped = json::parse(r.out);

    EXPECT_EQ(dumped["current_profile"], shown["current_profile"]);
    EXPECT_EQ(dumped["dpi"]["current_level"], shown["dpi"]["current_level"]);
    // CPI and colour are compared for all six levels, the enabled flag for levels 1 to 4 only.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(dumped["dpi"]["levels"][k]["cpi"], shown["dpi"]["levels"][k]["cpi"]) << k;
        EXPECT_EQ(dumped["dpi"]["levels"][k]["colour"], shown["dpi"]["levels"][k]["colour"]) << k;
        if (k < 4) {
            EXPECT_EQ(dumped["dpi"]["levels"][k]["enabled"], shown["dpi"]["levels"][k]["enabled"]) << k;
        }
    }
    // The values set above come back unchanged; 80 is 10 steps of 8 ms, so the fire time survives
    // the mouse's units without rounding.
    EXPECT_EQ(dumped["report_rate"], 250);
    EXPECT_EQ(dumped["fire_time"], 80);  // the mouse keeps it in units of 8 ms
    EXPECT_EQ(dumped["lighting"]["mode"], 3);
    EXPECT_EQ(dumped["lighting"]["brightness"], 5);
    EXPECT_EQ(dumped["lighting"]["direction"], shown["lighting"]["direction"]);
    EXPECT_EQ(dumped["lighting"]["symmetry"], shown["lighting"]["symmetry"]);
    // Device button 3 of the current (fourth) profile: "DPI up" is the mouse's function 11, its
    // button-response lighting as shown.
    const auto& button3 = dumped["profiles"][3]["buttons"][2];
    EXPECT_EQ(button3["function"], 11);
    EXPECT_EQ(button3["button_lighting"], shown["profiles"][3]["slots"][2]["button_lighting"]);
    // Every macro the profiles use has its place in the directory.
    int macroSlots = 0;
    // Counts the macro and built-in macro slots of the first, third and fourth profiles as show
    // reports them.
    for (const int p : {0, 2, 3}) {
        for (const auto& slot : shown["profiles"][p]["slots"]) {
            if (slot["kind"] == "macro" || slot["kind"] == "built-in macro") ++macroSlots;
        }
    }
    int entries = 0;
    for (const auto& m : dumped["macros"]) {
        // Only directory entries with entries in them count; each must start at 0x400 (1024) or
        // later, have a size and start on a multiple of 8, so 0x408 passes and 0x404 does not.
        if (m["entries"].get<int>() > 0) {
            ++entries;
            EXPECT_GE(m["address"].get<int>(), 0x400);
            EXPECT_GT(m["size"].get<int>(), 0);
            EXPECT_EQ(m["address"].get<int>() % 8, 0);
        }
    }
    // The number of used directory entries must equal the number of macro slots counted above.
    EXPECT_EQ(entries, macroSlots);
}


// --- the command-line conventions: help, get, numbering, JSON, dry runs, completion, man ---

// The subset of JSON Schema that docs/gmousectl.schema.json uses: type, enum, properties,
// required, items, minItems/maxItems, minimum/maximum, pattern, $ref into $defs.
void validate(const json& schema, const json& root, const json& value, const std::string& at,
              std::vector<std::string>& faults) {
    // Walks schema and value together and appends one message per problem to faults, each prefixed
    // with a path such as "show.dpi.levels[1].cpi"; a schema that is not an object, such as the
    // null of a missing definition, is itself reported.
    if (!schema.is_object()) {
        faults.push_back(at + ": no schema");
        return;
    }
    // A reference is looked up by its last path segment in the root's $defs, so "#/$defs/slot"
    // means root["$defs"]["slot"]; other keywords next to $ref are not looked at.
    if (schema.contains("$ref")) {
        const std::string ref = schema["$ref"];
        validate(root["$defs"][ref.substr(ref.rfind('/') + 1)], root, value, at, faults);
        return;
    }
    // The type may be one name or an array of names; "integer" matches only JSON integers, so 1.5
    // fails it.
    if (schema.contains("type")) {
        const std::vector<std::string> types = schema["type"].is_array()
                                                   ? schema["type"].get<std::vector<std::string>>()
                                                   : std::vector<std::string>{schema["type"].get<std::string>()};
        bool ok = false;
        for (const auto& t : types) {
            ok = ok || (t == "object" && value.is_object()) || (t == "array" && value.is_array()) ||
                 (t == "string" && value.is_string()) || (t == "integer" && value.is_number_integer()) ||
                 (t == "boolean" && value.is_boolean()) || (t == "null" && value.is_null());
        }
        // A wrong type stops the checks for this value, so it is not also reported for bounds or
        // properties that make no sense for that type.
        if (!ok) {
            faults.push_back(at + ": " + value.dump() + " is not " + schema["type"].dump());
            return;
        }
    }
    // Enum membership uses JSON equality, so 1 and "1" are different members.
    if (schema.contains("enum") && std::find(schema["enum"].begin(), schema["enum"].end(), value) == schema["enum"].end()) {
        faults.push_back(at + ": " + value.dump() + " is not one of " + schema["enum"].dump());
    }
    // Bounds are compared as JSON numbers and apply only when the value is a number.
    if (value.is_number()) {
        if (schema.contains("minimum") && value < schema["minimum"]) faults.push_back(at + ": below the minimum");
        if (schema.contains("maximum") && value > schema["maximum"]) faults.push_back(at + ": above the maximum");
    }
    // regex_search, not regex_match, so a pattern matches anywhere in the string unless it anchors
    // itself with ^ and $, as JSON Schema patterns do.
    if (value.is_string() && schema.contains("pattern") &&
        !std::regex_search(value.get<std::string>(), std::regex(schema["pattern"].get<std::string>()))) {
        faults.push_back(at + ": " + value.dump() + " does not match " + schema["pattern"].dump());
    }
    // Every required key must be present; only the keys listed under properties are checked
    // further, and keys the schema does not list are not reported.
    if (value.is_object()) {
        for (const auto& key : schema.value("required", json::array())) {
            if (!value.contains(key.get<std::string>())) faults.push_back(at + ": no " + key.dump());
        }
        const json properties = schema.value("properties", json::object());
        for (const auto& [key, sub] : properties.items()) {
            if (value.contains(key)) validate(sub, root, value[key], at + "." + key, faults);
        }
    }
    if (value.is_array()) {
        // Item counts are compared only when the schema gives them.
        if (schema.contains("minItems") && value.size() < schema["minItems"].get<std::size_t>()) faults.push_back(at + ": too few items");
        if (schema.contains("maxItems") && value.size() > schema["maxItems"].get<std::size_t>()) faults.push_back(at + ": too many items");
        if (schema.contains("items")) {
            for (std::size_t k = 0; k < value.size(); ++k) {
                // A single items schema is applied to each element, with the path extended as
                // "[0]", "[1]" and so on.
                validate(schema["items"], root, value[k], at + "[" + std::to_string(k) + "]", faults);
            }
        }
    }
}

// Validates text against one definition of the schema in the source's docs folder; an empty result
// means the text matches.
std::vector<std::string> schemaFaults(const std::string& definition, const std::string& text) {
    // A function-local static, so the schema file is read and parsed once for the whole test
    // program.
    static const json root = json::parse(readText(fs::path(GMOUSE_SOURCE_DIR) / "docs" / "gmousectl.schema.json"));
    std::vector<std::string> faults;
    // Parsing with exceptions off gives a discarded value on bad text, which is reported as one
    // fault that shows the text instead of throwing.
    const json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) return {"not JSON: " + text};
    validate(root["$defs"][definition], root, value, definition, faults);
    return faults;
}

TEST_F(InstalledCli, CommandLinesGiveTheirExitStatusAndOutput) {
    const std::string memory = (dir / "memory.bin").string();
    // Each case gives the words, the expected exit code and parts of stdout and stderr; an empty
    // part always matches, because find("") returns 0.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* out;  // a part of stdout ("" for anything)
        const char* err;  // a part of stderr
    } cases[] = {
        {{"-h"}, 0, "usage: gmousectl [options] COMMAND", ""},
        {{"--help"}, 0, "commands:", ""},
        {{"help"}, 0, "commands:", ""},
        {{"help", "set"}, 0, "usage: gmousectl [options] set [--profile N] [--apply] [--dry-run] SETTING", ""},
        {{"set", "-h"}, 0, "0 (brightest)..15", ""},
        {{"help", "macro", "export"}, 0, "--protected", ""},
        {{"macro", "list", "--help"}, 0, "--json", ""},
        {{"-V"}, 0, "gmousectl ", ""},
        {{"--version"}, 0, "gmousectl ", ""},
        {{"help", "warp"}, 2, "", "gmousectl: unknown command warp"},
        {{"-x"}, 2, "", "gmousectl: unknown option -x"},
        {{"show", "--protected"}, 2, "", "gmousectl: unknown option --protected"},
        {{}, 2, "", "gmousectl: no command given"},
        // Options after the arguments.
        {{"set", "report-rate", "500", "--dry-run"}, 0, "report-rate: 1000 -> 500", ""},
        {{"set", "fire-time", "-1"}, 2, "", "0 to 300"},
        {{"get", "report-rate"}, 0, "1000\n", ""},
        {{"get", "slot", "K2"}, 0, "Right click\n", ""},
        {{"get", "--profile", "2", "button-lighting", "K1"}, 0, "", ""},
        {{"get", "dpi", "7"}, 2, "", "LEVEL must be 1 to 6"},
        {{"get", "warp"}, 2, "", "gmousectl: unknown setting warp"},
        {{"get", "slot"}, 2, "", "needs SLOT"},
        {{"get", "report-rate", "1"}, 2, "", "takes no more arguments"},
        {{"macro", "list"}, 0, "1 ", ""},
        {{"--emulate", "--keep-desktop", "--emu-status6", "0x0e", "status"}, 0, "profile: 4\n", ""},
        {{"status", "--emulate", "--keep-desktop", "--emu-memory-out", memory}, 0, "profile: 1\n", ""},
        {{"--device", "1209:fffe", "status"}, 3, "", "gmousectl: Please plug-in"},
        {{"set", "dpi-colour", "1", "#ff0f10", "--dry-run"}, 0, "", "set to the nearest, 0 15 15 (#ff0f0f)"},
        {{"set", "user-colour", "2", "#fffff"}, 2, "", "#rrggbb"},
        {{"completion", "tcsh"}, 2, "", "bash, zsh and fish"},
    };
    // In these cases 0 goes with success, 2 with a usage error and 3 with the device that is not
    // found.
    for (const auto& c : cases) {
        const auto r = ctl(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << testing::PrintToString(c.args) << "\n" << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << testing::PrintToString(c.args) << "\n" << r.err;
        // Every line on stderr carries the program's name.
        std::istringstream lines(r.err);
        // An empty stderr passes this loop trivially; every line it does have must begin with the
        // program's name.
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line.rfind("gmousectl: ", 0), 0u) << testing::PrintToString(c.args) << "\n" << line;
        }
    }
}

// A line of gmousectl in Chinese: the prefix, then at least one CJK character.
bool chineseLine(const std::string& line) {
    // Static, so the pattern is compiled once; regex_match must cover the whole line, so the
    // program name has to start it.
    static const std::regex cjk("gmousectl: .*[\xe4-\xe9][\x80-\xbf][\x80-\xbf].*");
    return std::regex_match(line, cjk);
}

TEST_F(InstalledCli, MessagesFollowTheInterfaceLanguage) {
    // Before the first start the installed configuration tells the language, and a usage
    // error makes no user folder.
    auto r = ctl({"-x"});
    // The exact English message, hint included, read from the installed configuration before any
    // per-user copy exists.
    EXPECT_EQ(r.err, "gmousectl: unknown option -x (see gmousectl --help)\n");
    // fs::exists rather than fileExists, so no file or folder of any kind may be at that path
    // after a usage error.
    EXPECT_FALSE(fs::exists(dataFolder));
    r = ctl({"set", "report-rate", "7"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("the report rate must be 125, 250, 500 or 1000, not 7"), std::string::npos) << r.err;

    // A first ordinary command creates the per-user copy, whose configuration the ini put below
    // edits.
    ASSERT_EQ(ctl({"show"}).exitCode, 0);
    const fs::path config = dataFolder / "config" / "config.ini";
    // In this test, writing 0 to VER_SEL in the Init section of the user's configuration makes the
    // messages Chinese, and writing 1 at the end makes them English again.
    ASSERT_EQ(ctl({"ini", "put", config.string(), "Init", "VER_SEL", "0"}).exitCode, 0);
    const std::string memory = (dir / "memory.bin").string();
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* err;  // a part of stderr
    } cases[] = {
        {{"-x"}, 2, "gmousectl: 未知选项 -x（参见 gmousectl --help）"},
        {{"warp"}, 2, "未知命令 warp"},
        {{}, 2, "没有给出命令"},
        {{"--emu-status6", "300", "status"}, 2, "--emu-status6 需要 0 到 255 之间的数字"},
        {{"--device", "12:xyz", "status"}, 2, "十六进制的 VID:PID"},
        {{"get"}, 2, "用法：gmousectl [options] get"},
        {{"get", "warp"}, 2, "未知设置 warp"},
        {{"get", "report-rate", "1"}, 2, "不接受更多参数"},
        {{"set", "slot", "K2", "Warp drive"}, 2, "未知功能“Warp drive”"},
        {{"set", "--profile", "9", "report-rate", "500"}, 2, "--profile 需要 1 到 4 的配置编号或配置名称"},
        {{"set", "dpi-colour", "1", "#ff0f10", "--dry-run"}, 0, "已设为最接近的 0 15 15（#ff0f0f）"},
        {{"set", "pointer-speed", "3", "--keep-desktop", "--dry-run"}, 0, "不更改桌面的指针设置（--keep-desktop）"},
        {{"macro", "export", "Warp", (dir / "x.mac").string()}, 2, "没有宏组 Warp"},
        {{"macro", "import", (dir / "absent.mac").string()}, 1, "文件不存在"},
        {{"--emulate", "--keep-desktop", "write", "0xffff", "1", "2"}, 2, "数据块必须在 0xffff 或之前结束"},
        {{"--emulate", "--keep-desktop", "--emu-memory-in", (dir / "absent.bin").string(), "status"}, 1, "无法读取"},
        {{"--emulate", "--keep-desktop", "--trace", (dir / "no" / "trace").string(), "status"}, 1, "无法打开用作报告记录"},
        {{"--emulate", "--keep-desktop", "--emu-unplug-after", "1", "apply"}, 1, "鼠标已断开"},
        // The window's texts as the window shows them in Chinese.
        {{"--device", "1209:fffe", "status"}, 3, "gmousectl: "},
        {{"completion", "tcsh"}, 2, "只支持 bash、zsh 和 fish"},
        {{"import", (dir / "absent.ini").string()}, 1, "gmousectl: "},
    };
    // Each case must give its exit code and message part, must print something on stderr, and
    // every stderr line must pass chineseLine.
    for (const auto& c : cases) {
        r = ctl(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_FALSE(r.err.empty()) << testing::PrintToString(c.args);
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(chineseLine(line)) << testing::PrintToString(c.args) << "\n" << line;
        }
    }
    // Every setting's refusal and its usage line, and a failure as JSON.
    r = ctl({"__complete", "set", ""});
    std::istringstream settings(r.out);
    int count = 0;
    // count goes up once per setting, after its checks.
    for (std::string setting; std::getline(settings, setting); ++count) {
        r = ctl({"set", setting, "warp", "warp", "warp", "warp", "warp"});
        EXPECT_EQ(r.exitCode, 2) << setting;
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(chineseLine(line)) << setting << "\n" << line;
            // What the setting takes, at the end of its usage line, is Chinese too where
            // it has words.
            const std::string usage = "gmousectl: 用法：";
            // The part of a usage line from its last Chinese-style opening parenthesis describes
            // what the setting takes.
            const auto open = line.rfind("（");
            if (line.starts_with(usage) && open != std::string::npos) {
                const std::string range = line.substr(open);
                // Three or more lowercase letters in a row count as words; a range such as "1 to
                // 10" written only with digits is not required to be Chinese.
                static const std::regex words("[a-z]{3,}");
                if (std::regex_search(range, words)) {
                    EXPECT_TRUE(chineseLine("gmousectl: " + range)) << setting << "\n" << line;
                }
            }
        }
    }
    // More than ten settings must have been checked, so an empty completion reply fails.
    EXPECT_GT(count, 10);
    // With --json the failure is one JSON object on stderr whose error text names the command and
    // setting in Chinese.
    r = ctl({"--json", "set", "report-rate", "7"});
    EXPECT_EQ(r.exitCode, 2);
    const json error = json::parse(r.err);
    EXPECT_EQ(error["error"], "set report-rate: 回报率必须是 125、250、500 或 1000，不能是 7");

    // Back in English, the same lines are English.
    ASSERT_EQ(ctl({"ini", "put", config.string(), "Init", "VER_SEL", "1"}).exitCode, 0);
    // The same unknown setting, now with the English message.
    EXPECT_NE(ctl({"get", "warp"}).err.find("gmousectl: unknown setting warp"), std::string::npos);
}

// Checks that get prints values in the form set takes: a few chosen settings first, then every
// scalar setting and every slot set back to its own value.
TEST_F(InstalledCli, GetGivesBackWhatSetTakes) {
    set({"--profile", "2", "slot", "K4", "macro", "1", "2"});
    set({"dpi-colour", "3", "#102030"});
    set({"current-profile", "3"});
    // Reading back the colour set as #102030 gives 15 14 13, the levels on the 0 (brightest) to 15
    // scale.
    for (const SettingCase& c : std::initializer_list<SettingCase>{
             {{"--profile", "2", "slot", "K4"}, "macro 1 2"},
             {{"slot", "K1"}, "Left click"},
             {{"dpi-colour", "3"}, "15 14 13"},
             {{"current-profile"}, "3"},
             {{"dpi-enabled", "1"}, "on"},
         }) {
        // The output must be the value followed by exactly one newline.
        std::vector<std::string> args = {"get"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = ctl(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.value + "\n") << testing::PrintToString(c.args);
    }
    // Every setting of every key: its value set back changes nothing.
    const std::string before = userConfig();
    for (const char* setting : {"wheel-mode", "dpi-level", "report-rate", "fire-time", "pointer-speed", "wheel-speed",
                                "lighting-mode", "user-colours", "direction", "symmetry", "current-profile"}) {
        const auto r = ctl({"get", setting});
        // The trailing newline is stripped before the value is given back to set.
        ASSERT_EQ(r.exitCode, 0) << setting << r.err;
        set({setting, r.out.substr(0, r.out.size() - 1)});
    }
    // Slots K1 to K9, read in the current profile.
    for (int k = 1; k <= 9; ++k) {
        const std::string slot = "K" + std::to_string(k);
        const auto r = ctl({"get", "slot", slot});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> args = {"slot", slot};
        std::istringstream words(r.out);
        std::string word;
        // A function name is given back as one word, as a shell would after quoting it.
        if (r.out.rfind("macro ", 0) == 0 || r.out.rfind("code ", 0) == 0 || r.out.rfind("recoil ", 0) == 0) {
            while (words >> word) args.push_back(word);
        } else {
            // Any other function name is passed back as one argument, such as "Right click".
            args.push_back(r.out.substr(0, r.out.size() - 1));
        }
        set(args);
    }
    EXPECT_EQ(userConfig(), before);
}

TEST_F(InstalledCli, EveryJsonOutputMatchesTheSchema) {
    const std::string memory = (dir / "memory.bin").string();
    // Makes the emulated memory file that the dump case reads.
    ASSERT_EQ(ctl({"--emulate", "--keep-desktop", "--emu-memory-out", memory, "apply"}).exitCode, 0);
    const struct {
        std::vector<std::string> args;
        const char* definition;
        bool onStderr;
    } cases[] = {
        {{"show", "--json"}, "show", false},
        {{"--emulate", "--emu-memory-in", memory, "dump", "--json"}, "dump", false},
        {{"get", "slot", "K1", "--json"}, "get", false},
        {{"get", "dpi-colour", "2", "--json"}, "get", false},
        {{"get", "symmetry", "--json"}, "get", false},
        {{"get", "report-rate", "--json"}, "get", false},
        {{"--emulate", "status", "--json"}, "status", false},
        {{"macro", "list", "--json"}, "macro_list", false},
        {{"autostart", "--json"}, "autostart", false},
        {{"get", "warp", "--json"}, "error", true},
        {{"--device", "1209:fffe", "status", "--json"}, "error", true},
        {{"import", (dir / "none.ini").string(), "--dry-run", "--json"}, "error", true},
    };
    // Errors are expected on stderr: the exit code must be nonzero, the object's exit field must
    // equal it, and the first newline must be the last character, so the error is exactly one
    // line.
    for (const auto& c : cases) {
        const auto r = ctl(c.args);
        const std::string& text = c.onStderr ? r.err : r.out;
        EXPECT_EQ(schemaFaults(c.definition, text), std::vector<std::string>{}) << testing::PrintToString(c.args) << "\n" << text;
        if (c.onStderr) {
            EXPECT_NE(r.exitCode, 0);
            const json error = json::parse(r.err);
            EXPECT_EQ(error["exit"], r.exitCode);
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        }
    }
    // Groups and the macros in them are numbered from 1.
    const json list = json::parse(ctl({"macro", "list", "--json"}).out);
    ASSERT_FALSE(list["groups"].empty());
    EXPECT_EQ(list["groups"][0]["number"], 1);
    EXPECT_EQ(list["groups"][0]["macros"][0]["number"], 1);
    // macro export N exports the group list numbers N.
    const std::string second = list["groups"].size() > 1 ? list["groups"][1]["name"].get<std::string>() : "";
    if (!second.empty()) {
        const auto r = ctl({"macro", "export", "2", (dir / "second.dat").string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ctl({"macro", "export", second, (dir / "byname.dat").string()}).exitCode, 0);
        EXPECT_EQ(readText(dir / "second.dat"), readText(dir / "byname.dat"));
    }
}

// Prepares an exported configuration, a group file and an emulated memory file, then runs each dry
// run and checks that nothing under home and nothing in the memory file changed.
TEST_F(InstalledCli, DryRunsTellAndLeaveEveryFileAsItWas) {
    set({"report-rate", "250"});
    const fs::path exported = dir / "exported.ini";
    // Exported while the report rate is 250 and before the fire time becomes 120, so importing it
    // back would change the fire time from 120, as the import case expects.
    ASSERT_EQ(ctl({"export", exported.string()}).exitCode, 0);
    set({"fire-time", "120"});
    const fs::path group = dir / "group.dat";
    ASSERT_EQ(ctl({"macro", "export", "1", group.string()}).exitCode, 0);
    // A group file named as a group that exists: its import is refused.
    const std::string taken = json::parse(ctl({"macro", "list", "--json"}).out)["groups"][0]["name"];
    // A copy of the group file named after the first existing group, so importing it must be
    // refused because the name is taken.
    const fs::path twin = dir / (taken + ".dat");
    fs::copy_file(group, twin);
    const std::string memory = (dir / "memory.bin").string();
    ASSERT_EQ(ctl({"--emulate", "--keep-desktop", "--emu-memory-out", memory, "apply"}).exitCode, 0);
    // The whole home folder, per-user copy included; the dry runs must leave it identical.
    const auto files = snapshot(home);
    const std::string memoryBytes = readText(memory);
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"set", "--dry-run", "dpi", "2", "1600"}, 0, "dpi 2: "},
        {{"set", "--dry-run", "--profile", "2", "slot", "K3", "DPI up"}, 0, "profile 2 slot K3: "},
        {{"set", "dpi", "9", "1600", "--dry-run"}, 2, ""},
        {{"import", exported.string(), "--dry-run"}, 0, "fire-time: 120 -> "},
        {{"import", (dir / "none.ini").string(), "--dry-run"}, 1, ""},
        {{"reset", "--dry-run"}, 0, "report-rate: 250 -> "},
        {{"macro", "import", twin.string(), "--dry-run"}, 1, ""},  // its name is taken already
        {{"macro", "import", group.string(), "--dry-run"}, 0, "would add group "},
        {{"--emulate", "--emu-memory-in", memory, "--emu-memory-out", memory, "apply", "--dry-run"}, 0,
         " feature reports\nmacro memory: "},
        {{"--emulate", "--emu-memory-in", memory, "set", "--apply", "--dry-run", "report-rate", "500"}, 0,
         "report-rate: 250 -> 500\nwould send "},
        {{"--device", "1209:fffe", "apply", "--dry-run"}, 3, ""},
    };
    // The emulated apply case names the same file for memory in and out, so the memory check shows
    // that a dry run does not write even there.
    for (const auto& c : cases) {
        const auto r = ctl(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << testing::PrintToString(c.args) << "\n" << r.out;
        EXPECT_EQ(snapshot(home), files) << testing::PrintToString(c.args);
        EXPECT_EQ(readText(memory), memoryBytes) << testing::PrintToString(c.args);
    }
    // The refused and dry imports added no group, so the word "group" must not appear in the list.
    EXPECT_EQ(ctl({"macro", "list"}).out.find("group"), std::string::npos);

    // A damaged configuration: the dry run fails as the real command would, and its
    // message names the user's file, not the dry run's copy.
    const fs::path config = dataFolder / "config" / "config.ini";
    // Renames the [KEYMAP] section header to [KEYMAPX] (8 is the length of "[KEYMAP]"); the
    // configuration must contain that header, since replace at npos would throw.
    std::string text = readText(config);
    text.replace(text.find("[KEYMAP]"), 8, "[KEYMAPX]");
    ASSERT_TRUE(writeFileAtomically(config, text));
    // The message must name the user's own configuration path.
    const std::string expected = "Can't read the file " + config.string() + ": section [KEYMAP] is missing.";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--emulate", "apply", "--dry-run"}, {"set", "report-rate", "500", "--dry-run"}}) {
        const auto r = ctl(args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
        // The dry run's working copy name must not appear in its message.
        EXPECT_EQ(r.err.find("gmousectl-dry-run"), std::string::npos) << r.err;
    }

    // A factory file that is a FIFO: the dry run refuses it as reset does, by its type,
    // without blocking on it or failing to copy it.
    const fs::path factory = dataFolder / "config" / "configReset.ini";
    // Replaces the factory file with a FIFO; opening a FIFO for reading blocks until a writer
    // appears, so a command that opened it would hang instead of exiting.
    fs::remove(factory);
    ASSERT_EQ(::mkfifo(factory.c_str(), 0644), 0);
    const auto real = ctl({"reset"});
    const auto dry = ctl({"reset", "--dry-run"});
    EXPECT_EQ(real.exitCode, 1);
    EXPECT_EQ(dry.exitCode, 1);
    // The dry run must fail exactly as the real reset does, with the same stderr.
    EXPECT_EQ(dry.err, real.err);
    EXPECT_NE(real.err.find(factory.string() + ": it is not a regular file."), std::string::npos) << real.err;
}

TEST_F(InstalledCli, CompletionOffersTheRightValuesAtEveryPosition) {
    // Each case gives the words after gmousectl, replies that must be offered and replies that
    // must not be.
    const struct {
        std::vector<std::string> words;  // after gmousectl; the last one is being completed
        std::vector<std::string> has;
        std::vector<std::string> hasNot;
    } cases[] = {
        {{""}, {"set", "get", "macro", "help", "status"}, {"list"}},
        {{"mac"}, {"macro"}, {"set"}},
        {{"macro", ""}, {"list", "export", "import"}, {"set"}},
        {{"--emu-unplug-after", "5", ""}, {"set", "apply"}, {"5"}},
        {{"--app-dir", ""}, {":dirs"}, {}},
        {{"--trace", ""}, {":files"}, {}},
        {{"set", "report-rate", ""}, {"125", "250", "500", "1000"}, {"on"}},
        {{"set", "button-lighting", ""}, {"K1", "K9"}, {"on", "off"}},
        {{"set", "button-lighting", "K1", ""}, {"on", "off"}, {"K1"}},
        {{"set", "dpi-enabled", ""}, {"1", "6"}, {"on", "7"}},
        {{"set", "dpi-enabled", "2", ""}, {"on", "off"}, {}},
        {{"set", "dpi", "1", ""}, {"800", "1600"}, {}},
        {{"set", "lighting-mode", ""}, {"0", "4", "Constantly"}, {}},
        {{"set", "brightness", ""}, {"0", "6"}, {"7"}},
        {{"set", "slot", "K2", "Ri"}, {"Right click"}, {"Left click"}},
        {{"set", "slot", "K2", ""}, {"DPI up", "macro", "recoil", "code"}, {}},
        {{"set", "--profile", ""}, {"1", "4"}, {}},
        {{"set", "--profile", "2", ""}, {"slot", "dpi"}, {"2"}},
        {{"set", "report-rate", "500", "--"}, {"--apply", "--dry-run", "--emulate"}, {"--protected"}},
        {{"get", ""}, {"slot", "report-rate"}, {}},
        {{"get", "slot", ""}, {"K1"}, {}},
        {{"get", "dpi-colour", ""}, {"1", "6"}, {}},
        {{"import", ""}, {":files"}, {}},
        {{"macro", "export", "--protected", ""}, {}, {":files"}},
        {{"autostart", ""}, {"on", "off"}, {}},
        {{"completion", ""}, {"bash", "zsh", "fish"}, {}},
        {{"help", ""}, {"set", "macro"}, {"help"}},
        {{"show", "--j"}, {"--json"}, {"--dry-run"}},
    };
    // Every completion must exit 0; replies are compared as whole lines.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"__complete"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const auto r = ctl(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> replies;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) replies.push_back(line);
        for (const auto& want : c.has) {
            EXPECT_NE(std::find(replies.begin(), replies.end(), want), replies.end())
                << testing::PrintToString(c.words) << " lacks " << want << "\n" << r.out;
        }
        for (const auto& unwanted : c.hasNot) {
            EXPECT_EQ(std::find(replies.begin(), replies.end(), unwanted), replies.end())
                << testing::PrintToString(c.words) << " offers " << unwanted;
        }
    }
    // Completion writes nothing: not even the per-user copy.
    EXPECT_FALSE(fileExists(dataFolder / "config"));
    // Group and macro names from the macro folder.
    const json list = json::parse(ctl({"macro", "list", "--json"}).out);
    // Names from the macro list, which now exists because macro list ran.
    const std::string group = list["groups"][0]["name"];
    const std::string macro = list["groups"][0]["macros"][0]["name"];
    // Group names are offered after "macro", and a group's macro names after its number.
    auto r = ctl({"__complete", "set", "slot", "K3", "macro", ""});
    EXPECT_NE(r.out.find(group + "\n"), std::string::npos) << r.out;
    r = ctl({"__complete", "set", "slot", "K3", "macro", "1", ""});
    EXPECT_NE(r.out.find(macro + "\n"), std::string::npos) << r.out;
    r = ctl({"__complete", "macro", "export", ""});
    EXPECT_NE(r.out.find(group + "\n"), std::string::npos) << r.out;

    // A group whose file has gone: a Tab leaves the group index as it is.
    const std::string language = list["language"];
    // The language field chooses the English or the Chinese macro folder.
    const fs::path macroFolder = dataFolder / (language == "en" ? "INI_EN" : "INI_CN") / "macro";
    ASSERT_TRUE(fileExists(macroFolder / (group + ".dat")));
    // Removes the first group's file while macroGrp.ini still lists the group; completing must not
    // rewrite that index.
    fs::remove(macroFolder / (group + ".dat"));
    const std::string index = readText(macroFolder / "macroGrp.ini");
    ctl({"__complete", "set", "slot", "K3", "macro", ""});
    ctl({"__complete", "macro", "export", ""});
    EXPECT_EQ(readText(macroFolder / "macroGrp.ini"), index);
}

// Runs a shell script with bash and returns what it printed.
std::string runBash(const std::string& script) {
    // stdout and stderr are joined, so an error from the shell script shows in the comparison.
    const auto r = test::runProcess("/bin/bash", {"-c", script});
    return r.out + r.err;
}

TEST_F(InstalledCli, TheShellsCompleteThroughTheirOwnMachinery) {
    const std::string bin = (prefix / "bin").string();
    const fs::path shared = prefix / "share";
    const std::string bashScript = (shared / "bash-completion/completions/gmousectl").string();
    // bash, as readline calls it: COMP_WORDS and COMP_CWORD.
    const struct {
        std::string line;  // the words, the last one being completed
        std::vector<std::string> replies;
    } cases[] = {
        {"gmousectl set report-rate ''", {"1000", "125", "250", "500"}},
        {"gmousectl set slot K2 Right", {"Right\\ click"}},
        {"gmousectl --emu-unplug-after 5 ap", {"apply"}},
        {"gmousectl set dpi-enabled ''", {"1", "2", "3", "4", "5", "6"}},
        {"gmousectl autostart o", {"off", "on"}},
    };
    for (const auto& c : cases) {
        // The installed bin folder goes first on PATH so the completion function runs the
        // installed program; the case's line becomes COMP_WORDS by bash's own word splitting (so
        // '' is an empty word), COMP_CWORD is its last index, and the replies are printed one per
        // line and sorted.
        const std::string out = runBash("export PATH=" + bin + ":$PATH; source " + bashScript +
                                        "; COMP_WORDS=(" + c.line + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                        "_gmousectl; printf '%s\\n' \"${COMPREPLY[@]}\" | sort");
        std::string expected;
        // The expected replies are listed in sort's text order, which is why "1000" comes before
        // "125".
        for (const auto& reply : c.replies) expected += reply + "\n";
        EXPECT_EQ(out, expected) << c.line;
    }
    const fs::path fishScript = shared / "fish/vendor_completions.d/gmousectl.fish";
    const fs::path zshScript = shared / "zsh/vendor-completions/_gmousectl";
    ASSERT_TRUE(fileExists(fishScript));
    ASSERT_TRUE(fileExists(zshScript));
    // Fish is only checked when it is present; complete -C prints the candidates for the given
    // command line.
    if (haveProgram("fish")) {
        const auto r = test::runProcess("/usr/bin/fish", {"--no-config", "-c",
            "set PATH " + bin + " $PATH; source " + fishScript.string() +
            "; complete -C 'gmousectl set report-rate '; complete -C 'gmousectl set slot K2 Ri'"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const char* want : {"125\n", "1000\n", "Right click\n"}) {
            EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out << r.err;
        }
    }
    // For zsh only the script's syntax is checked, with -n.
    if (haveProgram("zsh")) {
        const auto r = test::runProcess("/usr/bin/zsh", {"-n", zshScript.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

// The words of a rendered manual page's section, from its heading to the next.
std::string manSection(const std::string& page, const std::string& heading) {
    // The heading must be a line of its own; without it the section is empty.
    const auto start = page.find("\n" + heading + "\n");
    if (start == std::string::npos) return {};
    const auto end = page.find("\n\n", page.find_first_not_of(' ', start + heading.size() + 2));
    std::string rest = page.substr(start);
    // The section ends at the next line made only of capitals and spaces, so
    // "OPTIONS\n...\nCOMMANDS\n" gives the text between the OPTIONS heading and the newline before
    // COMMANDS.
    const std::regex next("\n[A-Z][A-Z ]+\n");
    std::smatch m;
    // Skips the newline, the heading and the newline after it.
    const std::string body = rest.substr(heading.size() + 2);
    (void)end;
    return std::regex_search(body, m, next) ? body.substr(0, static_cast<std::size_t>(m.position())) : body;
}

TEST_F(InstalledCli, TheManualPagesSayWhatTheHelpSaysAndManIsContent) {
    // man is required; its absence fails the test.
    ASSERT_TRUE(haveProgram("man")) << "scripts/setup.sh installs man-db";
    std::vector<std::pair<std::string, std::string>> pages = {{"gmousectl", (prefix / "bin/gmousectl").string()}};
#ifndef GMOUSE_CORE_ONLY_BUILD
    pages.emplace_back("gmouse", (prefix / "bin/gmouse").string());
#endif
    for (const auto& [name, program] : pages) {
        const fs::path file = prefix / "share/man/man1" / (name + ".1");
        ASSERT_TRUE(fileExists(file)) << file;
        // The redirection order matters: 2>&1 first sends the warnings to the captured output,
        // then >/dev/null throws away the page, so the output is empty only when man has nothing
        // to warn about.
        const auto warnings = test::runProcess("/bin/sh", {"-c", "MANWIDTH=80 man --warnings -E UTF-8 -l '" +
                                                                     file.string() + "' 2>&1 >/dev/null"});
        EXPECT_EQ(warnings.out, "") << name;
        // A width of 200 keeps each term on one line, and col -b removes the overstrikes man uses
        // for bold and underline.
        const auto rendered = test::runProcess("/bin/sh", {"-c", "MANWIDTH=200 man -E UTF-8 -l '" + file.string() +
                                                                     "' 2>/dev/null | col -b"});
        const std::string options = manSection(rendered.out, "OPTIONS");
        ASSERT_FALSE(options.empty()) << rendered.out;
        // Every option of --help, and nothing else, in the OPTIONS section.
        const auto help = test::runProcess(program, {"--help"});
        std::set<std::string> helpOptions;
        std::istringstream lines(help.out);
        for (std::string line; std::getline(lines, line);) {
            // In --help, option lines start with two spaces and a dash; the option column runs to
            // the first double space.
            if (line.rfind("  -", 0) != 0) continue;
            const std::string left = line.substr(2, line.find("  ", 2) - 2);
            std::istringstream words(left);
            for (std::string w; words >> w;) {
                if (w.back() == ',') w.pop_back();
                if (w[0] == '-') helpOptions.insert(w);
            }
        }
        ASSERT_FALSE(helpOptions.empty());
        std::set<std::string> manOptions;
        // An option word is a dash or two, a letter, then letters, digits, '=' or '-', standing at
        // the start of the line or after white space.
        const std::regex option("(^|\\s)(--?[A-Za-z][A-Za-z0-9=-]*)");
        std::istringstream manLines(options);
        for (std::string line; std::getline(manLines, line);) {
            // The terms stand at the section's first indent.
            if (line.rfind("       -", 0) != 0) continue;
            for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it) {
                const std::string w = (*it)[2];
                manOptions.insert(w.back() == ',' ? w.substr(0, w.size() - 1) : w);
            }
        }
        // Set equality checks both ways: an option only the page lists fails as much as one the
        // page misses.
        EXPECT_EQ(manOptions, helpOptions) << name;
        if (name == "gmousectl") {
            const std::string commands = manSection(rendered.out, "COMMANDS");
            std::istringstream helpLines(help.out);
            bool inCommands = false;
            // A command is the first word of a two-space line after "commands:"; a blank line ends
            // the command list.
            for (std::string line; std::getline(helpLines, line);) {
                if (line == "commands:") {
                    inCommands = true;
                } else if (inCommands && line.rfind("  ", 0) == 0 && line[2] != ' ') {
                    const std::string command = line.substr(2, line.find(' ', 2) - 2);
                    EXPECT_NE(commands.find("       " + command), std::string::npos) << command;
                } else if (line.empty()) {
                    inCommands = false;
                }
            }
            const std::string settings = manSection(rendered.out, "SETTINGS");
            // A few settings must start a term at the first indent of the SETTINGS section.
            for (const char* setting : {"slot", "dpi-colour", "report-rate", "current-profile"}) {
                EXPECT_NE(settings.find("       " + std::string(setting) + " "), std::string::npos) << setting;
            }
        }
    }
}

TEST_F(InstalledCli, AutostartWritesAndRemovesTheHiddenStartEntry) {
#ifdef GMOUSE_CORE_ONLY_BUILD
    GTEST_SKIP() << "no window program in this build";
#else
    // With XDG_CONFIG_HOME set to home/config by SetUp, the autostart entry belongs under that
    // folder's autostart directory.
    const fs::path entry = home / "config" / "autostart" / "org.gmouse.GMouse.desktop";
    // Without an argument, autostart prints the state, starting with "off" or "on".
    EXPECT_EQ(ctl({"autostart"}).out.rfind("off", 0), 0u);
    auto r = ctl({"autostart", "on"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = readText(entry);
    // The entry must start the installed program by its absolute path with --tray.
    EXPECT_NE(text.find("Exec=" + (prefix / "bin" / "gmouse").string() + " --tray\n"), std::string::npos) << text;
    // Unlike the layout test, the entry is validated only when the validator is installed.
    if (haveProgram("desktop-file-validate")) {
        r = test::runProcess("/usr/bin/desktop-file-validate", {entry.string()});
        EXPECT_EQ(r.exitCode, 0) << r.out;
    }
    EXPECT_EQ(ctl({"autostart"}).out.rfind("on", 0), 0u);
    EXPECT_EQ(ctl({"autostart", "off"}).exitCode, 0);
    EXPECT_FALSE(fileExists(entry));
    // Switching off when already off still succeeds; an argument other than on or off is a usage
    // error with exit 2.
    EXPECT_EQ(ctl({"autostart", "off"}).exitCode, 0);  // already off
    EXPECT_EQ(ctl({"autostart", "maybe"}).exitCode, 2);
#endif
}

}  // namespace
}  // namespace gm
