// gmousectl status / read / write: the mouse's status report and its memory, after the
// same start-up as the window (SessionSetup).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "cli/json_writer.h"
#include "cli/session_setup.h"
#include "device/macro_layout.h"
#include "platform/progress_meter.h"
#include "platform/text.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

int failed(SessionSetup& run, const std::string& what) {
    const bool channel = run.device().link().hasWriteChannel();
    std::cerr << "gmousectl: "
              << (channel ? what : say("{}: the mouse has no feature-report collection", what)) << "\n";
    return run.finish(kExitFailure);
}

int statusCommand(CommandContext& ctx) {
    if (!ctx.args.empty()) {
        return usageError("status", say("{} takes no arguments", "status"));
    }
    const bool json = ctx.has("--json");
    int exitCode = kExitOk;
    const auto setup = SessionSetup::create(ctx.options, exitCode);
    if (!setup) {
        return exitCode;
    }
    SessionSetup& run = *setup;
    DeviceLink& link = run.device().link();
    const StatusReport status = link.ReadStatus();
    if (!status.received) {
        return failed(run, say("the status read failed"));
    }
    const std::uint8_t b6 = status.byte(6);
    const bool larger = (b6 & 0x02) != 0;
    if (json) {
        JsonWriter out;
        out.beginObject();
        out.beginArray("report");
        for (std::size_t k = 0; k < link.featureLength(); ++k) {
            out.element(static_cast<long long>(status.bytes[k]));
        }
        out.endArray();
        out.value("profile", ((b6 >> 2) & 3) + 1);
        out.value("macro_memory", larger ? "larger" : "smaller");
        out.value("macro_memory_end", static_cast<int>(macroMemoryEndOf(b6)));
        out.value("status_byte6", static_cast<int>(b6));
        out.value("status_byte7", static_cast<int>(status.byte(7)));
        out.endObject();
        std::cout << out.text();
        return run.finish(kExitOk);
    }
    std::cout << hexBytes(status.bytes.data(), link.featureLength()) << "\n"
              << "profile: " << ((b6 >> 2) & 3) + 1 << "\n"
              << "macro memory: " << (larger ? "larger (up to 0xFF8)" : "smaller (up to 0x7F8)")
              << "\n"
              << "status byte 7: " << static_cast<int>(status.byte(7)) << "\n";
    return run.finish(kExitOk);
}

std::optional<std::uint16_t> parseAddress(const std::string& text) {
    const auto n = parseNumber(text);
    if (!n || *n < 0 || *n > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*n);
}

int readCommand(CommandContext& ctx) {
    if (ctx.args.size() != 2) {
        return usageError("read", say("{} needs {}", "read", "ADDR LEN"));
    }
    const auto address = parseAddress(ctx.args[0]);
    if (!address) {
        return usageError("read", say("{} must be a number from 0 to 0xffff", "ADDR"));
    }
    const auto length = parseNumber(ctx.args[1]);
    const long long room = 0x10000 - static_cast<long long>(*address);
    if (!length || *length < 1 || *length > room) {
        return usageError("read", say("LEN must be a number from 1 to {} (the memory ends at 0xffff)", room));
    }
    int exitCode = kExitOk;
    const auto setup = SessionSetup::create(ctx.options, exitCode);
    if (!setup) {
        return exitCode;
    }
    SessionSetup& run = *setup;
    DeviceLink& link = run.device().link();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*length));
    // The protocol reads one byte per exchange: a whole memory takes minutes.
    ProgressMeter progress("reading the mouse's memory", bytes.size());
    for (std::size_t done = 0; done < bytes.size(); done += DeviceLink::kMaxBlockLength) {
        const std::size_t n = std::min(DeviceLink::kMaxBlockLength, bytes.size() - done);
        const auto at = static_cast<std::uint16_t>(*address + done);
        if (!link.ReadBlock(at, std::span(bytes).subspan(done, n))) {
            progress.finish();
            return failed(run, say("the read failed"));
        }
        progress.update(done + n);
    }
    progress.finish();
    constexpr std::size_t kPerLine = 16;
    for (std::size_t i = 0; i < bytes.size(); i += kPerLine) {
        char label[8];
        std::snprintf(label, sizeof label, "%04x:", static_cast<unsigned>(*address + i));
        std::cout << label << ' ' << hexBytes(bytes.data() + i, std::min(kPerLine, bytes.size() - i)) << "\n";
    }
    return run.finish(kExitOk);
}

int writeCommand(CommandContext& ctx) {
    if (ctx.args.size() < 2) {
        return usageError("write", say("write needs ADDR and at least one BYTE"));
    }
    const auto address = parseAddress(ctx.args[0]);
    if (!address) {
        return usageError("write", say("{} must be a number from 0 to 0xffff", "ADDR"));
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 1; i < ctx.args.size(); ++i) {
        const auto n = parseNumber(ctx.args[i]);
        if (!n || *n < 0 || *n > 255) {
            return usageError("write", say("BYTE must be a number from 0 to 255, not {}", ctx.args[i]));
        }
        bytes.push_back(static_cast<std::uint8_t>(*n));
    }
    if (bytes.size() > DeviceLink::kMaxBlockLength) {
        return usageError("write", say("one block holds at most 256 bytes"));
    }
    if (static_cast<long long>(*address) + static_cast<long long>(bytes.size()) > 0x10000) {
        return usageError("write", say("the block must end at or before 0xffff"));
    }
    int exitCode = kExitOk;
    const auto setup = SessionSetup::create(ctx.options, exitCode);
    if (!setup) {
        return exitCode;
    }
    SessionSetup& run = *setup;
    DeviceLink& link = run.device().link();
    if (!link.WriteBlock(*address, bytes)) {
        return failed(run, say("the write failed"));
    }
    return run.finish(kExitOk);
}

const CommandRegistrar statusRegistrar({"status", "", "print the mouse's status report (profile counted from 1)",
                                        statusCommand, {jsonOption()}});
const CommandRegistrar readRegistrar({"read", "ADDR LEN", "read LEN bytes of the mouse's memory, in hex",
                                      readCommand});
const CommandRegistrar writeRegistrar({"write", "ADDR BYTE...", "write the bytes at ADDR as one block",
                                       writeCommand});

}  // namespace

}  // namespace gm::cli
