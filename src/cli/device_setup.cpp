#include "cli/device_setup.h"

#include <fstream>
#include <mutex>

#include "app/plug_in_message.h"
#include "config/config_file.h"
#include "device/tracing_transport.h"
#include "platform/hid/hidapi_transport.h"
#include "platform/hid/hidraw_monitor.h"
#include "platform/message_sink.h"
#include "platform/text_catalog.h"

namespace gm::cli {

struct DeviceSetup::TraceFile {
    std::mutex mutex;
    std::ofstream out;
};

std::unique_ptr<DeviceSetup> DeviceSetup::create(const CliOptions& options, std::string& error) {
    std::unique_ptr<DeviceSetup> setup(new DeviceSetup());
    DeviceIds ids;
    if (options.vendorId && options.productId) {
        ids.vendorId = *options.vendorId;
        ids.productId = *options.productId;
    }

    if (options.emulate) {
        EmulatedMouseOptions emu;
        emu.ids = ids;
        emu.recordExchanges = false;
        if (options.emuStatus6) emu.status6 = *options.emuStatus6;
        if (options.emuStatus7) emu.status7 = *options.emuStatus7;
        if (options.emuFeatureLength) emu.featureLength = static_cast<std::size_t>(*options.emuFeatureLength);
        if (options.emuUnplugAfter) emu.unplugAfterReports = *options.emuUnplugAfter;
        emu.startUnplugged = options.emuPlugInAfterMs.has_value();
        setup->m_emulator = std::make_unique<EmulatedMouse>(emu);
        if (options.emuMemoryIn && !setup->m_emulator->loadMemoryFile(*options.emuMemoryIn, error)) {
            return nullptr;
        }
        setup->m_memoryOut = options.emuMemoryOut;
    } else {
        // The monitor comes first, so that no arrival between it and the search is missed.
        setup->m_monitor = std::make_unique<HidrawMonitor>();
        setup->m_hid = std::make_unique<HidapiTransport>();
    }

    HidTransport* transport = setup->m_emulator ? static_cast<HidTransport*>(setup->m_emulator.get())
                                                : setup->m_hid.get();
    if (options.trace) {
        setup->m_traceFile = std::make_unique<TraceFile>();
        setup->m_traceFile->out.open(*options.trace, std::ios::out | std::ios::app | std::ios::binary);
        if (!setup->m_traceFile->out) {
            error = say("{}: cannot be opened for the trace", *options.trace);
            return nullptr;
        }
        TraceFile* file = setup->m_traceFile.get();
        setup->m_tracing = std::make_unique<TracingTransport>(*transport, [file](const std::string& line) {
            std::lock_guard lock(file->mutex);
            file->out << line << '\n';
            file->out.flush();
        });
        transport = setup->m_tracing.get();
    }
    setup->m_link = std::make_unique<DeviceLink>(*transport, setup->m_pacer, ids);
    return setup;
}

DeviceSetup::~DeviceSetup() = default;

HidTransport& DeviceSetup::transport() {
    if (m_tracing) {
        return *m_tracing;
    }
    if (m_emulator) {
        return *m_emulator;
    }
    return *m_hid;
}

DeviceNoticeSource& DeviceSetup::notices() {
    if (m_emulator) {
        return *m_emulator;
    }
    return *m_monitor;
}

bool DeviceSetup::discover() {
    return m_link->DiscoverDevice();
}

bool DeviceSetup::finish(std::string& error) {
    if (!m_emulator || !m_memoryOut) {
        return true;
    }
    return m_emulator->saveMemoryFile(*m_memoryOut, error);
}

int reportMissingMouse(const CliOptions& options) {
    showMessage(plugInMessageFor(configFileIn(options.folders.configFolder())));
    return kExitNoMouse;
}

}  // namespace gm::cli
