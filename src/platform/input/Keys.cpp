/*
 * Turns key names into key codes and back, and gamepad button names into button codes. Single
 * letters and digits are worked out from the character itself; other names are found by scanning
 * constant tables from the top, ignoring case. Unknown input yields Key::None, an empty view or
 * -1, and nothing here changes at run time.
 */
#include "platform/input/Keys.h"

#include <array>
#include <cctype>

namespace tv {

namespace {

struct NamedKey {
    std::string_view name;
    int key;
};

// Row order matters to keyName, which returns the first match: Return and Enter share a code, so
// that code reads back as "Return".
constexpr NamedKey kNamedKeys[] = {
    {"Return", Key::Return},       {"Enter", Key::Return},        {"Escape", Key::Escape},
    {"Backspace", Key::Backspace}, {"Tab", Key::Tab},             {"Space", Key::Space},
    {"Comma", Key::Comma},         {"Period", Key::Period},       {"Minus", Key::Minus},
    {"Equals", Key::Equals},       {"Up", Key::Up},               {"Down", Key::Down},
    {"Left", Key::Left},           {"Right", Key::Right},         {"LeftCtrl", Key::LeftCtrl},
    {"LeftShift", Key::LeftShift}, {"LeftAlt", Key::LeftAlt},     {"RightCtrl", Key::RightCtrl},
    {"RightShift", Key::RightShift}, {"RightAlt", Key::RightAlt}, {"F1", Key::F1},
    {"F2", Key::F2},               {"F3", Key::F3},               {"F4", Key::F4},
    {"F5", Key::F5},               {"F6", Key::F6},               {"F7", Key::F7},
    {"F8", Key::F8},               {"F9", Key::F9},               {"F10", Key::F10},
    {"F11", Key::F11},             {"F12", Key::F12},
};

// The position in the array is the button code, so "Start" at index 6 matches
// GamepadButton::Start. The assert below checks the count, not the order.
constexpr std::string_view kGamepadButtons[] = {"A",         "B",          "X",            "Y",
                                                "Back",      "Guide",      "Start",        "LeftStick",
                                                "RightStick", "LeftShoulder", "RightShoulder", "DPadUp",
                                                "DPadDown",  "DPadLeft",   "DPadRight"};
static_assert(std::size(kGamepadButtons) == GamepadButton::Count);

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // std::tolower needs a value in the unsigned char range, hence the casts; other negative
    // values would be undefined behaviour.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Single letters and digits are their own names; the keycode is the lower-case character.
constexpr std::array<char, 36> kSingles = [] {
    std::array<char, 36> a{};
    for (int i = 0; i < 26; ++i) a[size_t(i)] = char('A' + i);
    for (int i = 0; i < 10; ++i) a[size_t(26 + i)] = char('0' + i);
    return a;
}();

}  // namespace

int keyFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = char(std::tolower(static_cast<unsigned char>(name[0])));
        // A "," falls through here and ends as None, since the table spells it "Comma".
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
    }
    for (const NamedKey& k : kNamedKeys)
        if (equalsNoCase(k.name, name)) return k.key;
    return Key::None;
}

std::string_view keyName(int key) {
    // The view points into a constant array, so it outlives the call: 'c' gives index 2 and "C",
    // '7' gives index 33 and "7".
    if (key >= 'a' && key <= 'z') return std::string_view(&kSingles[size_t(key - 'a')], 1);
    if (key >= '0' && key <= '9') return std::string_view(&kSingles[size_t(26 + key - '0')], 1);
    for (const NamedKey& k : kNamedKeys)
        if (k.key == key) return k.name;
    return {};
}

int gamepadButtonFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kGamepadButtons); ++i)
        if (equalsNoCase(kGamepadButtons[i], name)) return int(i);
    return -1;
}

}  // namespace tv
