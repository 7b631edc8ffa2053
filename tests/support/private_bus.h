/*
 * Starts a session dbus-daemon in a child process and reads the address it prints to stdout
 * through a pipe. The destructor stops the daemon with SIGTERM and waits for it. If the pipe
 * cannot be made, the pid stays -1 and the address stays empty, so the destructor does nothing.
 */
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace gm::test {

// dbus-daemon --session on a private address, for the test's lifetime.
class PrivateBus {
public:
    PrivateBus() {
        int out[2];
        if (::pipe(out) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
                     "--print-address=1", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char buffer[512];
        std::string text;
        ssize_t n = 0;
        // Reading stops at the first newline rather than at end of file, because the daemon keeps
        // running and holds the pipe open.
        while (text.find('\n') == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(out[0]);
        if (const auto nl = text.find('\n'); nl != std::string::npos) {
            m_address = text.substr(0, nl);
        }
    }
    ~PrivateBus() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

}  // namespace gm::test
