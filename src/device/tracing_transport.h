#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "device/hid_transport.h"

namespace gm {

// Passes everything to another transport and reports each feature report as one line:
// "SET " or "GET " and the bytes as two-digit lowercase hex separated by single spaces.
// A received report is shown as it came back; a failed one is not shown.
class TracingTransport final : public HidTransport {
public:
    using LineSink = std::function<void(const std::string& line)>;

    TracingTransport(HidTransport& inner, LineSink sink);

    std::vector<Member> enumerate(DeviceIds wanted) override;
    std::shared_ptr<HidChannel> open(const std::string& path, HidAccess access) override;
    bool lastOpenRefused() const override { return m_inner.lastOpenRefused(); }

    static std::string formatLine(const char* direction, const std::uint8_t* data, std::size_t length);

private:
    class Channel;

    HidTransport& m_inner;
    std::shared_ptr<LineSink> m_sink;
};

}  // namespace gm
