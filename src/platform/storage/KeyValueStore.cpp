#include "platform/storage/KeyValueStore.h"

#include "platform/core/Log.h"
#include "platform/storage/BrowserSync.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace tv {
namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so another program's SQLite database is never mistaken for a store.
constexpr int kApplicationId = 0x54764b56;  // "TvKV"
constexpr int kSchemaVersion = 1;
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;

// Files SQLite keeps next to the database; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

enum class OpenStatus { Ok, Invalid, Failed };

struct OpenOutcome {
    OpenStatus status = OpenStatus::Ok;
    std::string reason;
};

OpenStatus classify(int rc) {
    const int primary = rc & 0xff;
    return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? OpenStatus::Invalid
                                                                     : OpenStatus::Failed;
}

OpenOutcome sqlError(sqlite3* db, int rc) {
    return {classify(rc), sqlite3_errmsg(db)};
}

OpenOutcome invalid(std::string reason) { return {OpenStatus::Invalid, std::move(reason)}; }

// Runs a one-value query (a pragma or a count); the value is read as an integer or as text.
int queryValue(sqlite3* db, const char* sql, long long* number, std::string* text) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            if (number) *number = sqlite3_column_int64(st, 0);
            if (text) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                *text = t ? reinterpret_cast<const char*>(t) : "";
            }
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool anyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    for (const char* s : kSidecars)
        if (fs::exists(base + s, ec)) return true;
    return false;
}

// Renames the store file and its sidecars to "<file>.corrupt-<time>[-n]", keeping the sidecar
// suffixes so the old set still opens together for anyone who wants to look at it.
bool moveAside(const std::string& path, std::string* aside, std::string* error) {
    const std::string stem = path + ".corrupt-" + timestamp();
    std::string target = stem;
    for (int n = 2; anyExists(target); ++n) target = stem + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        *error = "could not move '" + path + "' aside: " + ec.message();
        return false;
    }
    for (const char* s : kSidecars) {
        if (fs::exists(path + s, ec)) {
            fs::rename(path + s, target + s, ec);
            if (ec) {
                *error = "could not move '" + path + s + "' aside: " + ec.message();
                return false;
            }
        }
    }
    // Make the renames themselves survive a power cut, so the old file is findable afterwards.
    const std::string folder = fs::path(path).parent_path().string();
    if (int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    *aside = target;
    return true;
}

void formatFloat(float f, std::string& out) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    out.assign(buf, ec == std::errc() ? end : buf);
    if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
}

}  // namespace

struct KeyValueStore::Db {
    sqlite3* db = nullptr;
    std::string path;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* clear = nullptr;

    ~Db() { close(); }

    void close() {
        sqlite3_finalize(put);
        sqlite3_finalize(erase);
        sqlite3_finalize(clear);
        put = erase = clear = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    // Closes without folding the write-ahead log into the file: a file we reject keeps the bytes
    // it had.
    void closeUntouched() {
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        close();
    }

    // Steps a prepared write. The error line names the key (when there is one) and is only built
    // on failure.
    bool run(sqlite3_stmt* st, const char* verb, const std::string_view* key) {
        const int rc = sqlite3_step(st);
        std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_DONE) {
            storeCommitted();
            return true;
        }
        std::string what = verb;
        if (key) what += " '" + std::string(*key) + "'";
        logError("storage: could not " + what + " in '" + path + "': " + message);
        return false;
    }

    // An empty view may carry a null pointer, which SQLite would store as NULL rather than "".
    static void bindKey(sqlite3_stmt* st, std::string_view key) {
        sqlite3_bind_text(st, 1, key.empty() ? "" : key.data(), int(key.size()), SQLITE_STATIC);
    }

    OpenOutcome open(const std::string& file, std::map<std::string, Value, std::less<>>& values);
    OpenOutcome load(std::map<std::string, Value, std::less<>>& values);
};

OpenOutcome KeyValueStore::Db::open(const std::string& file, std::map<std::string, Value, std::less<>>& values) {
    path = file;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return {OpenStatus::Failed, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game holding the file briefly must not make us treat it as broken.
    sqlite3_busy_timeout(db, 2000);

    // Everything up to the schema check only reads, so a rejected file is left as it was.
    std::string check;
    rc = queryValue(db, "PRAGMA quick_check(1)", nullptr, &check);
    if (rc != SQLITE_OK) return sqlError(db, rc);
    if (check != "ok") return invalid("integrity check failed: " + check);

    long long appId = 0, version = 0, objects = 0;
    if ((rc = queryValue(db, "PRAGMA application_id", &appId, nullptr)) != SQLITE_OK ||
        (rc = queryValue(db, "PRAGMA user_version", &version, nullptr)) != SQLITE_OK ||
        (rc = queryValue(db, "SELECT count(*) FROM sqlite_schema", &objects, nullptr)) != SQLITE_OK)
        return sqlError(db, rc);

    const bool empty = appId == 0 && version == 0 && objects == 0;
    if (!empty) {
        if (appId != kApplicationId) return invalid("not a store file (application id " + std::to_string(appId) + ")");
        if (version != kSchemaVersion) return invalid("unknown store version " + std::to_string(version));
        OpenOutcome loaded = load(values);
        if (loaded.status != OpenStatus::Ok) return loaded;
    }

    std::string mode;
    rc = queryValue(db, "PRAGMA journal_mode=WAL", nullptr, &mode);
    if (rc != SQLITE_OK) return sqlError(db, rc);
    // A WAL commit with FULL syncs the log before returning: that is what makes a write durable.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqlError(db, rc);

    if (empty) {
        // IF NOT EXISTS: a second copy of the game racing us through the same first start is harmless.
        const std::string init =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
            "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
            "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
            "COMMIT;";
        rc = sqlite3_exec(db, init.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            OpenOutcome out = sqlError(db, rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return out;
        }
    }

    if ((rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                                 SQLITE_PREPARE_PERSISTENT, &put, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db, "DELETE FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase,
                                 nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db, "DELETE FROM kv", -1, SQLITE_PREPARE_PERSISTENT, &clear, nullptr)) != SQLITE_OK)
        return sqlError(db, rc);
    return {};
}

OpenOutcome KeyValueStore::Db::load(std::map<std::string, Value, std::less<>>& values) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        // A missing table or column is a wrong schema, not a failure to reach the file.
        OpenOutcome out = (rc & 0xff) == SQLITE_ERROR ? invalid(std::string("wrong schema: ") + sqlite3_errmsg(db))
                                                     : sqlError(db, rc);
        sqlite3_finalize(st);
        return out;
    }
    OpenOutcome out;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
            out = invalid("malformed row");
            break;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
        const long long kind = sqlite3_column_int64(st, 1);
        const int type = sqlite3_column_type(st, 2);
        Value v;
        if (kind == kKindInt && type == SQLITE_INTEGER) {
            const long long n = sqlite3_column_int64(st, 2);
            if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
                out = invalid("integer out of range under key '" + key + "'");
                break;
            }
            v.i = std::int32_t(n);
        } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
            // SQLite stores NaN as NULL.
            v.isFloat = true;
            v.f = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN() : float(sqlite3_column_double(st, 2));
        } else {
            out = invalid("malformed value under key '" + key + "'");
            break;
        }
        values.insert_or_assign(std::move(key), v);
    }
    if (out.status == OpenStatus::Ok && rc != SQLITE_DONE) out = sqlError(db, rc);
    sqlite3_finalize(st);
    if (out.status != OpenStatus::Ok) values.clear();
    return out;
}

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::openInMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& dir, std::string* error) {
    auto fail = [&](std::string message) -> std::unique_ptr<KeyValueStore> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    if (dir.empty()) return fail("no data folder");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("could not create data folder '" + dir + "': " + ec.message());
    const std::string file = (fs::path(dir) / kFileName).string();

    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    store->db_ = std::make_unique<Db>();
    OpenOutcome out = store->db_->open(file, store->values_);
    if (out.status == OpenStatus::Invalid) {
        store->db_->closeUntouched();
        std::string aside, moveError;
        if (!moveAside(file, &aside, &moveError))
            return fail("'" + file + "' is not a valid store (" + out.reason + ") and " + moveError);
        logWarning("storage: '" + file + "' is not a valid store (" + out.reason + "); moved it to '" + aside +
                   "' and started a fresh store");
        store->db_ = std::make_unique<Db>();
        out = store->db_->open(file, store->values_);
    }
    if (out.status != OpenStatus::Ok) return fail("could not open store '" + file + "': " + out.reason);
    return store;
}

int KeyValueStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.isFloat ? it->second.i : 0;
}

float KeyValueStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.isFloat ? it->second.f : 0.0f;
}

bool KeyValueStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool KeyValueStore::setInt(std::string_view key, int value) {
    Value v;
    v.i = value;
    if (auto it = values_.find(key); it != values_.end()) it->second = v;
    else values_.emplace(std::string(key), v);
    if (!db_) return true;
    sqlite3_stmt* st = db_->put;
    Db::bindKey(st, key);
    sqlite3_bind_int(st, 2, kKindInt);
    sqlite3_bind_int(st, 3, value);
    return db_->run(st, "write key", &key);
}

bool KeyValueStore::setFloat(std::string_view key, float value) {
    Value v;
    v.isFloat = true;
    v.f = value;
    if (auto it = values_.find(key); it != values_.end()) it->second = v;
    else values_.emplace(std::string(key), v);
    if (!db_) return true;
    sqlite3_stmt* st = db_->put;
    Db::bindKey(st, key);
    sqlite3_bind_int(st, 2, kKindFloat);
    if (std::isnan(value)) sqlite3_bind_null(st, 3);
    else sqlite3_bind_double(st, 3, double(value));
    return db_->run(st, "write key", &key);
}

bool KeyValueStore::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    if (!db_) return true;
    Db::bindKey(db_->erase, key);
    return db_->run(db_->erase, "delete key", &key);
}

bool KeyValueStore::deleteAll() {
    values_.clear();
    if (!db_) return true;
    return db_->run(db_->clear, "delete every key", nullptr);
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::dump() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(values_.size());
    for (const auto& [key, v] : values_) {
        std::string text;
        if (v.isFloat) formatFloat(v.f, text);
        else text = std::to_string(v.i);
        out.emplace_back(key, std::move(text));
    }
    return out;
}

std::string KeyValueStore::path() const { return db_ ? db_->path : std::string(); }

}  // namespace tv
