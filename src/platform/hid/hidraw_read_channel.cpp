/*
 * Reads input reports from a raw hidraw descriptor by polling it together with an eventfd, so
 * another thread can end a blocked read through interruptRead. Feature reports go straight through
 * the node's ioctls. A read that finds the node gone sets m_failed, and each later read returns -1
 * without polling.
 */
#include "platform/hid/hidraw_read_channel.h"

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace gm {

HidrawReadChannel::HidrawReadChannel(int fd)
    : m_fd(fd), m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

HidrawReadChannel::~HidrawReadChannel() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

int HidrawReadChannel::openNode(const std::string& path) {
    // O_NONBLOCK keeps a read after poll from blocking: an empty read gives EAGAIN and the loop
    // polls again.
    return ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

bool HidrawReadChannel::sendFeatureReport(const std::uint8_t* data, std::size_t length) {
    if (m_fd < 0 || data == nullptr || length == 0) {
        return false;
    }
    // The ioctl returns the byte count, so success means the whole report went out.
    return ::ioctl(m_fd, HIDIOCSFEATURE(length), data) == static_cast<int>(length);
}

bool HidrawReadChannel::getFeatureReport(std::uint8_t* data, std::size_t length) {
    if (m_fd < 0 || data == nullptr || length == 0) {
        return false;
    }
    return ::ioctl(m_fd, HIDIOCGFEATURE(length), data) > 0;
}

void HidrawReadChannel::interruptRead() {
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        // Adds one to the eventfd counter; several wakes before a read merge into a single wake.
        [[maybe_unused]] const auto n = ::write(m_wakeFd, &one, sizeof one);
    }
}

bool HidrawReadChannel::takeWake() {
    std::uint64_t count = 0;
    // Reading resets the counter to zero; with nothing pending the non-blocking read fails and
    // this returns false.
    return ::read(m_wakeFd, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

int HidrawReadChannel::readInputReport(std::uint8_t* data, std::size_t length, int timeoutMs) {
    if (!valid() || data == nullptr || m_failed.load()) {
        return -1;
    }
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so retries after EINTR or EAGAIN do not extend the timeout.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // A deadline already passed gives 0, so poll only checks and returns.
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // The wake is checked before the data, so an interrupt wins even when a report is waiting;
        // both a wake and a timeout return 0.
        if ((fds[1].revents & POLLIN) != 0 && takeWake()) {
            return 0;
        }
        if (ready == 0) {
            return 0;  // timed out
        }
        if ((fds[0].revents & POLLIN) != 0) {
            const ssize_t n = ::read(m_fd, data, length);
            if (n > 0) {
                return static_cast<int>(n);
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            // An error, or the end of the file: the node is gone.
            m_failed = true;
            return -1;
        }
        // Hang-up or error without readable data also means the node is gone.
        if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            m_failed = true;
            return -1;
        }
    }
}

}  // namespace gm
