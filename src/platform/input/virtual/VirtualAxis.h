#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tv {

// A named axis of the on-screen input package, -1 ... 1. Sources (on-screen buttons, keys, the gamepad,
// scripts) hold it towards a value; the most recent hold wins, and with none left it returns to 0.
// Gameplay takes the pointer once at start and reads value() every frame.
class VirtualAxis {
public:
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
    VirtualAxis(const VirtualAxis&) = delete;
    VirtualAxis& operator=(const VirtualAxis&) = delete;

    const std::string& name() const { return name_; }
    float value() const { return value_; }

    // `source` identifies the holder (any stable address). Holding again with the same source changes
    // its target without making it the most recent. Speeds are units per second; 0 or less jumps.
    void hold(const void* source, float target, float responseSpeed, float returnSpeed);
    void release(const void* source);
    bool held() const { return count_ > 0; }
    bool heldBy(const void* source) const;

    // Scripts and tests: jump to `v` and stay there until set again; set(0) lets go.
    void set(float v);

    // Moves the value by one frame of `dt` game seconds.
    void update(float dt);

    static constexpr int kMaxHolds = 8;

private:
    struct Hold {
        const void* source;
        float target, response, ret;
        uint64_t order;
    };
    std::string name_;
    float value_ = 0;
    float returnSpeed_ = 0;
    std::array<Hold, kMaxHolds> holds_{};
    int count_ = 0;
    uint64_t nextOrder_ = 1;
    char scriptTag_ = 0;  // its address is the scripts' hold source
};

}  // namespace tv
