/*
 * Runs a program without a shell through fork and execv, and collects its stdout and stderr
 * through two pipes and its exit code once it ends. The exit code stays -1 when a pipe cannot be
 * made or the child does not exit normally. A child whose execv fails exits with 127.
 */
#pragma once

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace gm::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program with the given arguments (no shell) and collects its output.
inline ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args) {
    ProcessResult result;
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        // argv[0] is the program path itself, and the list ends with the null pointer that execv
        // requires.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    auto drain = [](int fd, std::string& into) {
        std::array<char, 4096> buf{};
        ssize_t n;
        while ((n = ::read(fd, buf.data(), buf.size())) > 0) into.append(buf.data(), static_cast<std::size_t>(n));
        ::close(fd);
    };
    // stderr is small; read stdout first, then stderr.
    drain(outPipe[0], result.out);
    drain(errPipe[0], result.err);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // For example, exit(3) gives 3, and a child killed by a signal gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace gm::test
