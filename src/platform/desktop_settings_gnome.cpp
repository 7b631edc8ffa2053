/*
 * Reads and writes GNOME's pointer speed by running the gsettings tool with a fixed argument
 * vector, converting between the program's 1..20 scale and the decimal text GNOME uses for -1..1.
 * available() runs one "get" on its first call and caches whether the output parsed, and
 * mouseSpeed() and setMouseSpeed() both check it first, so the first call of either runs gsettings
 * twice. runGsettings collects the child's standard output through a pipe under a three-second
 * deadline, kills the child on timeout and reaps it once it has been started.
 */
#include "platform/desktop_settings_gnome.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawnp so that gsettings runs with this process's own environment.
extern char** environ;

namespace gm {

namespace {

constexpr const char* kSchema = "org.gnome.desktop.peripherals.mouse";
constexpr const char* kSpeedKey = "speed";
// Bounds the whole run of one gsettings call, not each single read.
constexpr auto kTimeout = std::chrono::seconds(3);

}  // namespace

bool DesktopSettingsGnome::available() {
    // The probe runs once per object: a false result is cached too, so a failed first probe is
    // never retried.
    if (!m_available) {
        std::string out;
        // Both a zero exit and output that parses as a speed are required.
        m_available = runGsettings({"get", kSchema, kSpeedKey}, &out) &&
                      speedFromValueText(out).has_value();
    }
    return *m_available;
}

std::optional<int> DesktopSettingsGnome::mouseSpeed() {
    if (!available()) {
        return std::nullopt;
    }
    std::string out;
    if (!runGsettings({"get", kSchema, kSpeedKey}, &out)) {
        return std::nullopt;
    }
    return speedFromValueText(out);
}

bool DesktopSettingsGnome::setMouseSpeed(int speed) {
    if (!available()) {
        return false;
    }
    // speedValueText clamps, so any int is accepted here.
    return runGsettings({"set", kSchema, kSpeedKey, speedValueText(speed)}, nullptr);
}

std::string DesktopSettingsGnome::speedValueText(int speed) {
    // Formatted by hand: the C library's formatting would follow a locale's decimal comma.
    const int n = speed < 1 ? 1 : (speed > 20 ? 20 : speed);
    // Worked values: speed 3 gives tenths -7 and "-0.7"; 10 gives "0.0"; 20 gives "1.0"; 25 is
    // first clamped to 20.
    const int tenths = n - 10;
    std::string text = tenths < 0 ? "-" : "";
    const int magnitude = tenths < 0 ? -tenths : tenths;
    text += std::to_string(magnitude / 10);
    text += '.';
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

std::optional<int> DesktopSettingsGnome::speedFromValueText(const std::string& text) {
    std::size_t begin = 0;
    // Only spaces and tabs are skipped before the number.
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    double value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // std::from_chars ignores the locale and also accepts "inf" and "nan", which isfinite turns
    // away; an out-of-range number sets ec.
    if (ec != std::errc() || ptr == first || !std::isfinite(value)) {
        return std::nullopt;
    }
    // After the number, only newlines, carriage returns and spaces may follow, so "0.5x" or "0.5
    // 0.6" is refused.
    for (const char* p = ptr; p != last; ++p) {
        if (*p != '\n' && *p != '\r' && *p != ' ') {
            return std::nullopt;
        }
    }
    // std::lround rounds halves away from zero: "0.25" gives 2.5, then 3 and speed 13; "-0.25"
    // gives 7; "1.7" gives 27, clamped to 20.
    const long n = std::lround(value * 10.0) + 10;
    return static_cast<int>(n < 1 ? 1 : (n > 20 ? 20 : n));
}

bool DesktopSettingsGnome::runGsettings(const std::vector<std::string>& args, std::string* output) {
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child except as the standard output that dup2
    // gives it.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // Standard error and input go to /dev/null, so gsettings neither writes to this program's
    // terminal nor waits for input.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.emplace_back("gsettings");
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, which therefore must live until the spawn has
    // returned.
    for (auto& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawnp searches PATH for gsettings; a nonzero result means no child exists, so there
    // is nothing to wait for.
    const int spawned = posix_spawnp(&pid, "gsettings", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed, or read would never see end of file and
    // every call would run to the deadline.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return false;
    }

    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    std::string out;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd pfd{pipeFds[0], POLLIN, 0};
        // The poll timeout is the time left in milliseconds, so interruptions and partial reads
        // never stretch the total wait.
        const int ready = poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[256];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero is end of file once the child has closed its output; a read error also ends the
        // loop.
        if (n <= 0) {
            break;
        }
        // Output is capped at roughly 4096 bytes (one more read can pass it by up to 255), yet
        // reading continues, so the pipe keeps draining and the child cannot block on a full pipe.
        if (out.size() < 4096) {
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(pipeFds[0]);
    if (timedOut) {
        // SIGKILL cannot be caught, so the waitpid below reaps the child without waiting out a
        // slow exit.
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Success needs a normal exit with status zero; a signal-killed or failing child counts as
    // failure.
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    // Callers that only set a value pass nullptr and discard the output.
    if (output != nullptr) {
        *output = std::move(out);
    }
    return true;
}

}  // namespace gm
