#include "game/StorageKeys.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {

namespace {

// A read or write of the wrong kind is a coding slip; say so once per call and touch nothing.
bool typeFits(StoreKey k, bool wantFloat, const char* op) {
    const StoreKeyInfo& info = storeKeyInfo(k);
    const bool isFloat = info.type == StoreType::Float;
    if (isFloat == wantFloat) return true;
    logError(std::string("store: ") + op + " on \"" + std::string(info.text) + "\", which holds " +
             (isFloat ? "a float" : "an integer"));
    return false;
}

}  // namespace

std::string storeKeyText(StoreKey k, int index) {
    const StoreKeyInfo& info = storeKeyInfo(k);
    if (info.form == KeyForm::Plain) return std::string(info.text);
    // A negative index has no key: answering with index 0's would let a bad index read or overwrite
    // another tractor's or level's value.
    if (index < 0) return {};
    std::string number = std::to_string(index);
    return info.form == KeyForm::Prefixed ? std::string(info.text) + number : number + std::string(info.text);
}

namespace {

// The key for a read or write, or empty (with one log line) when the index cannot make one.
std::string keyFor(StoreKey k, int index, const char* op) {
    std::string key = storeKeyText(k, index);
    if (key.empty())
        logError(std::string("store: ") + op + " of \"" + std::string(storeKeyInfo(k).text) +
                 "\" refused, it needs an index >= 0, got " + std::to_string(index));
    return key;
}

}  // namespace

KeyValueStore* GameStore::of(const Engine& engine) { return engine.service<KeyValueStore>(); }

int GameStore::getInt(StoreKey k, int index) const {
    if (!typeFits(k, false, "integer read")) return int(storeKeyInfo(k).missing);
    const std::string key = keyFor(k, index, "integer read");
    return key.empty() ? int(storeKeyInfo(k).missing) : kv_.getInt(key);
}

void GameStore::setInt(StoreKey k, int value, int index) {
    if (!typeFits(k, false, "integer write")) return;
    const std::string key = keyFor(k, index, "integer write");
    if (!key.empty()) kv_.setInt(key, value);
}

float GameStore::getFloat(StoreKey k, int index) const {
    if (!typeFits(k, true, "float read")) return storeKeyInfo(k).missing;
    const std::string key = keyFor(k, index, "float read");
    if (key.empty()) return storeKeyInfo(k).missing;
    // Only our own keys read as anything but 0 when missing (full volume before any choice).
    if (storeKeyInfo(k).missing != 0 && !kv_.hasKey(key)) return storeKeyInfo(k).missing;
    return kv_.getFloat(key);
}

void GameStore::setFloat(StoreKey k, float value, int index) {
    if (!typeFits(k, true, "float write")) return;
    const std::string key = keyFor(k, index, "float write");
    if (!key.empty()) kv_.setFloat(key, value);
}

bool GameStore::isOn(StoreKey k, int index) const { return getInt(k, index) == kFlagOn; }

void GameStore::setOn(StoreKey k, bool on, int index) { setInt(k, on ? kFlagOn : kFlagOff, index); }

void GameStore::deleteAll() { kv_.deleteAll(); }

}  // namespace tv
