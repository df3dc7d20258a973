/*
 * Checks what a KeyValueStore gives its callers: typed reads, overwriting, deletion, the order and
 * number text of the dump, and how opening succeeds or fails. The parameterised tests run one body
 * against both backends and call reopen() where stored data must be read afresh; for the in-memory
 * store that call hands back the same object. Between two file stores the fixture's temp folder is
 * what carries the data. The plain tests at the end cover the reported path and locations that
 * cannot be opened.
 */
#include "StoreTestUtil.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

namespace tv {
namespace {

using Dump = std::vector<std::pair<std::string, std::string>>;

// Every semantic test runs against the file-backed store and the in-memory twin; for the file
// store, reopen() closes and opens the file again, so each check also covers what was persisted.
class StoreSemantics : public ::testing::TestWithParam<bool> {
protected:
    // The parameter is true for the file store and false for the in-memory one, matching the suite
    // names given at the instantiation.
    bool onDisk() const { return GetParam(); }

    void SetUp() override { reopen(); }

    // With the file backend this destroys the old store, so a reference obtained earlier dangles
    // and tests must use the returned one or call store() again. The in-memory store is created
    // once and kept, since replacing it would lose its data.
    KeyValueStore& reopen() {
        if (!onDisk()) {
            if (!store_) store_ = KeyValueStore::openInMemory();
            return *store_;
        }
        // Closing comes first, so the new store sees just what reached the file; plain assignment
        // would have both open at once.
        store_.reset();
        std::string error;
        // Opening an intact file must log nothing, so even a store that opens fails the test if it
        // complained on the way.
        LogCapture log;
        store_ = KeyValueStore::open(dir_.path(), &error);
        EXPECT_TRUE(store_) << error;
        EXPECT_EQ(log.lines(), 0) << log.text();
        return *store_;
    }

    KeyValueStore& store() { return *store_; }

    // Declared before store_ and therefore destroyed after it: the store closes while its folder
    // still exists.
    test::TempDir dir_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_P(StoreSemantics, MissingKeysReadZeroOfEitherType) {
    for (const char* key : {"Coins", "FirstRun", "Minutes3", "0HornID", ""}) {
        EXPECT_EQ(store().getInt(key), 0) << key;
        EXPECT_EQ(store().getFloat(key), 0.0f) << key;
        EXPECT_FALSE(store().hasKey(key)) << key;
    }
    // The reads above must not have created entries: a missing key reads as zero and stays
    // missing.
    EXPECT_TRUE(store().dump().empty());
    store().deleteKey("Coins");  // deleting a missing key is not an error
    EXPECT_FALSE(reopen().hasKey("Coins"));
}

// A key holds one value of one type, and reading it as the other type gives zero, not a
// conversion. A goes from 7 to 2.5f, after which getInt("A") is 0, neither 2 nor the old 7.
TEST_P(StoreSemantics, IntAndFloatAreDistinctAndEachWriteReplacesTheOther) {
    ASSERT_TRUE(store().setInt("Coins", 1400));
    ASSERT_TRUE(store().setFloat("ViewDistance", 430.0f));
    // Switch one key from int to float and another from float to int.
    ASSERT_TRUE(store().setInt("A", 7));
    ASSERT_TRUE(store().setFloat("A", 2.5f));
    ASSERT_TRUE(store().setFloat("B", 2.5f));
    ASSERT_TRUE(store().setInt("B", 7));

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before reopen" : "after reopen");
        KeyValueStore& s = pass == 0 ? store() : reopen();
        EXPECT_EQ(s.getInt("Coins"), 1400);
        EXPECT_EQ(s.getFloat("Coins"), 0.0f);
        EXPECT_EQ(s.getFloat("ViewDistance"), 430.0f);
        EXPECT_EQ(s.getInt("ViewDistance"), 0);
        EXPECT_EQ(s.getFloat("A"), 2.5f);
        EXPECT_EQ(s.getInt("A"), 0);
        EXPECT_EQ(s.getInt("B"), 7);
        EXPECT_EQ(s.getFloat("B"), 0.0f);
        EXPECT_TRUE(s.hasKey("Coins") && s.hasKey("ViewDistance") && s.hasKey("A") && s.hasKey("B"));
        EXPECT_EQ(s.dump(), (Dump{{"A", "2.5"}, {"B", "7"}, {"Coins", "1400"}, {"ViewDistance", "430.0"}}));
    }
}

TEST_P(StoreSemantics, ExtremeValuesRoundTripExactly) {
    const int ints[] = {INT_MIN, INT_MAX, -1, 0, 3};
    // These values would change if stored with too few digits or with denormals flushed to zero.
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 and that
    // is what must come back.
    const float floats[] = {-0.0f, 1e-7f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(), 0.1f, 16777217.0f};
    for (int i = 0; i < int(std::size(ints)); ++i) store().setInt("i" + std::to_string(i), ints[i]);
    for (int i = 0; i < int(std::size(floats)); ++i) store().setFloat("f" + std::to_string(i), floats[i]);
    // Kept out of the array because NaN compares unequal to itself, so the EXPECT_EQ loop would
    // fail even on a perfect round trip.
    store().setFloat("nan", std::numeric_limits<float>::quiet_NaN());

    KeyValueStore& s = reopen();
    for (int i = 0; i < int(std::size(ints)); ++i) EXPECT_EQ(s.getInt("i" + std::to_string(i)), ints[i]) << i;
    for (int i = 0; i < int(std::size(floats)); ++i) {
        const float got = s.getFloat("f" + std::to_string(i));
        EXPECT_EQ(got, floats[i]) << i;
        // -0.0f == 0.0f is true, so the comparison above would not notice a lost sign.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
    }
    EXPECT_TRUE(s.hasKey("nan"));
    EXPECT_TRUE(std::isnan(s.getFloat("nan")));
    EXPECT_EQ(s.getInt("nan"), 0);
}

TEST_P(StoreSemantics, DeleteKeyAndDeleteAll) {
    store().setInt("Level0", 3);
    store().setInt("Level1", 3);
    store().setFloat("Minutes0", 1.5f);
    store().setInt("Coins", 500);
    store().deleteKey("Level1");
    EXPECT_FALSE(reopen().hasKey("Level1"));
    EXPECT_EQ(store().getInt("Level0"), 3);

    // The 500 coins go with the rest, so the grant below reads 0 and stores 14000; a stale read
    // would make it 14500.
    ASSERT_TRUE(store().deleteAll());
    // The developer reset followed by the coin grant in the same frame leaves just the grant.
    store().setInt("Coins", store().getInt("Coins") + 14000);
    for (int pass = 0; pass < 2; ++pass) {
        KeyValueStore& s = pass == 0 ? store() : reopen();
        EXPECT_EQ(s.getInt("Coins"), 14000);
        EXPECT_FALSE(s.hasKey("Level0"));
        EXPECT_EQ(s.getInt("Level0"), 0);
        EXPECT_EQ(s.getFloat("Minutes0"), 0.0f);
        EXPECT_EQ(s.dump(), (Dump{{"Coins", "14000"}}));
    }
}

TEST_P(StoreSemantics, KeysAreDataNotSql) {
    // Keys that would break or subvert SQL spliced into text, plus a non-ASCII and an empty key.
    const std::string keys[] = {"it's", "x'); DROP TABLE kv; --", "\"quoted\"", "F\xc3\xa4lt", "", "a\nb",
                                std::string("nul\0inside", 10), "%_*?"};
    // The keys get distinct values, 100 to 107, so two keys that were mixed up show as a wrong
    // number.
    for (int i = 0; i < int(std::size(keys)); ++i) store().setInt(keys[i], 100 + i);
    store().setInt("plain", 1);
    store().deleteKey("x' OR '1'='1");  // must match nothing

    KeyValueStore& s = reopen();
    for (int i = 0; i < int(std::size(keys)); ++i) EXPECT_EQ(s.getInt(keys[i]), 100 + i) << i;
    // The explicit length of 10 keeps the NUL byte and "inside" in the stored key. Had the key
    // been cut at the NUL, this read would give 106.
    EXPECT_EQ(s.getInt("nul"), 0);
    EXPECT_EQ(s.getInt("plain"), 1);
    EXPECT_EQ(s.dump().size(), std::size(keys) + 1);
}

TEST_P(StoreSemantics, DumpIsSortedAndFloatsNeverLookLikeIntegers) {
    store().setInt("b", -5);
    store().setFloat("a", 430.0f);
    store().setFloat("Level12", 1e-7f);
    store().setFloat("Level2", 0.5f);
    store().setFloat("c", std::numeric_limits<float>::infinity());
    store().setFloat("d", -0.0f);
    // Keys sort by byte value: upper case comes before lower case, and Level12 before Level2
    // because '1' is less than '2'. A whole float gets ".0" so that 430.0f cannot be taken for the
    // int 430, while the exponent form and inf need no such mark.
    EXPECT_EQ(reopen().dump(), (Dump{{"Level12", "1e-07"},
                                     {"Level2", "0.5"},
                                     {"a", "430.0"},
                                     {"b", "-5"},
                                     {"c", "inf"},
                                     {"d", "-0.0"}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreSemantics, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "File" : "InMemory"; });

TEST(KeyValueStore, InMemoryTwinHasNoPath) {
    auto s = KeyValueStore::openInMemory();
    EXPECT_EQ(s->path(), "");
}

TEST(KeyValueStore, FileLivesInTheGivenFolderWhichIsCreated) {
    test::TempDir tmp;
    // Neither nested nor data exists yet, so open has to create both levels.
    const std::string dir = tmp.file("nested/data");
    std::string error;
    auto s = KeyValueStore::open(dir, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->path(), dir + "/" + KeyValueStore::kFileName);
    s->setInt("Coins", 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(s->path()));
}

TEST(KeyValueStore, UnopenableLocationFailsWithoutMovingAnythingAside) {
    test::TempDir tmp;
    // The data "folder" is a regular file.
    test::writeBytes(tmp.file("notadir"), "x");
    std::string error;
    EXPECT_FALSE(KeyValueStore::open(tmp.file("notadir"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(KeyValueStore::open("", &error));

    // The store file's name is taken by a folder: that is not a broken store, so it stays put.
    test::TempDir dir;
    std::filesystem::create_directories(dir.file(KeyValueStore::kFileName) + "/inside");
    // The failures above left text in error; without clearing it, the check below would pass even
    // if this open reported nothing.
    error.clear();
    LogCapture log;
    EXPECT_FALSE(KeyValueStore::open(dir.path(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(log.lines(), 0) << log.text();
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(KeyValueStore::kFileName) + "/inside"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    // The count of one shows that no renamed copy and no fresh store file was put beside the
    // folder.
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace tv
