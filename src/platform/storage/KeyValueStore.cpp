#include "platform/storage/KeyValueStore.h"

#include "platform/core/Log.h"
#include "platform/storage/BrowserSync.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <chrono>
#include <system_error>
#include <thread>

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
    // Opened, but must not be written: why (a newer version's store, a read-only file).
    std::string noSave;
    int code = SQLITE_OK;  // SQLite's result code where it gave the failure
};

// A full disk or a file-size limit: the file is fine, only nothing more may be written beside it.
bool noRoomToWrite(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

OpenStatus classify(int rc) {
    const int primary = rc & 0xff;
    return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? OpenStatus::Invalid
                                                                     : OpenStatus::Failed;
}

OpenOutcome sqlError(sqlite3* db, int rc) {
    return {classify(rc), sqlite3_errmsg(db), {}, rc};
}

OpenOutcome invalid(std::string reason) { return {OpenStatus::Invalid, std::move(reason), {}}; }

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

    // Steps a prepared write; on failure `message` says why (the caller reports it once).
    bool run(sqlite3_stmt* st, std::string* message) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && message) *message = sqlite3_errmsg(db);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_DONE) storeCommitted();
        return rc == SQLITE_DONE;
    }
    bool run(sqlite3_stmt* st, const char* verb, const std::string_view* key) {
        std::string message;
        if (run(st, &message)) return true;
        std::string what = verb;
        if (key) what += " '" + std::string(*key) + "'";
        logError("storage: could not " + what + " in '" + path + "': " + message);
        return false;
    }

    // An empty view may carry a null pointer, which SQLite would store as NULL rather than "".
    static void bindKey(sqlite3_stmt* st, std::string_view key) {
        sqlite3_bind_text(st, 1, key.empty() ? "" : key.data(), int(key.size()), SQLITE_STATIC);
    }

    OpenOutcome open(const std::string& file, Map& values);
    OpenOutcome load(Map& values, bool newer, std::string& skipped);
    // Runs `sql` (no result rows), waiting out a copy of the game that holds the file briefly.
    int exec(const char* sql) {
        int rc = SQLITE_OK;
        for (int tries = 0; tries < 50; ++tries) {
            rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return rc;
    }
};

OpenOutcome KeyValueStore::Db::open(const std::string& file, Map& values) {
    path = file;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return {OpenStatus::Failed, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), {}};
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game holding the file (its first start, a write) must not make us treat
    // it as broken or give up.
    sqlite3_busy_timeout(db, 5000);

    // Everything up to the schema check only reads, so a rejected file is left as it was.
    std::string check;
    rc = queryValue(db, "PRAGMA quick_check(1)", nullptr, &check);
    if (rc != SQLITE_OK) return sqlError(db, rc);
    if (check != "ok") return invalid("integrity check failed: " + check);

    const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    // The identity checks and the creation are one transaction, so two first starts at once see
    // either nothing or a finished store, never one half made. IMMEDIATE takes the write lock at
    // once, so two copies queue instead of deadlocking on the upgrade.
    rc = exec(readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return sqlError(db, rc);
    auto rollback = [&](OpenOutcome out) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return out;
    };
    long long appId = 0, version = 0, objects = 0;
    if ((rc = queryValue(db, "PRAGMA application_id", &appId, nullptr)) != SQLITE_OK ||
        (rc = queryValue(db, "PRAGMA user_version", &version, nullptr)) != SQLITE_OK ||
        (rc = queryValue(db, "SELECT count(*) FROM sqlite_schema", &objects, nullptr)) != SQLITE_OK)
        return rollback(sqlError(db, rc));

    OpenOutcome result;
    const bool empty = appId == 0 && version == 0 && objects == 0;
    if (!empty) {
        if (appId != kApplicationId)
            return rollback(invalid("not a store file (application id " + std::to_string(appId) + ")"));
        const bool newer = version > kSchemaVersion;
        if (version < 1) return rollback(invalid("unknown store version " + std::to_string(version)));
        std::string skipped;
        OpenOutcome loaded = load(values, newer, skipped);
        // A newer version's store with a shape we cannot read at all is still not ours to move.
        if (loaded.status == OpenStatus::Invalid && newer) {
            values.clear();
            loaded = {};
            skipped = "its table";
        }
        if (loaded.status != OpenStatus::Ok) return rollback(loaded);
        if (newer)
            result.noSave = "it was written by a newer version (store version " + std::to_string(version) + ")";
        else if (!skipped.empty())
            result.noSave = "it holds values this version cannot read (" + skipped + ")";
    } else if (!readOnly) {
        const std::string init =
            "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
            "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
            "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
        rc = sqlite3_exec(db, init.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rollback(sqlError(db, rc));
    }
    rc = exec("COMMIT");
    if (rc != SQLITE_OK) return rollback(sqlError(db, rc));
    if (readOnly && result.noSave.empty()) result.noSave = "the store file is read-only";
    if (!result.noSave.empty()) return result;  // nothing below may touch the file

    std::string mode;
    for (int tries = 0; tries < 50; ++tries) {
        rc = queryValue(db, "PRAGMA journal_mode=WAL", nullptr, &mode);
        if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (rc != SQLITE_OK) return sqlError(db, rc);
    // A WAL commit with FULL syncs the log before returning: that is what makes a write durable.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqlError(db, rc);

    if ((rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                                 SQLITE_PREPARE_PERSISTENT, &put, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db, "DELETE FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase,
                                 nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db, "DELETE FROM kv", -1, SQLITE_PREPARE_PERSISTENT, &clear, nullptr)) != SQLITE_OK)
        return sqlError(db, rc);
    return result;
}

// One row of the table as a value; false for a row this version cannot hold (a kind of value it
// does not know, an integer wider than 32 bits) or a malformed one (`malformed` set).
bool readRow(sqlite3_stmt* st, std::string& key, KeyValueStore::Value& v, bool& malformed) {
    malformed = false;
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
        malformed = true;
        return false;
    }
    key.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), size_t(sqlite3_column_bytes(st, 0)));
    const long long kind = sqlite3_column_int64(st, 1);
    const int type = sqlite3_column_type(st, 2);
    v = {};
    if (kind == kKindInt && type == SQLITE_INTEGER) {
        const long long n = sqlite3_column_int64(st, 2);
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) return false;
        v.i = std::int32_t(n);
        return true;
    }
    if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
        // SQLite stores NaN as NULL.
        v.isFloat = true;
        v.f = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN() : float(sqlite3_column_double(st, 2));
        return true;
    }
    // A known kind with the wrong storage is damage; an unknown kind is a newer writer's.
    malformed = kind == kKindInt || kind == kKindFloat;
    return false;
}

OpenOutcome KeyValueStore::Db::load(Map& values, bool newer, std::string& skipped) {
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
    int unreadable = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key;
        Value v;
        bool malformed = false;
        if (readRow(st, key, v, malformed)) {
            values.insert_or_assign(std::move(key), v);
            continue;
        }
        if (malformed && !newer) {
            out = invalid("malformed value under key '" + key + "'");
            break;
        }
        // Left in the file for the version that wrote it.
        if (unreadable++ < 3) skipped += (skipped.empty() ? "'" : ", '") + key + "'";
    }
    if (unreadable > 3) skipped += " and " + std::to_string(unreadable - 3) + " more";
    if (out.status == OpenStatus::Ok && rc != SQLITE_DONE) out = sqlError(db, rc);
    sqlite3_finalize(st);
    if (out.status != OpenStatus::Ok) values.clear();
    return out;
}

// The store's table read straight from the file's pages, for a file SQLite cannot walk at all (cut
// short by a crash or a full disk: the table's first page refers to pages that are gone). From
// the table's root down through every page still whole in the file, every row; pages the table
// no longer uses (free pages, which may hold deleted keys) are never visited. A page with any
// cell that does not read as a row in its place (bytes past the page, a key that is not text or
// out of order) is damaged: none of its rows are taken and nothing below it is visited.
class PageSalvage {
public:
    using Map = std::map<std::string, KeyValueStore::Value, std::less<>>;

    explicit PageSalvage(std::string bytes) : b_(std::move(bytes)) {}

    Map run() {
        if (b_.size() < 100 || b_.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return found_;
        pageSize_ = be(16, 2) == 1 ? 65536 : uint32_t(be(16, 2));
        if (pageSize_ < 512 || pageSize_ > 65536 || (pageSize_ & (pageSize_ - 1))) return found_;
        usable_ = pageSize_ - uint8_t(b_[20]);
        // Ours, and text as UTF-8 (what every store is written in).
        if (usable_ < 480 || int32_t(be(68, 4)) != kApplicationId || be(56, 4) != 1) return found_;
        pages_ = uint32_t(b_.size() / pageSize_);
        visited_.assign(pages_ + 1, false);
        uint32_t root = 0;
        schema(1, 0, root);
        visited_.assign(pages_ + 1, false);
        if (root >= 2) table(root, 0, nullptr, nullptr);
        return found_;
    }

private:
    struct Field {
        bool isNull = false, isInt = false, isFloat = false, isText = false;
        long long i = 0;
        double f = 0;
        std::string text;
    };
    using Record = std::vector<Field>;
    struct Cell {
        uint32_t child = 0;  // inner pages
        bool hasRecord = false;
        Record record;
    };

    uint64_t be(size_t at, int n) const {
        uint64_t v = 0;
        for (int k = 0; k < n; ++k) v = (v << 8) | uint8_t(b_[at + size_t(k)]);
        return v;
    }
    bool whole(uint32_t page) const { return page >= 1 && page <= pages_; }
    size_t start(uint32_t page) const { return size_t(page - 1) * pageSize_; }

    // A SQLite varint in `p` at `at`, not reading past `end`.
    static bool varint(const std::string& p, size_t& at, size_t end, uint64_t& v) {
        v = 0;
        for (int k = 0; k < 9; ++k) {
            if (at >= end) return false;
            const uint8_t c = uint8_t(p[at++]);
            if (k == 8) {
                v = (v << 8) | c;
                return true;
            }
            v = (v << 7) | (c & 0x7f);
            if (!(c & 0x80)) return true;
        }
        return true;
    }

    // A cell's payload: the part on the page, then its overflow pages, all still in the file.
    bool payload(size_t at, size_t pageEnd, uint64_t size, bool index, std::string& out) const {
        const uint64_t u = usable_;
        const uint64_t maxLocal = index ? (u - 12) * 64 / 255 - 23 : u - 35;
        const uint64_t minLocal = (u - 12) * 32 / 255 - 23;
        uint64_t local = size;
        if (size > maxLocal) {
            const uint64_t k = minLocal + (size - minLocal) % (u - 4);
            local = k <= maxLocal ? k : minLocal;
        }
        if (at + local > pageEnd) return false;
        out.assign(b_, at, size_t(local));
        if (local == size) return true;
        if (at + local + 4 > pageEnd) return false;
        uint32_t next = uint32_t(be(at + local, 4));
        for (uint32_t hops = 0; out.size() < size; ++hops) {
            if (!whole(next) || hops > pages_) return false;
            const size_t p = start(next);
            out.append(b_, p + 4, size_t(std::min<uint64_t>(size - out.size(), u - 4)));
            next = uint32_t(be(p, 4));
        }
        return true;
    }

    static bool record(const std::string& p, Record& r) {
        r.clear();
        size_t at = 0;
        uint64_t headerSize = 0;
        if (!varint(p, at, p.size(), headerSize) || headerSize > p.size()) return false;
        size_t body = size_t(headerSize);
        while (at < size_t(headerSize)) {
            uint64_t type = 0;
            if (!varint(p, at, size_t(headerSize), type)) return false;
            Field f;
            size_t len = 0;
            if (type == 0) f.isNull = true;
            else if (type <= 6) len = type == 5 ? 6 : type == 6 ? 8 : size_t(type);
            else if (type == 7) len = 8;
            else if (type == 8 || type == 9) f.isInt = true, f.i = static_cast<long long>(type - 8);
            else if (type >= 12) len = size_t((type - 12) / 2);
            else return false;
            if (len > p.size() - body) return false;
            if (type >= 1 && type <= 6) {
                uint64_t v = 0;
                for (size_t k = 0; k < len; ++k) v = (v << 8) | uint8_t(p[body + k]);
                const int shift = 64 - int(len) * 8;  // sign-extended from its bytes
                f.isInt = true;
                f.i = shift ? static_cast<long long>(v << shift) >> shift : static_cast<long long>(v);
            } else if (type == 7) {
                uint64_t v = 0;
                for (size_t k = 0; k < 8; ++k) v = (v << 8) | uint8_t(p[body + k]);
                std::memcpy(&f.f, &v, 8);
                f.isFloat = true;
            } else if (type >= 13 && type % 2 == 1) {
                f.isText = true;
                f.text.assign(p, body, len);
            }
            body += len;
            r.push_back(std::move(f));
        }
        return body == p.size();
    }

    // The cells of one b-tree page; false when it is not one or a cell does not read.
    bool cells(uint32_t page, std::vector<Cell>& out, uint32_t& right, bool& interior) const {
        out.clear();
        const size_t base = start(page);
        const size_t head = base + (page == 1 ? 100 : 0);
        const size_t end = base + usable_;
        const uint8_t type = uint8_t(b_[head]);
        if (type != 2 && type != 5 && type != 10 && type != 13) return false;
        interior = type == 2 || type == 5;
        const bool index = type == 2 || type == 10;
        const size_t count = size_t(be(head + 3, 2));
        const size_t pointers = head + (interior ? 12 : 8);
        if (pointers + 2 * count > end) return false;
        right = interior ? uint32_t(be(head + 8, 4)) : 0;
        for (size_t c = 0; c < count; ++c) {
            size_t at = base + size_t(be(pointers + 2 * c, 2));
            if (at < pointers + 2 * count || at >= end) return false;
            Cell cell;
            if (interior) {
                if (at + 4 > end) return false;
                cell.child = uint32_t(be(at, 4));
                at += 4;
            }
            if (index || !interior) {  // a table's inner cells hold only a row number
                uint64_t size = 0, rowid = 0;
                std::string bytes;
                if (!varint(b_, at, end, size) || (!index && !varint(b_, at, end, rowid)) ||
                    !payload(at, end, size, index, bytes) || !record(bytes, cell.record))
                    return false;
                cell.hasRecord = true;
            }
            out.push_back(std::move(cell));
        }
        return true;
    }

    // The schema table: where the store's table starts.
    void schema(uint32_t page, int depth, uint32_t& root) {
        if (!whole(page) || visited_[page] || depth > 20) return;
        visited_[page] = true;
        std::vector<Cell> list;
        uint32_t right = 0;
        bool interior = false;
        if (!cells(page, list, right, interior)) return;
        for (const Cell& c : list) {
            if (interior) schema(c.child, depth + 1, root);
            const Record& r = c.record;
            if (c.hasRecord && r.size() == 5 && r[0].text == "table" && r[1].text == "kv" && r[3].isInt)
                root = uint32_t(r[3].i);
        }
        if (interior) schema(right, depth + 1, root);
    }

    static bool validUtf8(const std::string& s) {
        for (size_t i = 0; i < s.size();) {
            const uint8_t c = uint8_t(s[i]);
            const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
            if (n == 0 || i + n > s.size()) return false;
            for (size_t k = 1; k < n; ++k)
                if ((uint8_t(s[i + k]) >> 6) != 2) return false;
            i += n;
        }
        return true;
    }

    // The store's table: its keys in order, each between the keys of the cells above it.
    void table(uint32_t page, int depth, const std::string* lo, const std::string* hi) {
        if (!whole(page) || visited_[page] || depth > 20) return;
        visited_[page] = true;
        std::vector<Cell> list;
        uint32_t right = 0;
        bool interior = false;
        if (!cells(page, list, right, interior)) return;
        const std::string* prev = lo;
        for (const Cell& c : list) {
            const Record& r = c.record;
            if (r.size() != 3 || !r[0].isText || !r[1].isInt || !validUtf8(r[0].text)) return;
            if ((prev && !(*prev < r[0].text)) || (hi && !(r[0].text < *hi))) return;
            prev = &r[0].text;
        }
        prev = lo;
        for (const Cell& c : list) {
            if (interior) table(c.child, depth + 1, prev, &c.record[0].text);
            take(c.record);
            prev = &c.record[0].text;
        }
        if (interior) table(right, depth + 1, prev, hi);
    }

    void take(const Record& r) {
        KeyValueStore::Value v;
        if (r[1].i == kKindInt && r[2].isInt && r[2].i >= std::numeric_limits<std::int32_t>::min() &&
            r[2].i <= std::numeric_limits<std::int32_t>::max()) {
            v.i = std::int32_t(r[2].i);
        } else if (r[1].i == kKindFloat && (r[2].isFloat || r[2].isNull)) {
            v.isFloat = true;  // SQLite stores NaN as NULL
            v.f = r[2].isNull ? std::numeric_limits<float>::quiet_NaN() : float(r[2].f);
        } else {
            return;  // a kind this version does not know, or damage
        }
        found_.insert_or_assign(r[0].text, v);
    }

    std::string b_;
    uint32_t pageSize_ = 0, usable_ = 0, pages_ = 0;
    std::vector<bool> visited_;
    Map found_;
};

// Every key that can still be read from a damaged store of ours: the table read from both ends,
// so rows past a bad page are found from the other side, and the file's pages read directly for
// the rows SQLite cannot reach. What SQLite reads wins (it also sees the write-ahead log). Opens
// the file read-only and leaves it.
std::map<std::string, KeyValueStore::Value, std::less<>> salvage(const std::string& file) {
    std::map<std::string, KeyValueStore::Value, std::less<>> found;
    {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        found = PageSalvage(std::move(bytes)).run();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return found;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    long long appId = 0;
    if (queryValue(db, "PRAGMA application_id", &appId, nullptr) == SQLITE_OK && appId == kApplicationId) {
        for (const char* sql : {"SELECT key, kind, value FROM kv ORDER BY key",
                                "SELECT key, kind, value FROM kv ORDER BY key DESC"}) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) {
                    std::string key;
                    KeyValueStore::Value v;
                    bool malformed = false;
                    if (readRow(st, key, v, malformed)) found.insert_or_assign(std::move(key), v);
                }
            }
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return found;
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
    if (!fs::is_directory(dir, ec)) return fail("'" + dir + "' is not a folder");
    // Past a file-size limit the kernel would kill the game on the next write; a failed write
    // that says so is what the store handles.
    ::signal(SIGXFSZ, SIG_IGN);
    const std::string file = (fs::path(dir) / kFileName).string();

    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    store->db_ = std::make_unique<Db>();
    OpenOutcome out = store->db_->open(file, store->values_);
    Map carried;
    if (out.status == OpenStatus::Invalid) {
        store->db_->closeUntouched();
        carried = salvage(file);
        std::string aside, moveError;
        if (!moveAside(file, &aside, &moveError))
            return fail("'" + file + "' is not a valid store (" + out.reason + ") and " + moveError);
        std::string line = "storage: '" + file + "' is not a valid store (" + out.reason + "); moved it to '" + aside +
                           "' and started a fresh store";
        if (!carried.empty()) line += " with the " + std::to_string(carried.size()) + " keys still readable in it";
        logWarning(line);
        store->db_ = std::make_unique<Db>();
        store->values_.clear();
        out = store->db_->open(file, store->values_);
    }
    if (out.status == OpenStatus::Failed && noRoomToWrite(out.code) && fs::is_regular_file(file, ec)) {
        // Opening writes beside the file (its write-ahead log's index), which a full disk refuses:
        // the progress kept so far is read straight from the file, left as it is, and the game goes
        // on without saving rather than not starting at all.
        store->db_->closeUntouched();
        store->db_.reset();
        store->values_ = salvage(file);
        store->stored_ = store->values_;
        store->failSaving("'" + file + "' is kept as it is and progress is not saved: it could not be opened for writing (" +
                          out.reason + ")");
        return store;
    }
    if (out.status != OpenStatus::Ok) return fail("could not open store '" + file + "': " + out.reason);
    store->stored_ = store->values_;
    if (!out.noSave.empty()) {
        store->db_->closeUntouched();
        store->db_.reset();
        store->failSaving("'" + file + "' is kept as it is and progress is not saved: " + out.noSave);
        return store;
    }
    if (!carried.empty()) {
        Db& db = *store->db_;
        bool ok = db.exec("BEGIN IMMEDIATE") == SQLITE_OK;
        for (const auto& [key, v] : carried) {
            if (!ok) break;
            Db::bindKey(db.put, key);
            sqlite3_bind_int(db.put, 2, v.isFloat ? kKindFloat : kKindInt);
            if (!v.isFloat) sqlite3_bind_int(db.put, 3, v.i);
            else if (std::isnan(v.f)) sqlite3_bind_null(db.put, 3);
            else sqlite3_bind_double(db.put, 3, double(v.f));
            const std::string_view k = key;
            ok = db.run(db.put, "carry over key", &k);
        }
        ok = ok && db.exec("COMMIT") == SQLITE_OK;
        if (ok) storeCommitted();
        if (!ok) db.exec("ROLLBACK");
        for (const auto& [key, v] : carried) {
            store->values_.insert_or_assign(key, v);
            if (ok) store->stored_.insert_or_assign(key, v);
        }
        if (!ok) store->failSaving("could not carry the readable keys into the fresh store '" + file + "'");
    }
    return store;
}

void KeyValueStore::failSaving(std::string why) {
    if (!problem_.empty()) return;
    problem_ = std::move(why);
    logError("storage: progress cannot be saved: " + problem_);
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

namespace {
void assign(std::map<std::string, KeyValueStore::Value, std::less<>>& m, std::string_view key,
            const KeyValueStore::Value& v) {
    if (auto it = m.find(key); it != m.end()) it->second = v;
    else m.emplace(std::string(key), v);
}
}  // namespace

bool KeyValueStore::write(std::string_view key, const Value& v) {
    assign(values_, key, v);
    if (!db_) {
        // The in-memory twin holds everything it is given; a store that does not save holds
        // nothing new.
        if (!problem_.empty()) return false;
        assign(stored_, key, v);
        return true;
    }
    sqlite3_stmt* st = db_->put;
    Db::bindKey(st, key);
    sqlite3_bind_int(st, 2, v.isFloat ? kKindFloat : kKindInt);
    if (!v.isFloat) sqlite3_bind_int(st, 3, v.i);
    else if (std::isnan(v.f)) sqlite3_bind_null(st, 3);
    else sqlite3_bind_double(st, 3, double(v.f));
    std::string message;
    if (!db_->run(st, &message)) {
        failSaving("could not write key '" + std::string(key) + "' in '" + db_->path + "': " + message);
        return false;
    }
    assign(stored_, key, v);
    return true;
}

bool KeyValueStore::setInt(std::string_view key, int value) {
    Value v;
    v.i = value;
    return write(key, v);
}

bool KeyValueStore::setFloat(std::string_view key, float value) {
    Value v;
    v.isFloat = true;
    v.f = value;
    return write(key, v);
}

bool KeyValueStore::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    if (!db_) {
        if (!problem_.empty()) return false;
        if (auto it = stored_.find(key); it != stored_.end()) stored_.erase(it);
        return true;
    }
    Db::bindKey(db_->erase, key);
    std::string message;
    if (!db_->run(db_->erase, &message)) {
        failSaving("could not delete key '" + std::string(key) + "' in '" + db_->path + "': " + message);
        return false;
    }
    if (auto it = stored_.find(key); it != stored_.end()) stored_.erase(it);
    return true;
}

bool KeyValueStore::deleteAll() {
    values_.clear();
    if (!db_) {
        if (!problem_.empty()) return false;
        stored_.clear();
        return true;
    }
    std::string message;
    if (!db_->run(db_->clear, &message)) {
        failSaving("could not delete every key in '" + db_->path + "': " + message);
        return false;
    }
    stored_.clear();
    return true;
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::dump() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(stored_.size());
    for (const auto& [key, v] : stored_) {
        std::string text;
        if (v.isFloat) formatFloat(v.f, text);
        else text = std::to_string(v.i);
        out.emplace_back(key, std::move(text));
    }
    return out;
}

bool KeyValueStore::storedNumber(std::string_view key, double& out) const {
    auto it = stored_.find(key);
    if (it == stored_.end()) return false;
    out = it->second.isFloat ? double(it->second.f) : double(it->second.i);
    return true;
}

std::string KeyValueStore::path() const { return db_ ? db_->path : std::string(); }

}  // namespace tv
