// gmousectl set [--profile N] [--apply] SETTING VALUE...: one setting, changed through
// the same model functions as the window's pages and menus, then stored in the
// configuration file (or, with --apply, downloaded to the mouse, which stores it too).
#include <iostream>
#include <string>

#include "cli/command_registry.h"
#include "cli/counting_stderr_sink.h"
#include "app/desktop_settings.h"
#include "cli/dry_run.h"
#include "cli/settings_changes.h"
#include "cli/stderr_lines.h"
#include "cli/session_setup.h"
#include "cli/settings_model.h"
#include "config/config_check.h"
#include "config/config_file.h"
#include "config/profiles.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "skin/main_layouts.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

// Each setting's name and arguments are padded to column 34 so the ranges line up. A name and
// arguments of 34 characters or more move the range to the next line, indented 34.
void printSetHelp(const CliOptions& options, std::ostream& out) {
    out << "settings:\n";
    for (const SettingInfo& s : settingTable()) {
        std::string line = "  " + s.name + " " + s.arguments;
        if (line.size() < 34) {
            line.resize(34, ' ');
        } else {
            line += "\n" + std::string(34, ' ');
        }
        out << line << s.range << (s.perProfile ? " (per profile)" : "") << "\n";
    }
    out << "\nColour levels (R G B) run from 0, the brightest, to 15, the dimmest; a colour\n"
           "given as '#rrggbb' is set to the nearest levels (stderr says so when it is not\n"
           "exact).\n"
           "\nfunction names of the button menu (English; the Chinese ones work too):\n";
    // The layouts are loaded with language 1 (English) to list the button-menu function names.
    // Codes from 1 below kFunctionCount are tried, and non-menu codes and empty names are skipped.
    const MainLayouts layouts = LoadMainLayouts(options.folders.skinFolder, 1, {});
    std::string line = " ";
    for (std::int32_t code = 1; code < kFunctionCount; ++code) {
        const std::string name = toUtf8(layouts.functionName(code));
        if (!isMenuFunctionCode(code) || name.empty()) {
            continue;
        }
        // Lines wrap before 78 columns. The 3 counts the space and the two quotes added around
        // each name.
        if (line.size() + name.size() + 3 > 78) {
            out << line << "\n";
            line = " ";
        }
        line += " \"" + name + "\"";
    }
    out << line << "\n"
        << "\n`gmousectl show` and `gmousectl get` print each setting in the words set takes back.\n";
}

// The two speeds only reach the desktop: says so when they will not.
void desktopNotice(const CliOptions& options, std::string_view setting,
                   const std::filesystem::path& configFile) {
    // Only pointer-speed and wheel-speed reach the desktop. Every other setting returns here
    // without a notice.
    const bool pointer = setting == "pointer-speed";
    if (!pointer && setting != "wheel-speed") {
        return;
    }
    // A desktop settings object is made only to ask. leftAlone() is checked before the capability,
    // so with --keep-desktop the message names the option rather than the desktop.
    const auto desktop = makeSystemDesktopSettings(options.keepDesktop, configFile);
    const std::string what = pointer ? say("the pointer speed") : say("the wheel lines");
    if (desktop->leftAlone()) {
        std::cerr << "gmousectl: "
                  << say("the desktop's pointer settings are left alone ({}): {} is stored, not applied",
                         desktop->keptByOption() ? std::string("--keep-desktop")
                                                 : say("the switch in the configuration"),
                         what)
                  << "\n";
    } else if (!(pointer ? desktop->offersMouseSpeed() : desktop->offersWheelLines())) {
        const std::string_view name = desktop->desktopName();
        std::cerr << "gmousectl: "
                  << say("this desktop ({}) has no setting for {}: it is stored, not applied",
                         name == "none" ? say("neither GNOME nor KDE Plasma") : std::string(name), what)
                  << "\n";
    }
}

int set(CommandContext& ctx) {
    const bool apply = ctx.has("--apply");
    const bool dryRun = ctx.has("--dry-run");
    // The setting name is the first argument, and all later arguments, possibly none, are its
    // values. The setting's apply decides whether their count fits.
    const std::size_t i = 0;
    if (ctx.args.empty()) {
        return usageError("set", say("{} needs SETTING VALUE... (see gmousectl set --help)", "set"));
    }
    const SettingInfo* setting = findSetting(ctx.args[i]);
    if (setting == nullptr) {
        return usageError("set", say("unknown setting {} (see gmousectl set --help)", ctx.args[i]));
    }
    const std::vector<std::string> values(ctx.args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                          ctx.args.end());

    CountingStderrSink sink;
    ScopedMessageSink scope(sink);
    std::unique_ptr<SessionSetup> setup;
    // Only --apply without --dry-run looks for a mouse. A dry run, even with --apply, reads the
    // files only and runs the download later on a sandbox copy. Both paths hold the configuration
    // lock.
    if (apply && !dryRun) {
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
    // The sink counts messages raised by the start-up reads. Any count stops the command before
    // the model is changed or stored.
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
    // The default target is the current profile. --profile takes 1..4 or a profile's name,
    // resolved by findProfile.
    int target = profileIndex(session.currentProfile());
    if (const auto p = ctx.value("--profile")) {
        const auto found = model.findProfile(*p);
        if (!found) {
            return usageError("set", say("--profile needs a profile from 1 to 4 or a profile's name"));
        }
        target = *found;
    }
    // The dry run compares this snapshot with one taken after the change to list what differs.
    const SettingsSnapshot before = snapshotSettings(model);
    std::string error;
    std::string notice;
    // A refused value prints the error and then the setting's usage and range, and exits with
    // kExitUsage. Nothing has been stored by then.
    if (!setting->apply(model, target, values, error, notice)) {
        std::cerr << "gmousectl: set " << setting->name << ": " << error << "\n"
                  << "gmousectl: "
                  << say("usage: {}  ({})", "gmousectl set " + setting->name + " " + setting->arguments,
                         say(setting->range))
                  << "\n";
        return setup->finish(kExitUsage);
    }
    if (!notice.empty()) {
        std::cerr << "gmousectl: " << notice << "\n";
    }
    // The desktop notice is printed before storing, in dry runs too.
    desktopNotice(ctx.options, setting->name, session.folders().configFile);
    std::unique_ptr<Sandbox> sandbox;
    if (dryRun) {
        // The store (and the download) runs on a copy: what the real command would do.
        sandbox = Sandbox::createOrSay(ctx.options);
        // A dry run returns without setup->finish, here and at the end, so the --emu-memory-out
        // file is not written.
        if (!sandbox) {
            return kExitFailure;
        }
        for (const std::string& line : settingChanges(before, snapshotSettings(model))) {
            std::cout << line << "\n";
        }
    }
    const std::filesystem::path& file =
        dryRun ? configFileIn(sandbox->options().folders.configFolder()) : session.folders().configFile;
    // With --apply, the download stores the configuration and the ini writes below are skipped.
    // Any message counted during the download turns the result into kExitFailure.
    if (apply && !dryRun) {
        const DownloadResult result = session.DownloadConfiguration();
        return setup->finish(result == DownloadResult::Done && sink.count() == 0 ? kExitOk : kExitFailure);
    }
    // As the download stores them: "CurConfig" and the four profiles in one replacement.
    ini::Batch batch(file);
    ini::Status status = WriteCurrentProfile(file, session.currentProfile());
    for (std::int32_t p = 0; p < kProfileCount; ++p) {
        const ini::Status written = WriteProfile(session.config(), file, p);
        if (status == ini::Status::Ok) status = written;
    }
    const ini::Status committed = batch.commit();
    if (status == ini::Status::Ok) status = committed;
    if (status != ini::Status::Ok) {
        const std::filesystem::path& shown = session.folders().configFile;
        StderrLines::noteFile(shown);
        std::cerr << "gmousectl: " << shown.string() << ": " << say(ini::statusText(status)) << "\n";
        return setup->finish(kExitFailure);
    }
    // The download runs on the sandbox after its file has been written there, and its summary is
    // printed only when it succeeds.
    if (dryRun && apply) {
        DownloadSummary summary;
        const int exitCode = dryRunDownload(ctx.options, *sandbox, summary);
        if (exitCode == kExitOk) printDownloadSummary(summary, std::cout);
        return exitCode;
    }
    return dryRun ? kExitOk : setup->finish(kExitOk);
}

// printSetHelp is passed as the command's extra help, which prints the settings and the menu
// function names.
const CommandRegistrar setCommand({"set", "SETTING VALUE...",
                                   "change one setting (gmousectl set --help lists them)", set,
                                   {{"--profile", "N", "the profile (1..4) of a per-profile setting; default: the current one"},
                                    {"--apply", "", "also write the whole configuration into the mouse"},
                                    dryRunOption("print the settings that would change (and with --apply what the "
                                                 "download would send), and change nothing")},
                                   printSetHelp});

}  // namespace

}  // namespace gm::cli
