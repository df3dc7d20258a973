#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_mouse.h>
#include <gtest/gtest.h>

#include "platform/input/Keys.h"

using namespace tv;

namespace {

// The backend passes SDL's codes through unchanged, so ours must be SDL's.
TEST(Keys, CodesAreSdlsOwn) {
    static_assert(Key::W == SDLK_w && Key::A == SDLK_a && Key::S == SDLK_s && Key::D == SDLK_d);
    static_assert(Key::H == SDLK_h && Key::E == SDLK_e && Key::Z == SDLK_z && Key::Num0 == SDLK_0);
    static_assert(Key::Up == SDLK_UP && Key::Down == SDLK_DOWN && Key::Left == SDLK_LEFT && Key::Right == SDLK_RIGHT);
    static_assert(Key::Space == SDLK_SPACE && Key::Escape == SDLK_ESCAPE && Key::Return == SDLK_RETURN);
    static_assert(Key::F1 == SDLK_F1 && Key::F11 == SDLK_F11 && Key::F12 == SDLK_F12);
    static_assert(Key::LeftShift == SDLK_LSHIFT && Key::LeftAlt == SDLK_LALT && Key::RightCtrl == SDLK_RCTRL);
    static_assert(MouseButton::Left == SDL_BUTTON_LEFT && MouseButton::Right == SDL_BUTTON_RIGHT);
    static_assert(GamepadAxis::LeftX == SDL_CONTROLLER_AXIS_LEFTX && GamepadAxis::LeftY == SDL_CONTROLLER_AXIS_LEFTY);
    static_assert(GamepadAxis::TriggerLeft == SDL_CONTROLLER_AXIS_TRIGGERLEFT &&
                  GamepadAxis::TriggerRight == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    static_assert(GamepadButton::A == SDL_CONTROLLER_BUTTON_A && GamepadButton::Start == SDL_CONTROLLER_BUTTON_START &&
                  GamepadButton::DPadRight == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    SUCCEED();
}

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
        EXPECT_EQ(keyFromName(keyName(c.key)), c.key) << c.name;
    }
    EXPECT_EQ(keyFromName(""), Key::None);
    EXPECT_EQ(keyFromName("Wheel"), Key::None);
    EXPECT_EQ(keyFromName("!"), Key::None);
    EXPECT_EQ(keyName(Key::H), "H");

    EXPECT_EQ(gamepadButtonFromName("a"), GamepadButton::A);
    EXPECT_EQ(gamepadButtonFromName("DPadUp"), GamepadButton::DPadUp);
    EXPECT_EQ(gamepadButtonFromName("RightShoulder"), GamepadButton::RightShoulder);
    EXPECT_EQ(gamepadButtonFromName("Trigger"), -1);
}

}  // namespace
