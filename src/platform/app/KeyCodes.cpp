// The window passes SDL's key, button and axis codes through unchanged, so the engine's own codes
// must be SDL's; a mismatch fails the build here rather than mis-mapping keys at run time.
#include <SDL.h>

#include "platform/input/Keys.h"

namespace tv {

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

}  // namespace tv
