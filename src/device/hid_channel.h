#pragma once

#include <cstddef>
#include <cstdint>

namespace gm {

// An open handle on one HID interface. A channel is used by one thread at a time: the
// link's lock guards the write channel, the read channel belongs to the input reader.
class HidChannel {
public:
    virtual ~HidChannel() = default;

    // Sends one feature report of exactly length bytes; data[0] is the report ID.
    virtual bool sendFeatureReport(const std::uint8_t* data, std::size_t length) = 0;
    // Receives one feature report of the ID in data[0] into data (length bytes). On
    // failure the contents of data are unspecified.
    virtual bool getFeatureReport(std::uint8_t* data, std::size_t length) = 0;
    // Reads one input report into data. timeoutMs < 0 blocks until a report arrives, the
    // device goes away or the read is interrupted. Returns the bytes read, 0 on timeout or
    // interruption, -1 on failure (a device that went away fails every later read at once).
    virtual int readInputReport(std::uint8_t* data, std::size_t length, int timeoutMs) = 0;
    // Makes a read blocked on this channel return 0 at once; safe from any thread. Given
    // while no read is blocked, it ends the next read instead, so that a reader about to
    // block cannot miss it.
    virtual void interruptRead() = 0;
};

}  // namespace gm
