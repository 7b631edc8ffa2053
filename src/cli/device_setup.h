#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_options.h"
#include "device/device_link.h"
#include "device/device_notice_source.h"
#include "device/emulated_mouse.h"
#include "device/hid_transport.h"
#include "platform/pacer.h"

namespace gm::cli {

// How gmousectl reaches a mouse: the emulated one (--emulate with the --emu-* options)
// or the real one through hidapi (--device VID:PID), with --trace writing one line per
// feature report, and the DeviceLink on top.
class DeviceSetup {
public:
    // Nothing, with the reason in error, when an option's file cannot be used (the
    // memory image to preload, the trace file).
    static std::unique_ptr<DeviceSetup> create(const CliOptions& options, std::string& error);
    ~DeviceSetup();
    DeviceSetup(const DeviceSetup&) = delete;
    DeviceSetup& operator=(const DeviceSetup&) = delete;

    HidTransport& transport();
    DeviceLink& link() { return *m_link; }
    Pacer& pacer() { return m_pacer; }
    // The emulated mouse, or nullptr with a real one.
    EmulatedMouse* emulator() { return m_emulator.get(); }
    // Hot-plug notices: the emulated mouse's own, or a udev monitor for a real one.
    DeviceNoticeSource& notices();

    // DiscoverDevice with the link; true when a mouse was seen.
    bool discover();
    // Writes --emu-memory-out when it was given. False, with the reason, when that failed.
    bool finish(std::string& error);

private:
    DeviceSetup() = default;
    struct TraceFile;

    Pacer m_pacer;
    std::unique_ptr<EmulatedMouse> m_emulator;
    std::unique_ptr<HidTransport> m_hid;
    std::unique_ptr<DeviceNoticeSource> m_monitor;
    std::unique_ptr<TraceFile> m_traceFile;
    std::unique_ptr<HidTransport> m_tracing;
    std::unique_ptr<DeviceLink> m_link;
    std::optional<std::filesystem::path> m_memoryOut;
};

// Shows the plug-in message for the product and language of the configuration file
// of options.folders and returns kExitNoMouse.
int reportMissingMouse(const CliOptions& options);

}  // namespace gm::cli
