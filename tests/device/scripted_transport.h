/*
 * A fake HID transport for device tests. Its enumerate returns two members at one path, one for
 * each vendor usage page. Each channel opened from it shares the transport's State, so a test sets
 * replies and inspects traffic through state() while channels lock the state's mutex. Sends always
 * succeed and are kept in order. A get records the requested length, then either copies the
 * scripted reply or fills the buffer with 0xEE and fails.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/hid_transport.h"
#include "device/report_header.h"

namespace gm::test {

// A device whose answers a test chooses: one node with both vendor collections, every
// sent report kept, every received report taken from getReply (or failed, scribbling
// over the buffer first, when getFails is set).
class ScriptedTransport final : public HidTransport {
public:
    // Owned jointly by the transport and every channel it opens, so the state outlives whichever
    // is destroyed first.
    struct State {
        std::mutex mutex;
        std::vector<std::vector<std::uint8_t>> sent;
        // The length passed to each getFeatureReport call, in call order, so a test can check how
        // many bytes were asked for.
        std::vector<std::size_t> getLengths;
        std::array<std::uint8_t, kReportBufferSize> getReply{};
        bool getFails = false;
    };

    explicit ScriptedTransport(std::uint16_t featureLength, std::uint16_t inputLength = 8)
        : m_featureLength(featureLength), m_inputLength(inputLength), m_state(std::make_shared<State>()) {}

    std::vector<Member> enumerate(DeviceIds) override {
        std::vector<Member> members;
        for (const std::uint16_t page : {kReadUsagePage, kWriteUsagePage}) {
            HidInterfaceInfo info;
            info.path = "/dev/hidraw7";
            info.vendorId = VENDOR_ID;
            info.productId = PRODUCT_ID;
            info.caps.usagePage = page;
            info.caps.usage = kVendorUsage;
            // Only the read-page member carries the input length and only the write-page member
            // the feature length; the other length is zero on each.
            info.caps.inputReportByteLength = page == kReadUsagePage ? m_inputLength : 0;
            info.caps.featureReportByteLength = page == kWriteUsagePage ? m_featureLength : 0;
            members.emplace_back(info);
        }
        return members;
    }

    // Path and access are ignored; each call makes a new channel bound to the same State, so
    // reopening keeps earlier records.
    std::shared_ptr<HidChannel> open(const std::string&, HidAccess) override {
        return std::make_shared<Channel>(m_state);
    }

    State& state() { return *m_state; }

private:
    class Channel final : public HidChannel {
    public:
        explicit Channel(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        bool sendFeatureReport(const std::uint8_t* data, std::size_t length) override {
            std::lock_guard lock(m_state->mutex);
            m_state->sent.emplace_back(data, data + length);
            return true;
        }
        bool getFeatureReport(std::uint8_t* data, std::size_t length) override {
            std::lock_guard lock(m_state->mutex);
            m_state->getLengths.push_back(length);
            if (m_state->getFails) {
                std::fill_n(data, length, 0xEE);
                return false;
            }
            // Copies the first length bytes of getReply, so callers are expected to ask for at
            // most kReportBufferSize bytes.
            std::copy_n(m_state->getReply.begin(), length, data);
            return true;
        }
        // Input reads always fail with -1 and interruptRead does nothing, so this device never
        // yields input traffic.
        int readInputReport(std::uint8_t*, std::size_t, int) override { return -1; }
        void interruptRead() override {}

    private:
        std::shared_ptr<State> m_state;
    };

    std::uint16_t m_featureLength;
    std::uint16_t m_inputLength;
    std::shared_ptr<State> m_state;
};

}  // namespace gm::test
