#include "macro/led_step_block.h"

namespace gm {

LedStepBlock LedStepBlock::forNewLedEvent() {
    LedStepBlock block;
    block.bytes[0] = 1;
    block.bytes[4] = 1;   // mode
    block.bytes[5] = 0;   // colour
    block.bytes[6] = 10;  // time, in units of 122 ms
    return block;
}

LedStepBlock LedStepBlock::forNewAuxEvent() {
    LedStepBlock block;
    block.bytes[0] = 1;
    return block;
}

}  // namespace gm
