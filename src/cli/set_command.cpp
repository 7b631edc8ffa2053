// gmousectl set [--profile N] [--apply] SETTING VALUE...: one setting, changed through
// the same model functions as the window's pages and menus, then stored in the
// configuration file (or, with --apply, downloaded to the mouse, which stores it too).
#include <iostream>
#include <string>

#include "cli/command_registry.h"
#include "cli/counting_stderr_sink.h"
#include "cli/session_setup.h"
#include "cli/settings_model.h"
#include "config/config_check.h"
#include "config/config_file.h"
#include "config/profiles.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "skin/main_layouts.h"

namespace gm::cli {

namespace {

void printSetHelp(const CliOptions& options) {
    std::cout << "usage: gmousectl [options] set [--profile N] [--apply] SETTING VALUE...\n"
                 "\n"
                 "Changes one setting and stores it in the configuration file.\n"
                 "  --profile N   the profile (1..4) of a per-profile setting; default: the current one\n"
                 "  --apply       also write the whole configuration into the mouse\n"
                 "\n"
                 "settings:\n";
    for (const SettingInfo& s : settingTable()) {
        std::string line = "  " + s.name + " " + s.arguments;
        if (line.size() < 34) {
            line.resize(34, ' ');
        } else {
            line += "\n" + std::string(34, ' ');
        }
        std::cout << line << s.range << (s.perProfile ? " (per profile)" : "") << "\n";
    }
    std::cout << "\nfunction names of the button menu (English; the Chinese ones work too):\n";
    const MainLayouts layouts = LoadMainLayouts(options.folders.skinFolder, 1, {});
    std::string line = " ";
    for (std::int32_t code = 1; code < kFunctionCount; ++code) {
        const std::string name = toUtf8(layouts.functionName(code));
        if (!isMenuFunctionCode(code) || name.empty()) {
            continue;
        }
        if (line.size() + name.size() + 3 > 78) {
            std::cout << line << "\n";
            line = " ";
        }
        line += " \"" + name + "\"";
    }
    std::cout << line << "\n"
              << "\n`gmousectl show` prints each setting in the words set takes back.\n";
}

int set(CommandContext& ctx) {
    std::optional<int> profile;
    bool apply = false;
    std::size_t i = 0;
    for (; i < ctx.args.size(); ++i) {
        const std::string& a = ctx.args[i];
        if (a == "--help") {
            printSetHelp(ctx.options);
            return kExitOk;
        } else if (a == "--apply") {
            apply = true;
        } else if (a == "--profile") {
            const auto n = i + 1 < ctx.args.size() ? parseNumber(ctx.args[i + 1]) : std::nullopt;
            if (!n || *n < 1 || *n > kProfileCount) {
                return usageError("set", "--profile needs a profile from 1 to 4");
            }
            profile = static_cast<int>(*n) - 1;
            ++i;
        } else {
            break;
        }
    }
    if (i >= ctx.args.size()) {
        return usageError("set", "set needs SETTING VALUE... (see gmousectl set --help)");
    }
    const SettingInfo* setting = findSetting(ctx.args[i]);
    if (setting == nullptr) {
        return usageError("set", "unknown setting " + ctx.args[i] + " (see gmousectl set --help)");
    }
    const std::vector<std::string> values(ctx.args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                          ctx.args.end());

    CountingStderrSink sink;
    ScopedMessageSink scope(sink);
    std::unique_ptr<SessionSetup> setup;
    if (apply) {
        int exitCode = kExitOk;
        setup = SessionSetup::create(ctx.options, exitCode, true);
        if (!setup) {
            return exitCode;
        }
    } else {
        // Read after the lock is taken and stored before it is released: a set never
        // writes back a copy another process has changed since.
        setup = SessionSetup::createWithoutMouse(ctx.options, true);
    }
    SettingsModel model(setup->session());
    if (sink.count() > 0) {
        // A file the settings come from could not be read: nothing is stored over it.
        return setup->finish(kExitFailure);
    }
    Session& session = setup->session();
    // The settings are stored whole: a file the download would refuse is not rewritten.
    if (const auto problem = configurationProblem(session.folders().configFile,
                                                  ConfigFileKind::Configuration, session.uiLanguage())) {
        std::cerr << "gmousectl: " << toUtf8(*problem) << "\n";
        return setup->finish(kExitFailure);
    }
    const int target = profile ? *profile : profileIndex(session.currentProfile());
    std::string error;
    std::string notice;
    if (!setting->apply(model, target, values, error, notice)) {
        std::cerr << "gmousectl: set " << setting->name << ": " << error << "\n"
                  << "usage: gmousectl set " << setting->name << " " << setting->arguments << "  ("
                  << setting->range << ")\n";
        return setup->finish(kExitUsage);
    }
    if (!notice.empty()) {
        std::cerr << "gmousectl: " << notice << "\n";
    }
    if (apply) {
        const DownloadResult result = session.DownloadConfiguration();
        return setup->finish(result == DownloadResult::Done && sink.count() == 0 ? kExitOk : kExitFailure);
    }
    // As the download stores them: "CurConfig" and the four profiles in one replacement.
    const std::filesystem::path& file = session.folders().configFile;
    ini::Batch batch(file);
    ini::Status status = WriteCurrentProfile(file, session.currentProfile());
    for (std::int32_t p = 0; p < kProfileCount; ++p) {
        const ini::Status written = WriteProfile(session.config(), file, p);
        if (status == ini::Status::Ok) status = written;
    }
    const ini::Status committed = batch.commit();
    if (status == ini::Status::Ok) status = committed;
    if (status != ini::Status::Ok) {
        std::cerr << "gmousectl: " << file.string() << ": " << ini::statusText(status) << "\n";
        return setup->finish(kExitFailure);
    }
    return setup->finish(kExitOk);
}

const CommandRegistrar setCommand({"set", "[--profile N] [--apply] SETTING VALUE...",
                                   "change one setting (gmousectl set --help lists them)", set});

}  // namespace

}  // namespace gm::cli
