#pragma once
// Every key of the persistent store: its text, its type and what a read of a missing key gives.
// Behaviours name keys by StoreKey and go through GameStore; no key text is written anywhere else.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

class Engine;
class KeyValueStore;

enum class StoreKey : uint8_t {
    FirstRun,
    Coins,
    Level,
    LevelID,
    Minutes,
    Seconds,
    NightMode,
    TruckID,
    Truck,
    TruckColor,
    Engine,
    Speed,
    Fuel,
    HornID,
    ControlType,
    Controll,
    AmbientSound,
    AmplifyColor,
    Bloom,
    Fog,
    ShowFPS,
    Sea,
    Quality,
    Resolution,
    ViewDistance,
    // Our own keys beyond the settings screen's: volumes, and progress shown on the level list.
    SoundVolume,
    MusicVolume,
    LevelDone,
    BestTime,
};

// Flag: an integer that reads as on only when it holds exactly kFlagOn.
enum class StoreType : uint8_t { Int, Float, Flag };

// Plain: the text is the key. Prefixed: text then the decimal index ("Level12").
// Suffixed: the decimal index then the text ("0HornID").
enum class KeyForm : uint8_t { Plain, Prefixed, Suffixed };

struct StoreKeyInfo {
    StoreKey key;
    std::string_view text;
    StoreType type;
    KeyForm form;
    float missing;  // what a read of a key never written gives
};

// On is 3, not 1: a stray 1 from anywhere reads as off.
inline constexpr int kFlagOn = 3;
inline constexpr int kFlagOff = 0;

// clang-format off
inline constexpr std::array kStoreKeys{
    StoreKeyInfo{StoreKey::FirstRun,     "FirstRun",     StoreType::Int,   KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::Coins,        "Coins",        StoreType::Int,   KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::Level,        "Level",        StoreType::Flag,  KeyForm::Prefixed, 0},
    StoreKeyInfo{StoreKey::LevelID,      "LevelID",      StoreType::Int,   KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::Minutes,      "Minutes",      StoreType::Float, KeyForm::Prefixed, 0},
    StoreKeyInfo{StoreKey::Seconds,      "Seconds",      StoreType::Float, KeyForm::Prefixed, 0},
    StoreKeyInfo{StoreKey::NightMode,    "NightMode",    StoreType::Flag,  KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::TruckID,      "TruckID",      StoreType::Int,   KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::Truck,        "Truck",        StoreType::Flag,  KeyForm::Prefixed, 0},
    StoreKeyInfo{StoreKey::TruckColor,   "TruckColor",   StoreType::Int,   KeyForm::Prefixed, 0},
    StoreKeyInfo{StoreKey::Engine,       "Engine",       StoreType::Int,   KeyForm::Prefixed, 0},
    StoreKeyInfo{StoreKey::Speed,        "Speed",        StoreType::Int,   KeyForm::Prefixed, 0},
    StoreKeyInfo{StoreKey::Fuel,         "Fuel",         StoreType::Int,   KeyForm::Prefixed, 0},
    StoreKeyInfo{StoreKey::HornID,       "HornID",       StoreType::Int,   KeyForm::Suffixed, 0},
    StoreKeyInfo{StoreKey::ControlType,  "ControlType",  StoreType::Int,   KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::Controll,     "Controll",     StoreType::Int,   KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::AmbientSound, "AmbientSound", StoreType::Flag,  KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::AmplifyColor, "AmplifyColor", StoreType::Flag,  KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::Bloom,        "Bloom",        StoreType::Flag,  KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::Fog,          "Fog",          StoreType::Flag,  KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::ShowFPS,      "ShowFPS",      StoreType::Flag,  KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::Sea,          "Sea",          StoreType::Flag,  KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::Quality,      "Quality",      StoreType::Int,   KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::Resolution,   "Resolution",   StoreType::Int,   KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::ViewDistance, "ViewDistance", StoreType::Float, KeyForm::Plain,    0},
    StoreKeyInfo{StoreKey::SoundVolume,  "SoundVolume",  StoreType::Float, KeyForm::Plain,    1},
    StoreKeyInfo{StoreKey::MusicVolume,  "MusicVolume",  StoreType::Float, KeyForm::Plain,    1},
    StoreKeyInfo{StoreKey::LevelDone,    "LevelDone",    StoreType::Flag,  KeyForm::Prefixed, 0},
    StoreKeyInfo{StoreKey::BestTime,     "BestTime",     StoreType::Float, KeyForm::Prefixed, 0},
};
// clang-format on

constexpr bool storeKeysInEnumOrder() {
    for (size_t i = 0; i < kStoreKeys.size(); ++i)
        if (size_t(kStoreKeys[i].key) != i) return false;
    return true;
}
static_assert(storeKeysInEnumOrder(), "kStoreKeys rows must follow the StoreKey order");

constexpr const StoreKeyInfo& storeKeyInfo(StoreKey k) { return kStoreKeys[size_t(k)]; }

// The key's text: the plain key, or the composite for `index` with no separator and no leading
// zeros ("Level12", "0HornID"). A composite key needs an index >= 0: for a negative one the text
// is empty, and GameStore refuses the read (missing value) or the write, with one log line.
// A plain key ignores the index.
std::string storeKeyText(StoreKey k, int index = -1);

// Typed reads and writes through the key table. Reads of a missing key give the table's value
// (0 / 0.0); flags read as on only when they hold exactly 3.
class GameStore {
public:
    explicit GameStore(KeyValueStore& kv) : kv_(kv) {}

    // The engine's store, or null when the run has none (one log line from the caller suffices).
    static KeyValueStore* of(const Engine& engine);

    int getInt(StoreKey k, int index = -1) const;
    void setInt(StoreKey k, int value, int index = -1);
    float getFloat(StoreKey k, int index = -1) const;
    void setFloat(StoreKey k, float value, int index = -1);
    bool isOn(StoreKey k, int index = -1) const;
    void setOn(StoreKey k, bool on, int index = -1);
    void deleteAll();

    KeyValueStore& raw() const { return kv_; }

private:
    KeyValueStore& kv_;
};

}  // namespace tv
