// Kills gmousectl at random moments of its writes (apply, ini put on a file of many
// keys, macro import, reset, export) and checks after every kill that each file of the
// application folder parses and holds either its content from before the run or the
// content a complete run gives, and that temporary files do not pile up.
//
//   kill_torture GMOUSECTL SOURCE_DIR [ROUNDS [SEED]]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "macro/group_list.h"
#include "macro/macro.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_ops.h"
#include "platform/ini.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

std::string g_ctl;

using Files = std::map<std::string, std::string>;  // relative path -> bytes

bool isTemporary(const fs::path& p) {
    long pid = 0;
    return gm::isTemporaryFileName(p.filename().string(), pid);
}

// An export's file between getting its name and its rename: only a kill in that instant
// leaves it, in the user's folder, where nothing of the program sweeps.
bool isExportLeftover(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.starts_with(".gmouse-export-") && name.ends_with(".tmp");
}

Files snapshot(const fs::path& root) {
    Files files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || isTemporary(e.path()) || isExportLeftover(e.path()) ||
            e.path().filename() == ".gmouse.lock") {
            continue;
        }
        std::string bytes;
        gm::readFileBytes(e.path(), bytes);
        files[fs::relative(e.path(), root).string()] = bytes;
    }
    return files;
}

std::map<std::string, int> temporaryFiles(const fs::path& root) {
    std::map<std::string, int> count;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file() && isTemporary(e.path())) {
            ++count[fs::relative(e.path().parent_path(), root).string()];
        }
    }
    return count;
}

std::vector<std::string> commandFor(int op, const fs::path& app, int round) {
    const std::string dir = app.string();
    switch (op) {
    case 0: return {"--app-dir", dir, "--emulate", "--keep-desktop", "apply"};
    case 1:
        return {"ini", "put", (app / "many.ini").string(), "Keys", "K" + std::to_string(round % 1500),
                std::to_string(round)};
    case 2: {
        // Past the last round: a name no round imported.
        const std::string name = round > 1000000 ? "Fresh" : "Imp" + std::to_string(round % 9);
        return {"--app-dir", dir, "macro", "import", (app / "in" / (name + ".dat")).string()};
    }
    case 3: return {"--app-dir", dir, "reset"};
    default: return {"--app-dir", dir, "export", (app / "exported.ini").string()};
    }
}

// Starts gmousectl; with killAfter, kills it then (unless it ended before). Returns
// whether it ran to its end.
bool run(const std::vector<std::string>& args, std::optional<std::chrono::microseconds> killAfter) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>(g_ctl.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(g_ctl.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return true;
        }
        ::kill(pid, SIGKILL);
    }
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status);
}

void copyTree(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

void makeApp(const fs::path& app, const fs::path& source) {
    const fs::path skins = app / "skins";
    fs::create_directories(skins / "config");
    gm::copyFile(source / "tests/data/download/config.ini", skins / "config" / "config.ini");
    gm::copyFile(source / "tests/data/config/configReset.ini", skins / "config" / "configReset.ini");
    gm::Macro m;
    gm::setMacroName(m, u"Hello");
    m.repeatCount = 1;
    gm::appendEvent(m, {0x0B, 1, 0, 0, 20});
    gm::appendEvent(m, {0x0B, 2, 0, 0, 20});
    const std::vector<gm::Macro> macros{m, m};
    gm::writeGroup(gm::constMacroFilePath(skins), macros, false);
    gm::writeGroup(gm::recoilMacroFilePath(skins), macros, false);
    for (int language = 0; language < 2; ++language) {
        const fs::path folder = gm::macroFoldersFor(skins, language).macroFolder;
        fs::create_directories(folder);
        gm::GroupList groups;
        groups.append(u"Main");
        gm::writeGroupIndex(groups, folder);
        gm::writeGroup(folder / "Main.dat", macros, false);
    }
    fs::create_directories(app / "in");
    std::vector<gm::Macro> many(20, m);
    for (int i = 0; i < 9; ++i) {
        gm::writeGroup(app / "in" / ("Imp" + std::to_string(i) + ".dat"), many, false);
    }
    gm::writeGroup(app / "in" / "Fresh.dat", many, false);
    std::string keys = "[Keys]\r\n";
    for (int k = 0; k < 1500; ++k) keys += "K" + std::to_string(k) + "=" + std::string(40, 'v') + "\r\n";
    gm::writeFileAtomically(app / "many.ini", keys);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: kill_torture GMOUSECTL SOURCE_DIR [ROUNDS [SEED]]\n";
        return 2;
    }
    g_ctl = argv[1];
    const fs::path source = argv[2];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 1000;
    const unsigned seed = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1;
    const fs::path base = fs::temp_directory_path() / ("gmouse-torture-" + std::to_string(::getpid()));
    const fs::path app = base / "app";
    const fs::path scratch = base / "scratch";
    makeApp(app, source);

    // How long each operation takes when it runs to its end: kills fall inside that.
    std::chrono::microseconds duration[5];
    for (int op = 0; op < 5; ++op) {
        copyTree(app, scratch);
        const auto start = std::chrono::steady_clock::now();
        run(commandFor(op, scratch, 0), std::nullopt);
        duration[op] = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    }

    std::mt19937 random(seed);
    int killed = 0;
    int failures = 0;
    int mostTemporary = 0;
    for (int round = 0; round < rounds && failures == 0; ++round) {
        const int op = static_cast<int>(random() % 5);
        const Files before = snapshot(app);
        // The content a complete run gives, from the same start.
        copyTree(app, scratch);
        run(commandFor(op, scratch, round), std::nullopt);
        Files after;
        for (auto& [name, bytes] : snapshot(scratch)) after[name] = bytes;

        const auto when = std::chrono::microseconds(random() % static_cast<unsigned>(duration[op].count() + 1));
        if (!run(commandFor(op, app, round), when)) {
            ++killed;
        }
        gm::ini::clearCache();
        const Files now = snapshot(app);
        for (const auto& [name, bytes] : now) {
            const auto old = before.find(name);
            const auto complete = after.find(name);
            const bool isOld = old != before.end() && old->second == bytes;
            const bool isNew = complete != after.end() && complete->second == bytes;
            if (!isOld && !isNew) {
                std::cerr << "round " << round << " (op " << op << "): " << name << " is torn\n";
                ++failures;
            }
            if ((name.ends_with(".ini") || name.ends_with(".dat")) &&
                gm::ini::fileState(app / name) != gm::ini::FileState::Ok) {
                std::cerr << "round " << round << ": " << name << " does not parse\n";
                ++failures;
            }
        }
        for (const auto& [name, bytes] : before) {
            if (!now.contains(name) && after.contains(name)) {
                std::cerr << "round " << round << ": " << name << " is gone\n";
                ++failures;
            }
        }
        for (const auto& [folder, count] : temporaryFiles(app)) {
            mostTemporary = std::max(mostTemporary, count);
            if (count > 1) {
                std::cerr << "round " << round << ": " << count << " temporary files in " << folder << "\n";
                ++failures;
            }
        }
    }
    // One complete write in each folder clears what the kills left. An apply that finds
    // every value as it was replaces no file, so the configuration folder gets a write of
    // its own.
    for (const int op : {0, 1, 2}) {
        run(commandFor(op, app, 2000000), std::nullopt);
    }
    run({"ini", "put", (app / "skins" / "config" / "config.ini").string(), "Init", "SweepMark", "1"}, std::nullopt);
    const auto left = temporaryFiles(app);
    int remaining = 0;
    for (const auto& [folder, count] : left) remaining += count;
    if (remaining != 0) {
        for (const auto& [folder, count] : left) std::cerr << count << " in " << folder << "\n";
        std::cerr << remaining << " temporary files left after complete writes\n";
        ++failures;
    }
    std::cout << rounds << " rounds, " << killed << " kills, " << failures << " failures, at most "
              << mostTemporary << " temporary file per folder, " << remaining << " left at the end\n";
    std::error_code ec;
    fs::remove_all(base, ec);
    return failures == 0 ? 0 : 1;
}
