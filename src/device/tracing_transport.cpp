/*
 * Wraps every channel opened through another transport so that each successful feature-report
 * exchange reaches a shared sink as one text line. Enumeration, input reads, interrupts and
 * lastOpenRefused go straight through. Each channel holds a shared pointer to the sink, so the
 * sink lives as long as any channel does. The inner transport is held only by reference.
 */
#include "device/tracing_transport.h"

#include <array>

#include "platform/text.h"

namespace gm {

class TracingTransport::Channel final : public HidChannel {
public:
    Channel(std::shared_ptr<HidChannel> inner, std::shared_ptr<LineSink> sink)
        : m_inner(std::move(inner)), m_sink(std::move(sink)) {}

    bool sendFeatureReport(const std::uint8_t* data, std::size_t length) override {
        // A line is written only after the inner channel reports the send as successful.
        const bool ok = m_inner->sendFeatureReport(data, length);
        if (ok) {
            (*m_sink)(formatLine("SET", data, length));
        }
        return ok;
    }
    bool getFeatureReport(std::uint8_t* data, std::size_t length) override {
        // The line is formatted after the read, so it shows the buffer as it came back over the
        // whole requested length.
        const bool ok = m_inner->getFeatureReport(data, length);
        if (ok) {
            (*m_sink)(formatLine("GET", data, length));
        }
        return ok;
    }
    int readInputReport(std::uint8_t* data, std::size_t length, int timeoutMs) override {
        return m_inner->readInputReport(data, length, timeoutMs);
    }
    void interruptRead() override { m_inner->interruptRead(); }

private:
    std::shared_ptr<HidChannel> m_inner;
    std::shared_ptr<LineSink> m_sink;
};

TracingTransport::TracingTransport(HidTransport& inner, LineSink sink)
    : m_inner(inner), m_sink(std::make_shared<LineSink>(std::move(sink))) {}

std::vector<HidTransport::Member> TracingTransport::enumerate(DeviceIds wanted) {
    return m_inner.enumerate(wanted);
}

std::shared_ptr<HidChannel> TracingTransport::open(const std::string& path, HidAccess access) {
    std::shared_ptr<HidChannel> channel = m_inner.open(path, access);
    // A failed open returns null without wrapping.
    if (!channel) {
        return nullptr;
    }
    return std::make_shared<Channel>(std::move(channel), m_sink);
}

std::string TracingTransport::formatLine(const char* direction, const std::uint8_t* data,
                                         std::size_t length) {
    std::string line(direction);
    // With zero length the line is just the direction, "SET" or "GET", with no trailing space.
    if (length > 0) {
        line += ' ';
        line += hexBytes(data, length);
    }
    return line;
}

}  // namespace gm
