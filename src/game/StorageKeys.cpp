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
    if (index < 0) {
        logError("store: \"" + std::string(info.text) + "\" needs an index >= 0, got " + std::to_string(index));
        index = 0;
    }
    std::string number = std::to_string(index);
    return info.form == KeyForm::Prefixed ? std::string(info.text) + number : number + std::string(info.text);
}

KeyValueStore* GameStore::of(const Engine& engine) { return engine.service<KeyValueStore>(); }

int GameStore::getInt(StoreKey k, int index) const {
    if (!typeFits(k, false, "integer read")) return int(storeKeyInfo(k).missing);
    return kv_.getInt(storeKeyText(k, index));
}

void GameStore::setInt(StoreKey k, int value, int index) {
    if (typeFits(k, false, "integer write")) kv_.setInt(storeKeyText(k, index), value);
}

float GameStore::getFloat(StoreKey k, int index) const {
    if (!typeFits(k, true, "float read")) return storeKeyInfo(k).missing;
    return kv_.getFloat(storeKeyText(k, index));
}

void GameStore::setFloat(StoreKey k, float value, int index) {
    if (typeFits(k, true, "float write")) kv_.setFloat(storeKeyText(k, index), value);
}

bool GameStore::isOn(StoreKey k, int index) const { return getInt(k, index) == kFlagOn; }

void GameStore::setOn(StoreKey k, bool on, int index) { setInt(k, on ? kFlagOn : kFlagOff, index); }

void GameStore::deleteAll() { kv_.deleteAll(); }

}  // namespace tv
