#include "StoreTestUtil.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Builds a plain SQLite database (no WAL) from the given statements.
void makeDatabase(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// A real store with enough rows to span many pages, closed so everything sits in the main file.
void makeStore(const std::string& dir, int keys) {
    auto s = KeyValueStore::open(dir);
    ASSERT_TRUE(s);
    for (int i = 0; i < keys; ++i) s->setInt("a fairly long key so the rows need many pages " + std::to_string(i), i);
}

// The schema a store uses, so the cases below differ from a good store in one thing each.
const std::string kGoodSchema =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA application_id=1417038678; PRAGMA user_version=1;";

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The store files moved aside, without the SQLite sidecar files that went along with them.
std::vector<std::string> asideFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(std::string(KeyValueStore::kFileName) + ".corrupt-", 0) == 0 && !endsWith(name, "-wal") &&
            !endsWith(name, "-shm") && !endsWith(name, "-journal"))
            out.push_back(e.path().string());
    }
    return out;
}

struct BadFile {
    const char* name;
    std::function<void(const std::string& dir, const std::string& file)> make;
    // A damaged store of ours: the keys still readable in it come along into the fresh one.
    bool carriesKeys = false;
};

class CorruptStore : public ::testing::TestWithParam<BadFile> {};

TEST_P(CorruptStore, IsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    test::TempDir dir;
    const std::string file = dir.file(KeyValueStore::kFileName);
    GetParam().make(dir.path(), file);
    ASSERT_TRUE(fs::exists(file));
    ASSERT_FALSE(fs::exists(file + "-wal"));
    const std::string oldBytes = test::readBytes(file);

    std::unique_ptr<KeyValueStore> s;
    {
        LogCapture log;
        std::string error;
        s = KeyValueStore::open(dir.path(), &error);
        ASSERT_TRUE(s) << error;
        const auto aside = asideFiles(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(test::readBytes(aside[0]), oldBytes);
        EXPECT_EQ(log.lines(), 1) << log.text();
        EXPECT_TRUE(log.contains(aside[0])) << log.text();
        EXPECT_TRUE(log.contains(file)) << log.text();
    }
    if (GetParam().carriesKeys) {
        // Every carried key holds what was written under it; the damage took some, not all.
        const auto kept = s->dump();
        EXPECT_FALSE(kept.empty());
        for (const auto& [key, value] : kept) EXPECT_EQ(key.substr(key.rfind(' ') + 1), value) << key;
    } else {
        EXPECT_TRUE(s->dump().empty());
    }
    EXPECT_EQ(s->getInt("Coins"), 0);
    ASSERT_TRUE(s->setInt("Coins", 1400));
    s.reset();

    LogCapture log;
    s = KeyValueStore::open(dir.path());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getInt("Coins"), 1400);
    EXPECT_EQ(log.lines(), 0) << log.text();
    EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
}

const BadFile kBadFiles[] = {
    {"RandomBytes",
     [](const std::string&, const std::string& file) {
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = char(rng());
         test::writeBytes(file, bytes);
     }},
    {"ShortText", [](const std::string&, const std::string& file) { test::writeBytes(file, "Coins=1400\n"); }},
    {"TruncatedStore",
     [](const std::string& dir, const std::string& file) {
         makeStore(dir, 800);
         const auto size = fs::file_size(file);
         ASSERT_GT(size, 8 * 4096u);
         fs::resize_file(file, size / 2);
     },
     true},
    {"DamagedPages",
     [](const std::string& dir, const std::string& file) {
         // The header and size are intact; the middle of the file is overwritten.
         makeStore(dir, 300);
         std::string bytes = test::readBytes(file);
         for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 6000; ++i) bytes[i] = char(0xA5);
         test::writeBytes(file, bytes);
     },
     true},
    {"OtherProgramsDatabase",
     [](const std::string&, const std::string& file) {
         makeDatabase(file, "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('x', 5);");
     }},
    {"WrongApplicationId",
     [](const std::string&, const std::string& file) {
         makeDatabase(file, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                            "PRAGMA user_version=1;");
     }},
    {"MissingTable",
     [](const std::string&, const std::string& file) {
         makeDatabase(file, "CREATE TABLE other(x); PRAGMA application_id=1417038678; PRAGMA user_version=1;");
     }},
    {"WrongColumns",
     [](const std::string&, const std::string& file) {
         makeDatabase(file, "CREATE TABLE kv(key TEXT PRIMARY KEY, val);"
                            "PRAGMA application_id=1417038678; PRAGMA user_version=1;");
     }},
    {"TextValue",
     [](const std::string&, const std::string& file) {
         makeDatabase(file, kGoodSchema + "INSERT INTO kv VALUES('Coins', 0, 'lots');");
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, CorruptStore, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A store cut short (a crash or a full disk in the middle of writing it) at several points: the
// rows on the pages still in the file come along into the fresh store, each with its own value,
// the more the longer the piece; finished levels and coins sit on the first pages and survive.
TEST(TruncatedStore, RowsOnThePagesLeftComeAlongWhereverTheFileIsCut) {
    test::TempDir made;
    const int fillers = 1500;
    {
        auto s = KeyValueStore::open(made.path());
        ASSERT_TRUE(s);
        // Progress as the game keeps it, among many other keys.
        ASSERT_TRUE(s->setInt("Coins", 7310));
        ASSERT_TRUE(s->setInt("Level3Done", 1));
        ASSERT_TRUE(s->setFloat("BestTime", 83.25f));
        for (int i = 0; i < fillers; ++i)
            ASSERT_TRUE(s->setInt("zz filler row that takes room on the pages " + std::to_string(i), i));
    }
    const std::string whole = test::readBytes(made.file(KeyValueStore::kFileName));
    ASSERT_EQ(whole.size() % 4096, 0u);
    const size_t pages = whole.size() / 4096;
    ASSERT_GT(pages, 20u);

    struct Cut {
        const char* what;
        size_t size;
        size_t atLeast;  // keys that must come along
        bool progress;   // coins, the finished level and the best time among them
    };
    const Cut cuts[] = {
        {"inside the header", 60, 0, false},
        {"inside the first page", 2000, 0, false},
        {"inside the table's root page", 4096 + 1000, 0, false},
        {"just past the root page", 2 * 4096 + 300, 0, false},
        {"a third of the way", whole.size() / 3 + 1234, fillers / 5, true},
        {"half way, on a page boundary", (pages / 2) * 4096, fillers / 3, true},
        {"the last page cut", whole.size() - 100, fillers * 9 / 10, true},
    };
    size_t previous = 0;
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.what);
        test::TempDir dir;
        const std::string file = dir.file(KeyValueStore::kFileName);
        test::writeBytes(file, whole.substr(0, cut.size));
        std::unique_ptr<KeyValueStore> s;
        {
            LogCapture log;
            s = KeyValueStore::open(dir.path());
            ASSERT_TRUE(s);
            ASSERT_EQ(asideFiles(dir.path()).size(), 1u) << log.text();
            EXPECT_EQ(test::readBytes(asideFiles(dir.path())[0]), whole.substr(0, cut.size));
        }
        EXPECT_FALSE(s->savingFailed());
        const auto kept = s->dump();
        EXPECT_GE(kept.size(), cut.atLeast);
        EXPECT_GE(kept.size(), previous) << "a longer piece of the file gave fewer keys";
        previous = kept.size();
        for (const auto& [key, value] : kept) {
            if (key.rfind("zz filler", 0) == 0) {
                EXPECT_EQ(key.substr(key.rfind(' ') + 1), value) << key;
            }
        }
        if (cut.progress) {
            EXPECT_EQ(s->getInt("Coins"), 7310);
            EXPECT_EQ(s->getInt("Level3Done"), 1);
            EXPECT_EQ(s->getFloat("BestTime"), 83.25f);
        }
        // What came along is in the fresh store for good.
        s.reset();
        s = KeyValueStore::open(dir.path());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->dump(), kept);
        EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
    }
}

// A store a newer version wrote is read as far as this version can and never moved or changed:
// the coins stay, and the game runs without saving, saying so once.
TEST(NewerStore, IsReadKeptAndNotWritten) {
    const std::pair<const char*, std::string> cases[] = {
        {"newer schema", kGoodSchema + "PRAGMA user_version=2; INSERT INTO kv VALUES('Coins', 0, 777777);"},
        {"unknown kind", kGoodSchema + "INSERT INTO kv VALUES('Coins', 0, 777777), ('Odd', 7, 1);"},
        {"wide integer", kGoodSchema + "INSERT INTO kv VALUES('Coins', 0, 777777), ('Big', 0, 4294967296);"},
        {"newer table", "CREATE TABLE kv2(x); PRAGMA application_id=1417038678; PRAGMA user_version=3;"},
    };
    for (const auto& [what, sql] : cases) {
        SCOPED_TRACE(what);
        test::TempDir dir;
        const std::string file = dir.file(KeyValueStore::kFileName);
        makeDatabase(file, sql);
        const std::string bytes = test::readBytes(file);
        for (int run = 0; run < 2; ++run) {
            LogCapture log;
            auto s = KeyValueStore::open(dir.path());
            ASSERT_TRUE(s);
            const bool hasCoins = std::string(what) != "newer table";
            EXPECT_EQ(s->getInt("Coins"), hasCoins ? 777777 : 0);
            EXPECT_TRUE(s->savingFailed());
            EXPECT_EQ(log.lines(), 1) << log.text();
            EXPECT_TRUE(log.contains("cannot be saved")) << log.text();
            EXPECT_FALSE(s->setInt("Coins", 1400));
            EXPECT_EQ(s->getInt("Coins"), 1400) << "the session still sees its own progress";
            double stored = 0;
            EXPECT_EQ(s->storedNumber("Coins", stored), hasCoins);
            if (hasCoins) EXPECT_EQ(stored, 777777.0) << "what the store really holds";
        }
        EXPECT_TRUE(asideFiles(dir.path()).empty());
        EXPECT_EQ(test::readBytes(file), bytes);
    }
}

TEST(CorruptStoreAgain, EarlierAsideFilesAreNeverOverwritten) {
    test::TempDir dir;
    const std::string file = dir.file(KeyValueStore::kFileName);
    // Twice within the same second, so both would get the same timestamp.
    for (const char* bytes : {"first broken file", "second broken file"}) {
        test::writeBytes(file, bytes);
        LogCapture log;
        ASSERT_TRUE(KeyValueStore::open(dir.path()));
        EXPECT_EQ(log.lines(), 1);
    }
    std::vector<std::string> contents;
    for (const auto& f : asideFiles(dir.path())) contents.push_back(test::readBytes(f));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken file", "second broken file"}));
}

TEST(CorruptStoreAgain, EmptyFileIsAFreshStoreNotACorruptOne) {
    // SQLite leaves a zero-length file when the very first start is interrupted; nothing is lost.
    test::TempDir dir;
    test::writeBytes(dir.file(KeyValueStore::kFileName), "");
    LogCapture log;
    auto s = KeyValueStore::open(dir.path());
    ASSERT_TRUE(s);
    EXPECT_EQ(log.lines(), 0) << log.text();
    EXPECT_TRUE(asideFiles(dir.path()).empty());
    EXPECT_TRUE(s->setInt("Coins", 3));
}

TEST(CorruptStoreAgain, LogOfTheBrokenStoreMovesWithIt) {
    // A garbage main file with a write-ahead log next to it: the log must not be
    // replayed into the fresh store, and it goes aside under the matching name.
    test::TempDir dir;
    const std::string file = dir.file(KeyValueStore::kFileName);
    test::writeBytes(file, std::string(4096, 'x'));
    test::writeBytes(file + "-wal", "stale log");
    LogCapture log;
    auto s = KeyValueStore::open(dir.path());
    ASSERT_TRUE(s);
    EXPECT_EQ(log.lines(), 1);
    const auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::readBytes(aside[0]), std::string(4096, 'x'));
    EXPECT_EQ(test::readBytes(aside[0] + "-wal"), "stale log");
    EXPECT_TRUE(s->dump().empty());
}

}  // namespace
}  // namespace tv
