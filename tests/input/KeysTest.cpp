/*
 * Checks that key and gamepad button names turn into codes whatever their letter case, and that
 * unknown names give a fixed "none" value.
 */
#include <gtest/gtest.h>

#include "platform/input/Keys.h"

using namespace tv;

namespace {

TEST(Keys, NamesRoundTripCaseInsensitively) {
    struct Case {
        const char* name;
        int key;
    };
    const Case cases[] = {{"W", Key::W},         {"w", Key::W},         {"7", Key::Num7},   {"Space", Key::Space},
                          {"space", Key::Space}, {"Up", Key::Up},       {"LEFT", Key::Left}, {"F11", Key::F11},
                          {"Escape", Key::Escape}, {"Enter", Key::Return}, {"LeftShift", Key::LeftShift}};
    for (const Case& c : cases) {
        EXPECT_EQ(keyFromName(c.name), c.key) << c.name;
        // The name that comes back may differ from the one in the table, as with "w" or "Enter",
        // but it must lead to the same key.
        EXPECT_EQ(keyFromName(keyName(c.key)), c.key) << c.name;
    }
    EXPECT_EQ(keyFromName(""), Key::None);
    EXPECT_EQ(keyFromName("Wheel"), Key::None);
    EXPECT_EQ(keyFromName("!"), Key::None);
    EXPECT_EQ(keyName(Key::H), "H");

    EXPECT_EQ(gamepadButtonFromName("a"), GamepadButton::A);
    EXPECT_EQ(gamepadButtonFromName("DPadUp"), GamepadButton::DPadUp);
    EXPECT_EQ(gamepadButtonFromName("RightShoulder"), GamepadButton::RightShoulder);
    // Unknown buttons give -1, unlike keys, which give Key::None.
    EXPECT_EQ(gamepadButtonFromName("Trigger"), -1);
}

}  // namespace
