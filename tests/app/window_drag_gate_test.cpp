#include "app/window_drag_gate.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

TEST(WindowDragGateTest, TapsNeverMoveTheWindow) {
    WindowDragGate gate(4);
    // A touchpad tap: press and release in one place, or with a jitter under the threshold.
    gate.arm(500, 300);
    EXPECT_FALSE(gate.move(502, 301, true));
    EXPECT_FALSE(gate.move(497, 303, true));
    gate.release();
    EXPECT_FALSE(gate.armed());
    // Later moves, even far ones, start nothing without a new press.
    EXPECT_FALSE(gate.move(900, 700, true));
    EXPECT_FALSE(gate.moving());
}

TEST(WindowDragGateTest, MoveStartsOnceBeyondTheThresholdWithTheButtonHeld) {
    struct Case {
        int x;
        int y;
        bool held;
        bool starts;
    };
    const Case cases[] = {
        {504, 300, true, true},    // exactly the threshold to the right
        {500, 296, true, true},    // up
        {503, 303, true, false},   // diagonal, each under the threshold
        {520, 300, false, false},  // far, but the button is up: nothing, and disarmed
    };
    for (const Case& c : cases) {
        WindowDragGate gate(4);
        gate.arm(500, 300);
        EXPECT_EQ(gate.move(c.x, c.y, c.held), c.starts) << c.x << "," << c.y;
        EXPECT_EQ(gate.moving(), c.starts);
        EXPECT_EQ(gate.armed(), c.held);
    }
    WindowDragGate gate(4);
    gate.arm(500, 300);
    ASSERT_TRUE(gate.move(510, 300, true));
    EXPECT_FALSE(gate.move(530, 310, true)) << "it starts once";
    EXPECT_TRUE(gate.moving());
    // A move reported without the button (the release went elsewhere) ends the move.
    EXPECT_FALSE(gate.move(540, 310, false));
    EXPECT_FALSE(gate.moving());
    EXPECT_FALSE(gate.armed());
}

}  // namespace
}  // namespace gm
