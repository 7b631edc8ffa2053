// The installed program: `cmake --install` into a temporary prefix, then the installed
// gmousectl against its read-only share folder and a temporary home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <nlohmann/json.hpp>

#include "platform/file_ops.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readText(const fs::path& file) {
    std::string bytes;
    return readFileBytes(file, bytes) ? bytes : std::string("<unreadable>");
}

// Every file under a folder with its content.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = readText(entry.path());
        }
    }
    return files;
}

// Whether the word stands in the script as a word of a list (between blanks or quotes).
bool hasWord(const std::string& script, const std::string& word) {
    return std::regex_search(script, std::regex("[' ]" + word + "[' )]"));
}

bool haveProgram(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (fileExists(fs::path(dir) / name)) return true;
    }
    return false;
}

class InstalledCli : public testing::Test {
protected:
    void SetUp() override {
#ifdef GMOUSE_CORE_ONLY_BUILD
        GTEST_SKIP() << "a core build installs no skin folder";
#endif
        const auto r = test::runProcess(CMAKE_COMMAND, {"--install", GMOUSE_BUILD_DIR, "--prefix", prefix.string()});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        share = prefix / "share" / "gmouse" / "skins";
        ASSERT_TRUE(fileExists(share / "config" / "config.ini"));
        // Read-only, as under /usr (root may still write: the snapshot tells).
        for (const auto& entry : fs::recursive_directory_iterator(share)) {
            fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
        installed = snapshot(share);
        ::setenv("HOME", home.string().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (home / "config").string().c_str(), 1);
        dataFolder = home / ".local" / "share" / "gmouse";
    }

    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(prefix, ec)) {
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
        }
    }

    test::ProcessResult ctl(const std::vector<std::string>& args) {
        return test::runProcess((prefix / "bin" / "gmousectl").string(), args);
    }

    json showJson() {
        const auto r = ctl({"show", "--json"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return json::parse(r.out);  // throws, failing the test, on text that is not JSON
    }

    void set(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"set"};
        all.insert(all.end(), args.begin(), args.end());
        const auto r = ctl(all);
        ASSERT_EQ(r.exitCode, 0) << testing::PrintToString(args) << "\n" << r.err;
    }

    std::string userConfig() { return readText(dataFolder / "config" / "config.ini"); }

    test::TempDir dir;
    fs::path prefix = dir / "prefix";
    fs::path home = dir / "home";
    fs::path share;
    fs::path dataFolder;
    std::map<std::string, std::string> installed;
};

TEST_F(InstalledCli, NothingARunLeavesBehindIsInstalled) {
    // Folder locks, temporary files and kept previous versions come from runs of the
    // build's programs; neither the install tree nor the source's skin folder holds one.
    for (const fs::path& root : {prefix, fs::path(GMOUSE_SOURCE_DIR) / "skins"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string name = entry.path().filename().string();
            const bool runFile = name == ".gmouse.lock" || (name.rfind(".gmouse-", 0) == 0 && name.size() > 4 &&
                                                            name.compare(name.size() - 4, 4, ".tmp") == 0) ||
                                 name.find(".previous") != std::string::npos;
            EXPECT_FALSE(runFile) << entry.path();
        }
    }
}

TEST_F(InstalledCli, TheLayoutIsCompleteAndTheValidatorsPass) {
    for (const char* file : {"bin/gmousectl", "lib/udev/rules.d/70-gmouse.rules",
                             "share/gmouse/skins/INI_EN/skin_main_en.ini",
                             "share/bash-completion/completions/gmousectl"}) {
        EXPECT_TRUE(fileExists(prefix / file)) << file;
    }
#ifndef GMOUSE_CORE_ONLY_BUILD
    EXPECT_TRUE(fileExists(prefix / "bin/gmouse"));
    EXPECT_TRUE(fileExists(share / "main_normal.jpg"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string s = std::to_string(size);
        EXPECT_TRUE(fileExists(prefix / "share/icons/hicolor" / (s + "x" + s) / "apps/org.gmouse.GMouse.png")) << s;
    }
    const fs::path desktop = prefix / "share/applications/org.gmouse.GMouse.desktop";
    const fs::path metainfo = prefix / "share/metainfo/org.gmouse.GMouse.metainfo.xml";
    const std::string entry = readText(desktop);
    for (const char* key : {"Name=", "Name[zh_CN]=", "Comment=", "Comment[zh_CN]=", "Exec=gmouse",
                            "Icon=org.gmouse.GMouse"}) {
        EXPECT_NE(entry.find(key), std::string::npos) << key;
    }
    const std::string meta = readText(metainfo);
    EXPECT_NE(meta.find("<modalias>usb:v1209p0001d*</modalias>"), std::string::npos);
    EXPECT_NE(meta.find("<content_rating"), std::string::npos);
    EXPECT_NE(meta.find("<release "), std::string::npos);
    EXPECT_NE(meta.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
    // Links only where the build was given a real address.
    EXPECT_EQ(meta.find("example.org"), std::string::npos);
    if (meta.find("<screenshots>") != std::string::npos) {
        for (const char* shot : {"page0-main.png", "page1-advanced.png", "page2-macro.png", "page3-lighting.png"}) {
            EXPECT_NE(meta.find(shot), std::string::npos) << shot;
        }
    }
    EXPECT_NE(entry.find("\nStartupWMClass=gmouse\n"), std::string::npos);
    ASSERT_TRUE(haveProgram("desktop-file-validate") && haveProgram("appstreamcli"))
        << "scripts/setup.sh installs desktop-file-utils and appstream";
    auto r = test::runProcess("/usr/bin/desktop-file-validate", {desktop.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    r = test::runProcess("/usr/bin/appstreamcli", {"validate", "--no-net", metainfo.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
#endif
}

TEST_F(InstalledCli, TheCompletionKnowsEveryCommandOptionAndSetting) {
    const std::string script = readText(prefix / "share/bash-completion/completions/gmousectl");
    ASSERT_TRUE(haveProgram("bash"));
    const auto syntax = test::runProcess("/bin/bash", {"-n", (prefix / "share/bash-completion/completions/gmousectl").string()});
    EXPECT_EQ(syntax.exitCode, 0) << syntax.err;
    // The words of --help and set --help: each command's first word, each option, each setting.
    const auto help = ctl({"--help"});
    bool inCommands = false;
    std::istringstream lines(help.out);
    std::string line;
    int commands = 0;
    while (std::getline(lines, line)) {
        if (line == "commands:") {
            inCommands = true;
            continue;
        }
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first.rfind("--", 0) == 0) {
            first = first.substr(0, first.find(','));
            EXPECT_NE(script.find(first), std::string::npos) << first;
        } else if (inCommands && line.rfind("  ", 0) == 0 && line[2] != ' ' && !first.empty()) {
            ++commands;
            EXPECT_TRUE(hasWord(script, first)) << first;
        }
    }
    EXPECT_GE(commands, 10);
    const auto setHelp = ctl({"set", "--help"});
    ASSERT_EQ(setHelp.exitCode, 0);
    for (const char* setting : {"slot", "dpi", "dpi-enabled", "report-rate", "lighting-mode", "brightness",
                                "fire-time", "current-profile"}) {
        EXPECT_NE(setHelp.out.find("  " + std::string(setting) + " "), std::string::npos) << setting;
        EXPECT_TRUE(hasWord(script, setting)) << setting;
    }
    EXPECT_NE(setHelp.out.find("125, 250, 500 or 1000"), std::string::npos);
    EXPECT_NE(setHelp.out.find("\"DPI up\""), std::string::npos);
}

TEST_F(InstalledCli, ThePerUserCopyAppearsOnceAndIsUsed) {
    EXPECT_FALSE(fileExists(dataFolder));
    const json first = showJson();
    for (const char* item : {"config/config.ini", "config/configReset.ini", "config/constMacro.dat",
                             "config/PUBG.dat", "INI_CN/macro/macroGrp.ini", "INI_EN/macro/macroGrp.ini"}) {
        EXPECT_TRUE(fileExists(dataFolder / item)) << item;
    }
    EXPECT_FALSE(fileExists(dataFolder / "main_normal.jpg"));  // pictures stay installed

    set({"fire-time", "80"});
    EXPECT_NE(userConfig().find("FIRE_TIME=80"), std::string::npos);
    EXPECT_EQ(showJson()["fire_time"], 80);
    // A later start keeps the user's files: nothing is copied again.
    const std::string mine = userConfig();
    const auto macros = snapshot(dataFolder / "INI_EN" / "macro");
    EXPECT_EQ(ctl({"macro", "list"}).exitCode, 0);
    EXPECT_EQ(userConfig(), mine);
    EXPECT_EQ(snapshot(dataFolder / "INI_EN" / "macro"), macros);
    // The installed folder never changes.
    EXPECT_EQ(snapshot(share), installed);
    EXPECT_NE(first["fire_time"], 80);
}

// The settings of a `show --json` document, given back one by one.
void replay(InstalledCli* test, const json& doc, const std::function<void(const std::vector<std::string>&)>& set) {
    (void)test;
    for (const auto& profile : doc["profiles"]) {
        const std::string p = std::to_string(profile["number"].get<int>());
        for (const auto& slot : profile["slots"]) {
            const std::string k = slot["slot"];
            set({"--profile", p, "slot", k, "code", std::to_string(slot["code"].get<int>()),
                 std::to_string(slot["macro_flag"].get<int>())});
            set({"--profile", p, "button-lighting", k, slot["button_lighting"].get<bool>() ? "on" : "off"});
        }
    }
    const auto& levels = doc["dpi"]["levels"];
    for (const auto& l : levels) {
        const std::string n = std::to_string(l["level"].get<int>());
        set({"dpi", n, std::to_string(l["cpi"].get<int>())});
        set({"dpi-enabled", n, "on"});
        const auto& c = l["colour"];
        set({"dpi-colour", n, std::to_string(c[0].get<int>()), std::to_string(c[1].get<int>()),
             std::to_string(c[2].get<int>())});
    }
    set({"dpi-level", std::to_string(doc["dpi"]["current_level"].get<int>())});
    for (const auto& l : levels) {
        if (!l["enabled"].get<bool>()) set({"dpi-enabled", std::to_string(l["level"].get<int>()), "off"});
    }
    set({"report-rate", std::to_string(doc["report_rate"].get<int>())});
    set({"fire-time", std::to_string(doc["fire_time"].get<int>())});
    set({"pointer-speed", std::to_string(doc["pointer_speed"].get<int>())});
    set({"wheel-speed", std::to_string(doc["wheel_speed"].get<int>())});
    set({"wheel-mode", std::to_string(doc["wheel_mode"].get<int>())});
    const auto& light = doc["lighting"];
    set({"lighting-mode", "3"});  // the mode in which brightness, speed and every direction exist
    set({"brightness", std::to_string(light["brightness"].get<int>())});
    set({"lighting-speed", std::to_string(light["speed"].get<int>())});
    set({"direction", std::to_string(light["direction"].get<int>())});
    set({"lighting-mode", std::to_string(light["mode"].get<int>())});
    set({"symmetry", light["symmetry"].get<bool>() ? "on" : "off"});
    set({"user-colours", light["user_colours"].get<bool>() ? "on" : "off"});
    for (const auto& c : light["colours"]) {
        const std::string n = std::to_string(c["colour"].get<int>());
        const auto& v = c["levels"];
        set({"user-colour", n, std::to_string(v[0].get<int>()), std::to_string(v[1].get<int>()),
             std::to_string(v[2].get<int>())});
        set({"cycle-colour", n, "on"});
    }
    for (const auto& c : light["colours"]) {
        if (!c["in_cycle"].get<bool>()) set({"cycle-colour", std::to_string(c["colour"].get<int>()), "off"});
    }
    set({"current-profile", std::to_string(doc["current_profile"].get<int>())});
}

TEST_F(InstalledCli, ShowJsonRoundTripsThroughSet) {
    const json original = showJson();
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
    const json changed = showJson();
    EXPECT_NE(changed, original);
    EXPECT_EQ(changed["profiles"][0]["slots"][2]["name"], "DPI up");
    EXPECT_EQ(changed["profiles"][1]["slots"][3]["kind"], "macro");
    EXPECT_EQ(changed["dpi"]["levels"][1]["cpi"], 1600);
    EXPECT_EQ(changed["dpi"]["levels"][5]["enabled"], false);
    EXPECT_EQ(changed["report_rate"], 500);
    EXPECT_EQ(changed["lighting"]["mode"], 2);
    EXPECT_EQ(changed["lighting"]["brightness"], 3);
    EXPECT_EQ(changed["current_profile"], 2);

    replay(this, original, [this](const std::vector<std::string>& args) { set(args); });
    EXPECT_EQ(showJson(), original);
}

TEST_F(InstalledCli, SetRefusesWhatTheWindowCannotSetAndChangesNothing) {
    set({"lighting-mode", "1"});  // Cycle breath: no brightness
    set({"dpi-enabled", "2", "off"});
    for (int level = 3; level <= 6; ++level) set({"dpi-enabled", std::to_string(level), "off"});
    const std::string before = userConfig();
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
    for (const auto& c : cases) {
        std::vector<std::string> all = {"set"};
        all.insert(all.end(), c.args.begin(), c.args.end());
        const auto r = ctl(all);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_EQ(userConfig(), before) << testing::PrintToString(c.args);
    }
}

TEST_F(InstalledCli, DumpAfterApplyAgreesWithShow) {
    set({"dpi", "2", "1600"});
    set({"report-rate", "250"});
    set({"fire-time", "80"});
    set({"lighting-mode", "3"});
    set({"brightness", "5"});
    set({"current-profile", "4"});
    const std::string memory = (dir / "memory.bin").string();
    auto r = ctl({"--emulate", "--keep-desktop", "--emu-memory-out", memory, "set", "--apply", "slot", "K3", "DPI up"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json shown = showJson();
    r = ctl({"--emulate", "--keep-desktop", "--emu-memory-in", memory, "dump", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json dumped = json::parse(r.out);

    EXPECT_EQ(dumped["current_profile"], shown["current_profile"]);
    EXPECT_EQ(dumped["dpi"]["current_level"], shown["dpi"]["current_level"]);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(dumped["dpi"]["levels"][k]["cpi"], shown["dpi"]["levels"][k]["cpi"]) << k;
        EXPECT_EQ(dumped["dpi"]["levels"][k]["colour"], shown["dpi"]["levels"][k]["colour"]) << k;
        if (k < 4) {
            EXPECT_EQ(dumped["dpi"]["levels"][k]["enabled"], shown["dpi"]["levels"][k]["enabled"]) << k;
        }
    }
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
    for (const int p : {0, 2, 3}) {
        for (const auto& slot : shown["profiles"][p]["slots"]) {
            if (slot["kind"] == "macro" || slot["kind"] == "built-in macro") ++macroSlots;
        }
    }
    int entries = 0;
    for (const auto& m : dumped["macros"]) {
        if (m["entries"].get<int>() > 0) {
            ++entries;
            EXPECT_GE(m["address"].get<int>(), 0x400);
            EXPECT_GT(m["size"].get<int>(), 0);
            EXPECT_EQ(m["address"].get<int>() % 8, 0);
        }
    }
    EXPECT_EQ(entries, macroSlots);
}

TEST_F(InstalledCli, AutostartWritesAndRemovesTheHiddenStartEntry) {
#ifdef GMOUSE_CORE_ONLY_BUILD
    GTEST_SKIP() << "no window program in this build";
#else
    const fs::path entry = home / "config" / "autostart" / "org.gmouse.GMouse.desktop";
    EXPECT_EQ(ctl({"autostart"}).out.rfind("off", 0), 0u);
    auto r = ctl({"autostart", "on"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = readText(entry);
    EXPECT_NE(text.find("Exec=" + (prefix / "bin" / "gmouse").string() + " --tray\n"), std::string::npos) << text;
    if (haveProgram("desktop-file-validate")) {
        r = test::runProcess("/usr/bin/desktop-file-validate", {entry.string()});
        EXPECT_EQ(r.exitCode, 0) << r.out;
    }
    EXPECT_EQ(ctl({"autostart"}).out.rfind("on", 0), 0u);
    EXPECT_EQ(ctl({"autostart", "off"}).exitCode, 0);
    EXPECT_FALSE(fileExists(entry));
    EXPECT_EQ(ctl({"autostart", "off"}).exitCode, 0);  // already off
    EXPECT_EQ(ctl({"autostart", "maybe"}).exitCode, 2);
#endif
}

}  // namespace
}  // namespace gm
