// Content parsing: the quick reader builds exactly what the general parser builds, leaves every
// document it does not read (faults among them) to it, and reads the game's own content itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/scene_io/JsonText.h"

using namespace tv;

namespace {

// Equal values of equal types all the way down (1, 1u and 1.0 compare equal as values).
::testing::AssertionResult same(const Json& a, const Json& b, const std::string& where = "$") {
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << where << ": " << a.type_name() << " " << a.dump() << " against "
                                             << b.type_name() << " " << b.dump();
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << where << ": member counts differ";
        for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt) {
            if (it.key() != jt.key()) return ::testing::AssertionFailure() << where << ": keys " << it.key() << ", " << jt.key();
            if (auto r = same(*it, *jt, where + "." + it.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << where << ": lengths differ";
        for (size_t i = 0; i < a.size(); ++i)
            if (auto r = same(a[i], b[i], where + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float()) {
        // Bit for bit, so -0.0 and 0.0 differ.
        const double x = a.get<double>(), y = b.get<double>();
        if (std::memcmp(&x, &y, sizeof x) != 0) return ::testing::AssertionFailure() << where << ": " << x << " against " << y;
        return ::testing::AssertionSuccess();
    }
    if (a != b) return ::testing::AssertionFailure() << where << ": " << a.dump() << " against " << b.dump();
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
    };
    for (const std::string& text : read) {
        SCOPED_TRACE(text.substr(0, 80));
        Json quick;
        ASSERT_TRUE(JsonText::readQuickly(text, quick));
        Json expected = general(text);
        ASSERT_FALSE(expected.is_discarded());
        EXPECT_TRUE(same(quick, expected));
        Json parsed;
        LoadError err;
        ASSERT_TRUE(JsonText::parse(text, parsed, err));
        EXPECT_TRUE(same(parsed, expected));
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
        Json quick;
        EXPECT_FALSE(JsonText::readQuickly(c.text, quick));
        Json parsed;
        LoadError err;
        EXPECT_EQ(JsonText::parse(c.text, parsed, err), c.valid) << err.message;
        if (c.valid) {
            EXPECT_TRUE(same(parsed, general(c.text)));
        } else {
            EXPECT_EQ(err.code, LoadCode::MalformedJson);
            EXPECT_FALSE(err.message.empty());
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
        Json quick;
        ASSERT_TRUE(JsonText::readQuickly(text, quick));
        EXPECT_TRUE(same(quick, general(text)));
        ++files;
    }
    EXPECT_GT(files, 40);
}
