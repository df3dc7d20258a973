#pragma once
// The persistent key-value store: everything that outlives a scene (coins, unlocks, settings).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace tv {

// Maps text keys to a 32-bit integer or a 32-bit float.
//
// Semantics, identical for the on-disk store and the in-memory twin:
// - A key holds at most one value, of one type. Writing an integer to a key replaces any float
//   under it and vice versa.
// - A read of a missing key gives 0 / 0.0f, and so does a read of the other type: getFloat on a
//   key that holds an integer gives 0.0f, getInt on a float key gives 0. No conversion happens.
// - hasKey is true whatever the type of the value.
//
// Reads come from an in-memory copy loaded at open; each write goes through to SQLite before it
// returns (WAL, synchronous=FULL), so a write that returned survives a crash or a kill.
// Not thread-safe: use one store from one thread.
class KeyValueStore : public EngineService {
public:
    // Opens (creating when missing) the store file in `dir`, creating `dir` as well. Several
    // copies of the game may open the same folder at once: creating the store and checking it is
    // ours is one transaction, and a busy store is waited for.
    //
    // A file that is not a valid store is renamed aside with a timestamp suffix, one warning is
    // logged naming where it went, and a fresh store starts with every key that could still be
    // read from the damaged one. A store written by a newer version (a newer schema, a kind of
    // value or an integer this version cannot hold) is never moved: what can be read is read and
    // the store runs without saving, so the newer file stays as it was. A store that cannot be
    // written (read-only file, or no room to write beside it: a full disk) runs without saving as
    // well, with what its file holds. Returns null and sets *error (when given) only when no store
    // can be opened at all (folder missing or not a folder, disk failure).
    static std::unique_ptr<KeyValueStore> open(const std::string& dir, std::string* error = nullptr);

    // A store that never touches disk (tests, headless runs); it starts empty.
    static std::unique_ptr<KeyValueStore> openInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    bool hasKey(std::string_view key) const;

    // Writes return false when the value could not be stored durably (one error is logged, the
    // first time); the value is still visible to reads for the rest of the session, and from then
    // on savingFailed() says so.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool deleteKey(std::string_view key);
    bool deleteAll();

    // Every key the store really holds (durably, not what failed writes left for this session)
    // with its value as text, sorted by key. Floats always show a decimal point or an exponent
    // ("430.0", "1e-07", "nan") so they never read like an integer.
    std::vector<std::pair<std::string, std::string>> dump() const;
    // The value the store really holds under `key`, as a number; false when it holds none.
    bool storedNumber(std::string_view key, double& out) const;

    // True once progress can no longer be kept: a write failed (full disk, file-size limit,
    // read-only file), or the store was opened without saving. savingProblem() says why.
    bool savingFailed() const { return !problem_.empty(); }
    const std::string& savingProblem() const { return problem_; }

    // The store file's path; empty for the in-memory twin.
    std::string path() const;

    // The name of the store file inside the data folder.
    static constexpr const char* kFileName = "store.sqlite";

    // One value as the store keeps it.
    struct Value {
        bool isFloat = false;
        std::int32_t i = 0;
        float f = 0.0f;
    };

private:
    struct Db;  // the SQLite side, null for the in-memory twin

    using Map = std::map<std::string, Value, std::less<>>;

    KeyValueStore();
    bool write(std::string_view key, const Value& v);
    void failSaving(std::string why);

    Map values_;  // what this session reads
    Map stored_;  // what the file holds
    std::unique_ptr<Db> db_;
    std::string problem_;
};

}  // namespace tv
