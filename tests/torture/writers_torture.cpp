// Runs gmousectl writers side by side on one application folder and counts the updates
// that a writer working from a stale copy undid:
// - WRITERS processes each run `set user-colour N R G B` OPS times on a colour of their
//   own, checking before each run that the file still holds their previous value;
// - one process runs `import` OPS times (each file with its own fire time) beside one
//   running `set`, checking before each import that the previous import's fire time is
//   still there.
// Prints the counts and exits 1 when any update was lost or any command failed.
//
//   writers_torture GMOUSECTL SOURCE_DIR [WRITERS [OPS]]
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "macro/group_list.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_ops.h"
#include "platform/ini.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

std::string g_ctl;

int run(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(g_ctl.c_str()));
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execv(g_ctl.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// A fresh read of one key (the file is replaced by renames: every read sees a whole one).
std::string value(const fs::path& file, const char* section, const std::string& key) {
    gm::ini::clearCache();
    return gm::toUtf8(gm::ini::readString(file, gm::fromUtf8(section), gm::fromUtf8(key), u"", 16));
}

struct Counts {
    int lost = 0;
    int failed = 0;
};

// Writer w owns user colour w + 1; its k-th value is R = k % 16, G = k / 16 % 16.
Counts colourWriter(const fs::path& app, int w, int ops) {
    Counts counts;
    const fs::path config = app / "skins" / "config" / "config.ini";
    const std::string r = "LED_USER" + std::to_string(w) + "_R";
    const std::string g = "LED_USER" + std::to_string(w) + "_G";
    for (int k = 1; k <= ops; ++k) {
        if (k > 1) {
            const int before = k - 1;
            if (value(config, "ShareData", r) != std::to_string(before % 16) ||
                value(config, "ShareData", g) != std::to_string(before / 16 % 16)) {
                ++counts.lost;
            }
        }
        if (run({"--app-dir", app.string(), "set", "user-colour", std::to_string(w + 1),
                 std::to_string(k % 16), std::to_string(k / 16 % 16), "0"}) != 0) {
            ++counts.failed;
        }
    }
    return counts;
}

// The fire time of import k (within the range a configuration may hold).
int fireOf(int k) {
    return (k - 1) % 300 + 1;
}

// Imports files whose fire times are 1, 2, ...: before each, the previous one's is there.
Counts importer(const fs::path& app, const fs::path& inputs, int ops) {
    Counts counts;
    const fs::path config = app / "skins" / "config" / "config.ini";
    for (int k = 1; k <= ops; ++k) {
        if (k > 1 && value(config, "ShareData", "FIRE_TIME") != std::to_string(fireOf(k - 1))) {
            ++counts.lost;
        }
        if (run({"--app-dir", app.string(), "import", (inputs / (std::to_string(k) + ".ini")).string()}) != 0) {
            ++counts.failed;
        }
    }
    return counts;
}

Counts setter(const fs::path& app, int ops) {
    Counts counts;
    for (int k = 1; k <= ops; ++k) {
        if (run({"--app-dir", app.string(), "set", "wheel-speed", std::to_string(1 + k % 10)}) != 0) {
            ++counts.failed;
        }
    }
    return counts;
}

// Runs each job in a child process; sums what they report through their exit codes
// (lost * 256 + failed does not fit: each child writes its counts to a pipe).
Counts runTogether(const std::vector<std::function<Counts()>>& jobs) {
    std::vector<std::pair<pid_t, int>> children;
    for (const auto& job : jobs) {
        int fds[2];
        if (::pipe(fds) != 0) {
            std::perror("pipe");
            std::exit(2);
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const Counts c = job();
            const int out[2] = {c.lost, c.failed};
            (void)!::write(fds[1], out, sizeof out);
            ::_exit(0);
        }
        ::close(fds[1]);
        children.emplace_back(pid, fds[0]);
    }
    Counts total;
    for (const auto& [pid, fd] : children) {
        int in[2] = {0, 0};
        if (::read(fd, in, sizeof in) != static_cast<ssize_t>(sizeof in)) {
            ++total.failed;
        }
        ::close(fd);
        ::waitpid(pid, nullptr, 0);
        total.lost += in[0];
        total.failed += in[1];
    }
    return total;
}

fs::path makeApp(const fs::path& root, const fs::path& source) {
    const fs::path app = root;
    fs::create_directories(app / "skins" / "config");
    // The layouts the settings model reads (function names), then the macro folders.
    for (const char* language : {"INI_EN", "INI_CN"}) {
        fs::copy(source / "skins" / language, app / "skins" / language, fs::copy_options::recursive);
        fs::create_directories(app / "skins" / language / "macro");
    }
    gm::copyFile(source / "tests/data/download/config.ini", app / "skins" / "config" / "config.ini");
    // The macro files every command's start-up reads: no groups, no macros.
    gm::writeGroup(gm::constMacroFilePath(app / "skins"), std::span<const gm::Macro>(), false);
    gm::writeGroup(gm::recoilMacroFilePath(app / "skins"), std::span<const gm::Macro>(), false);
    for (const int language : {0, 1}) {
        gm::writeGroupIndex(gm::GroupList{}, gm::macroFoldersFor(app / "skins", language).macroFolder);
    }
    return app;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: writers_torture GMOUSECTL SOURCE_DIR [WRITERS [OPS]]\n";
        return 2;
    }
    g_ctl = argv[1];
    const fs::path source = argv[2];
    const int writers = argc > 3 ? std::atoi(argv[3]) : 4;
    const int ops = argc > 4 ? std::atoi(argv[4]) : 1000;
    char pattern[] = "/tmp/gmouse-writers-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path root = pattern;

    const fs::path app1 = makeApp(root / "colours", source);
    std::vector<std::function<Counts()>> jobs;
    for (int w = 0; w < writers; ++w) {
        jobs.push_back([&, w] { return colourWriter(app1, w, ops); });
    }
    const Counts colours = runTogether(jobs);

    const fs::path app2 = makeApp(root / "imports", source);
    const fs::path inputs = root / "inputs";
    fs::create_directories(inputs);
    std::string base;
    gm::readFileBytes(source / "tests/data/download/config.ini", base);
    const std::string key = "FIRE_TIME=";
    const auto at = base.find(key);
    const auto end = base.find_first_of("\r\n", at);
    for (int k = 1; k <= ops; ++k) {
        std::string text = base;
        text.replace(at, end - at, key + std::to_string(fireOf(k)));
        gm::writeFileAtomically(inputs / (std::to_string(k) + ".ini"), text);
    }
    const Counts imports = runTogether({[&] { return importer(app2, inputs, ops); },
                                        [&] { return setter(app2, ops); }});

    std::cout << "writers " << writers << " x " << ops << " sets: lost " << colours.lost << ", failed "
              << colours.failed << "\n"
              << "import beside set, " << ops << " imports: undone " << imports.lost << ", failed "
              << imports.failed << "\n";
    std::error_code ec;
    fs::remove_all(root, ec);
    return colours.lost + colours.failed + imports.lost + imports.failed == 0 ? 0 : 1;
}
