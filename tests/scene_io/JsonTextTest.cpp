// Content parsing: the flat document holds exactly what the general parser builds, leaves every
// document it does not read (faults among them) to it, and reads the game's own content itself.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene_io/JsonText.h"

using namespace tv;

namespace {

// The document holds what the general parser makes of the text: equal values of equal types all
// the way down, members in the same (key) order.
::testing::AssertionResult same(const JsonValue& a, const Json& b, const std::string& where = "$") {
    using T = JsonValue::Type;
    const bool typeMatches = (a.is_null() && b.is_null()) || (a.is_boolean() && b.is_boolean()) ||
                             (a.type() == T::Integer && b.is_number_integer() && !b.is_number_unsigned()) ||
                             (a.type() == T::Unsigned && b.is_number_unsigned()) ||
                             (a.is_number_float() && b.is_number_float()) || (a.is_string() && b.is_string()) ||
                             (a.is_array() && b.is_array()) || (a.is_object() && b.is_object());
    if (!typeMatches)
        return ::testing::AssertionFailure() << where << ": " << a.type_name() << " against " << b.type_name() << " "
                                             << b.dump();
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << where << ": member counts differ";
        auto jt = b.begin();
        for (const JsonValue& m : a) {
            if (m.key() != jt.key()) return ::testing::AssertionFailure() << where << ": keys " << m.key() << ", " << jt.key();
            if (auto r = same(m, *jt, where + "." + jt.key()); !r) return r;
            ++jt;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << where << ": lengths differ";
        for (size_t i = 0; i < a.size(); ++i)
            if (auto r = same(a[i], b[i], where + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    bool equal = true;
    if (a.is_number_float()) {
        // Bit for bit, so -0.0 and 0.0 differ.
        const double x = a.asDouble(), y = b.get<double>();
        equal = std::memcmp(&x, &y, sizeof x) == 0;
    } else if (a.type() == T::Integer) {
        equal = a.asInt64() == b.get<int64_t>();
    } else if (a.type() == T::Unsigned) {
        equal = a.asUint64() == b.get<uint64_t>();
    } else if (a.is_boolean()) {
        equal = a.asBool() == b.get<bool>();
    } else if (a.is_string()) {
        equal = a.str() == b.get_ref<const std::string&>();
    }
    if (!equal) return ::testing::AssertionFailure() << where << ": differs from " << b.dump();
    return ::testing::AssertionSuccess();
}

Json general(std::string_view text) { return Json::parse(text.begin(), text.end(), nullptr, false); }

std::string nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

}  // namespace

TEST(JsonTextTest, TheQuickReaderBuildsWhatTheGeneralParserBuilds) {
    const std::string read[] = {
        "{}", "[]", "0", "-0", "-0.0", "0.5", "1e3", "1E-2", "2.5e+2", "-12", "123456789",
        "9223372036854775807", "9223372036854775808", "18446744073709551615", "18446744073709551616",
        "-9223372036854775808", "-9223372036854775809", "1e-400", "0.1", "3.141592653589793238462643383279",
        "4.35", "-0.62", "12345678901234.5", "123456789012345.6", "0.000000000000000000001", "1e22", "1e23",
        "7e-23", "-1.7976931348623157e308", "5e-324", "0.30000000000000004", "100.0e-2", "0e400",
        "true", "false", "null", "\"\"", R"("a\"b\\c\/d\be\ff\ng\rh\ti")", R"("\u0041\u00e9\u20ac\u0000z")",
        " \t\r\n{ \"a\" : [ 1 , 2.0 , -3 , \"x\" , { } , [ ] , null ] } \n",
        R"({"b": 1, "a": 2, "c": {"z": [true, false]}})", R"({"k": 1, "k": {"deeper": [1]}})",
        R"({"k": [1, 2], "k": "last"})", R"([[[[["deep"]]]]])", nested(512),
        R"({"b\u0041": "x\ty", "bA": 2, "a\"": "\\", "": [], "B": {"z": 1, "a": 2, "z": 3}})",
        R"({"active": false, "children": [], "name": "Rig", "components": [{"type": "T", "fields": {"z": 1, "a": 2}}]})",
    };
    for (const std::string& text : read) {
        SCOPED_TRACE(text.substr(0, 80));
        JsonDoc quick;
        ASSERT_TRUE(JsonDoc::read(text, quick));
        Json expected = general(text);
        ASSERT_FALSE(expected.is_discarded());
        EXPECT_TRUE(same(quick.root(), expected));
        JsonDoc parsed;
        LoadError err;
        ASSERT_TRUE(JsonText::parse(text, parsed, err));
        EXPECT_TRUE(same(parsed.root(), expected));
    }
}

TEST(JsonTextTest, WhatTheQuickReaderLeavesTheGeneralParserReadsOrRefuses) {
    struct Case {
        std::string text;
        bool valid;  // what the general parser makes of it
    } cases[] = {
        {"", false}, {" ", false}, {"{", false}, {"[1,]", false}, {"{\"a\":1,}", false}, {"[1 2]", false},
        {"01", false}, {"-", false}, {"1.", false}, {".5", false}, {"1e", false}, {"+1", false},
        {"1e400", false}, {"NaN", false}, {"tru", false}, {"nulls", false}, {"{\"a\" 1}", false},
        {"{a:1}", false}, {"'a'", false}, {"\"tab\there\"", false}, {"\"\\x\"", false}, {"\"\\u12\"", false},
        {"\"open", false}, {"[1] [2]", false}, {"// c\n1", false}, {"\"\\ud800\"", false},
        {"\"\\udc00\"", false}, {"\"\xff\"", false}, {"\"\xc3\x28\"", false}, {nested(513), false},
        // Read by the general parser only: text past ASCII, surrogate pairs, a byte-order mark.
        {"\"caf\xc3\xa9\"", true}, {"\"\\ud83d\\ude00\"", true}, {"\xef\xbb\xbf[1]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        JsonDoc quick;
        EXPECT_FALSE(JsonDoc::read(c.text, quick));
        EXPECT_TRUE(quick.root().is_null());
        JsonDoc parsed;
        LoadError err;
        EXPECT_EQ(JsonText::parse(c.text, parsed, err), c.valid) << err.message;
        if (c.valid) {
            EXPECT_TRUE(same(parsed.root(), general(c.text)));
        } else {
            EXPECT_EQ(err.code, LoadCode::MalformedJson);
            EXPECT_FALSE(err.message.empty());
            EXPECT_TRUE(parsed.root().is_null());
        }
    }
}

// Every content file is read by the quick reader, into what the general parser makes of it.
TEST(JsonTextTest, TheGameContentIsReadQuickly) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TV_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        SCOPED_TRACE(entry.path().string());
        JsonDoc quick;
        ASSERT_TRUE(JsonDoc::read(text, quick));
        EXPECT_TRUE(same(quick.root(), general(text)));
        ++files;
    }
    EXPECT_GT(files, 40);
}

// Members by key: sorted as the general parser's map holds them, a repeated key keeping its last
// value, found whether the object is scanned (few members) or halved (many).
TEST(JsonTextTest, MembersAreFoundByKeyInKeyOrder) {
    std::string text = "{";
    for (int i = 40; i >= 0; --i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    text += "\"k7\": \"again\", \"_note\": null}";
    JsonDoc doc;
    ASSERT_TRUE(JsonDoc::read(text, doc));
    const JsonValue& root = doc.root();
    EXPECT_TRUE(same(root, general(text)));
    ASSERT_EQ(root.size(), 42u);
    for (int i = 0; i <= 40; ++i) {
        const JsonValue* v = root.find("k" + std::to_string(i));
        ASSERT_NE(v, nullptr) << i;
        if (i == 7)
            EXPECT_EQ(v->str(), "again");
        else
            EXPECT_EQ(v->asUint64(), uint64_t(i));
    }
    for (const char* absent : {"", "k", "k41", "k07", "l", "_"}) EXPECT_EQ(root.find(absent), nullptr) << absent;
    ASSERT_NE(root.find("_note"), nullptr);
    EXPECT_EQ(root[0].find("k"), nullptr) << "a number has no members";

    JsonDoc small;
    ASSERT_TRUE(JsonDoc::read(R"({"name": "x", "active": true, "tag": "t"})", small));
    EXPECT_EQ(small.root().find("active")->key(), "active");
    EXPECT_TRUE(small.root().find("active")->asBool());
    EXPECT_EQ(small.root().find("nam"), nullptr);
    EXPECT_EQ(small.root().find("names"), nullptr);
}

// The strings live in the document's own copy of the text: they outlive the text and survive a move.
TEST(JsonTextTest, ADocumentOwnsItsStrings) {
    auto text = std::make_unique<std::string>(R"({"plain": "abcdefghijklmnopqrstuvwxyz", "esc": "a\nb\u00e9"})");
    JsonDoc first;
    ASSERT_TRUE(JsonDoc::read(*text, first));
    text.reset();
    JsonDoc moved = std::move(first);
    EXPECT_EQ(moved.root().find("plain")->str(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(moved.root().find("esc")->str(), "a\nb\xc3\xa9");
    // What the general parser read (text past ASCII) is held the same way.
    JsonDoc wide;
    LoadError err;
    ASSERT_TRUE(JsonText::parse("{\"caf\xc3\xa9\": [\"\\ud83d\\ude00\", -1, 2, 0.5]}", wide, err));
    JsonDoc wideMoved = std::move(wide);
    const JsonValue* list = wideMoved.root().find("caf\xc3\xa9");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 4u);
    EXPECT_EQ((*list)[0].str(), "\xf0\x9f\x98\x80");
    EXPECT_EQ((*list)[1].asInt64(), -1);
    EXPECT_EQ((*list)[2].asUint64(), 2u);
    EXPECT_EQ((*list)[3].asDouble(), 0.5);
}

// A document kept between runs reads back as the one parsed, and only for the text it was made of.
TEST(JsonTextTest, AKeptDocumentReadsBackOnlyForItsOwnText) {
    std::ifstream in(std::string(TV_CONTENT_DIR) + "/prefabs/tractor_rig.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string texts[] = {
        ss.str(),
        R"({"b": [1, -2, 2.5, true, false, null, "x\ny"], "a": {"k": 1, "k": "last", "": {}}, "e": []})",
        "\"caf\xc3\xa9\"",  // read by the general parser
        "-0.0",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        JsonDoc parsed;
        LoadError err;
        ASSERT_TRUE(JsonText::parse(text, parsed, err));
        const uint64_t hash = JsonDoc::hashText(text);
        const std::string kept = parsed.persisted(hash, text.size());
        parsed = JsonDoc();  // what comes back owns all it points at
        JsonDoc back;
        ASSERT_TRUE(JsonDoc::restore(kept, hash, text.size(), back));
        EXPECT_TRUE(same(back.root(), general(text)));
        JsonDoc refused;
        EXPECT_FALSE(JsonDoc::restore(kept, hash ^ 1, text.size(), refused)) << "another text's hash";
        EXPECT_FALSE(JsonDoc::restore(kept, hash, text.size() + 1, refused)) << "another text's size";
        EXPECT_FALSE(JsonDoc::restore(kept.substr(0, kept.size() - 1), hash, text.size(), refused));
        EXPECT_FALSE(JsonDoc::restore(kept + '\0', hash, text.size(), refused));
        EXPECT_FALSE(JsonDoc::restore("", hash, text.size(), refused));
        // A byte changed anywhere: the kept bytes' own checksum no longer matches.
        for (size_t at = 0; at < kept.size(); at += 1 + kept.size() / 97) {
            std::string bad = kept;
            bad[at] = char(bad[at] ^ 0x10);
            EXPECT_FALSE(JsonDoc::restore(bad, hash, text.size(), refused)) << "byte " << at;
        }
        EXPECT_TRUE(refused.root().is_null());
    }
    EXPECT_NE(JsonDoc::hashText("{\"a\": 1}"), JsonDoc::hashText("{\"a\": 2}"));
    EXPECT_NE(JsonDoc::hashText(std::string(40, 'a')), JsonDoc::hashText(std::string(41, 'a')));
}

namespace {
// Every value of a document touched, strings byte by byte (the sanitizers see a stray pointer).
size_t walk(const JsonValue& v) {
    size_t n = 1 + v.key().size();
    for (char c : v.key()) n += c == '\x7f';
    if (v.is_string())
        for (char c : v.str()) n += c == '\x7f';
    for (const JsonValue& child : v) n += walk(child);
    return n;
}
}  // namespace

// Kept bytes whose checksum was made to match after a change (a bad disk, a hostile file) are
// still checked value by value: whatever comes back points only inside itself.
TEST(JsonTextTest, AKeptDocumentWithAMatchingChecksumIsStillChecked) {
    const std::string text = R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [1, 2, 3]}]},
                                  {"name": "C", "components": [{"type": "T", "fields": {"s": "text"}}]}]})";
    JsonDoc parsed;
    ASSERT_TRUE(JsonDoc::read(text, parsed));
    const uint64_t hash = JsonDoc::hashText(text);
    const std::string kept = parsed.persisted(hash, text.size());
    // The header: a tag, the text's hash and size, then the checksum of what follows it.
    constexpr size_t kChecksumAt = 24, kHeader = 48;
    auto resealed = [&](std::string bytes) {
        const uint64_t sum = JsonDoc::hashText(std::string_view(bytes).substr(kHeader));
        std::memcpy(bytes.data() + kChecksumAt, &sum, sizeof sum);
        return bytes;
    };
    JsonDoc unchanged;
    ASSERT_TRUE(JsonDoc::restore(resealed(kept), hash, text.size(), unchanged)) << "resealing alone changes nothing";
    int refused = 0;
    for (size_t at = kHeader; at < kept.size(); ++at)
        for (unsigned char flip : {0x01, 0x80, 0xff}) {
            std::string bad = kept;
            bad[at] = char(static_cast<unsigned char>(bad[at]) ^ flip);
            JsonDoc back;
            if (JsonDoc::restore(resealed(bad), hash, text.size(), back))
                EXPECT_GT(walk(back.root()), 0u);
            else
                ++refused;
        }
    EXPECT_GT(refused, 0);
}
