#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/hid_channel.h"

namespace gm {

// A hidraw node read directly, so that a blocked read can be woken: the read polls the
// node beside an eventfd that interruptRead() signals. hidapi's own read can only be
// woken by a timeout, and the input reader would have to wake up to look at its stop
// flag. Feature reports go through the node's ioctls, as hidapi sends them.
class HidrawReadChannel final : public HidChannel {
public:
    // Takes over fd (an open hidraw node, or any readable descriptor in tests).
    explicit HidrawReadChannel(int fd);
    ~HidrawReadChannel() override;
    HidrawReadChannel(const HidrawReadChannel&) = delete;
    HidrawReadChannel& operator=(const HidrawReadChannel&) = delete;

    // Opens a node for reading and feature reports; -1 with errno set when that fails.
    static int openNode(const std::string& path);

    bool sendFeatureReport(const std::uint8_t* data, std::size_t length) override;
    bool getFeatureReport(std::uint8_t* data, std::size_t length) override;
    int readInputReport(std::uint8_t* data, std::size_t length, int timeoutMs) override;
    void interruptRead() override;

    // False when the wake descriptor could not be made (the channel is then unusable).
    bool valid() const { return m_fd >= 0 && m_wakeFd >= 0; }

private:
    bool takeWake();

    const int m_fd;
    const int m_wakeFd;
    // Set once a read found the node gone: every later read fails at once.
    std::atomic<bool> m_failed{false};
};

}  // namespace gm
