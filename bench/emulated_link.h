#pragma once

#include <benchmark/benchmark.h>

#include "device/device_link.h"
#include "device/emulated_mouse.h"
#include "platform/pacer.h"

namespace gm::bench {

// The emulated mouse (keeping no log of its exchanges) behind a link with the real pacer,
// already discovered.
struct EmulatedLink {
    static EmulatedMouseOptions unrecorded() {
        EmulatedMouseOptions options;
        options.recordExchanges = false;
        return options;
    }

    EmulatedMouse mouse{unrecorded()};
    Pacer pacer;
    DeviceLink link{mouse, pacer};

    // False, with the benchmark skipped, when the mouse is not found.
    bool discover(benchmark::State& state) {
        if (!link.DiscoverDevice()) {
            state.SkipWithError("the emulated mouse was not found");
            return false;
        }
        return true;
    }
};

}  // namespace gm::bench
