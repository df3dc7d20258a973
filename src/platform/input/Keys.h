#pragma once
// Key, mouse-button and gamepad codes as the window backend reports them. The values are SDL's
// (keycodes, SDL_BUTTON_*, SDL_GameController axes and buttons) so the backend passes them through
// unchanged, but nothing here includes SDL.
#include <string_view>

namespace tv {

namespace Key {
inline constexpr int kScancodeBit = 1 << 30;
constexpr int fromScancode(int scancode) { return scancode | kScancodeBit; }

inline constexpr int None = 0;
inline constexpr int Return = '\r';
inline constexpr int Escape = '\x1B';
inline constexpr int Backspace = '\b';
inline constexpr int Tab = '\t';
inline constexpr int Space = ' ';
inline constexpr int Comma = ',';
inline constexpr int Period = '.';
inline constexpr int Minus = '-';
inline constexpr int Equals = '=';
inline constexpr int Num0 = '0', Num1 = '1', Num2 = '2', Num3 = '3', Num4 = '4';
inline constexpr int Num5 = '5', Num6 = '6', Num7 = '7', Num8 = '8', Num9 = '9';
inline constexpr int A = 'a', B = 'b', C = 'c', D = 'd', E = 'e', F = 'f', G = 'g', H = 'h', I = 'i';
inline constexpr int J = 'j', K = 'k', L = 'l', M = 'm', N = 'n', O = 'o', P = 'p', Q = 'q', R = 'r';
inline constexpr int S = 's', T = 't', U = 'u', V = 'v', W = 'w', X = 'x', Y = 'y', Z = 'z';
inline constexpr int F1 = fromScancode(58), F2 = fromScancode(59), F3 = fromScancode(60), F4 = fromScancode(61);
inline constexpr int F5 = fromScancode(62), F6 = fromScancode(63), F7 = fromScancode(64), F8 = fromScancode(65);
inline constexpr int F9 = fromScancode(66), F10 = fromScancode(67), F11 = fromScancode(68), F12 = fromScancode(69);
inline constexpr int Right = fromScancode(79);
inline constexpr int Left = fromScancode(80);
inline constexpr int Down = fromScancode(81);
inline constexpr int Up = fromScancode(82);
inline constexpr int LeftCtrl = fromScancode(224);
inline constexpr int LeftShift = fromScancode(225);
inline constexpr int LeftAlt = fromScancode(226);
inline constexpr int RightCtrl = fromScancode(228);
inline constexpr int RightShift = fromScancode(229);
inline constexpr int RightAlt = fromScancode(230);
}  // namespace Key

namespace MouseButton {
inline constexpr int Left = 1;
inline constexpr int Middle = 2;
inline constexpr int Right = 3;
}  // namespace MouseButton

namespace GamepadAxis {
inline constexpr int LeftX = 0, LeftY = 1, RightX = 2, RightY = 3, TriggerLeft = 4, TriggerRight = 5;
inline constexpr int Count = 6;
}  // namespace GamepadAxis

namespace GamepadButton {
inline constexpr int A = 0, B = 1, X = 2, Y = 3, Back = 4, Guide = 5, Start = 6, LeftStick = 7, RightStick = 8;
inline constexpr int LeftShoulder = 9, RightShoulder = 10, DPadUp = 11, DPadDown = 12, DPadLeft = 13, DPadRight = 14;
inline constexpr int Count = 15;
}  // namespace GamepadButton

// Names as scenes and scripts write them: "W", "Space", "Up", "F11", "LeftShift" (case-insensitive).
// Key::None when unknown.
int keyFromName(std::string_view name);
// The name keyFromName accepts for a key, or "" when it has none.
std::string_view keyName(int key);
// "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "DPadUp"...; -1 when unknown.
int gamepadButtonFromName(std::string_view name);

}  // namespace tv
