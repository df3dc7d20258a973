// No input may crash the loader or leak: truncated files, random bytes, mutated files and wrong
// JSON types in every place. Each must come back as faults and no scene.
#include <gtest/gtest.h>

#include <random>

#include "LoaderFixture.h"

namespace tv::test {
namespace {

// Reads through the same DirectoryContent as the loader. A missing file fails the test and gives
// an empty string, so callers need not handle a null.
std::string readFixture(const std::string& rel) {
    DirectoryContent c(dataDir());
    auto t = c.read(rel);
    EXPECT_TRUE(t) << rel;
    return t ? *t : std::string();
}

// Either a scene and no faults, or faults and no scene; every fault says something.
void expectConsistent(const std::unique_ptr<Scene>& s, const std::vector<LoadError>& errors) {
    // Compares the two conditions with each other, so it fails both for a scene that comes with
    // faults and for no scene without a reason.
    EXPECT_EQ(s == nullptr, !errors.empty()) << allText(errors);
    for (const LoadError& e : errors) {
        EXPECT_NE(e.code, LoadCode::Ok);
        EXPECT_FALSE(e.message.empty()) << e.text();
    }
}

// Cuts the file at each byte up to its last brace, which puts the end of input inside strings,
// numbers, escapes and between tokens in turn.
TEST_F(LoaderTest, EveryTruncationOfAValidFileIsMalformedAtItsEnd) {
    const std::string full = readFixture("scenes/showcase.json");
    // Also guards the loop below: for an empty string rfind returns npos, the largest size_t, and
    // the prefixes would run far past the text.
    ASSERT_GT(full.size(), 500u);
    // The whole file has to load, so that each failure below is due to the cut alone.
    ASSERT_TRUE(loadText(full)) << allText(errors);
    const size_t lastBrace = full.rfind('}');
    // At n == lastBrace the prefix stops just before the final brace, the longest cut that is
    // still malformed. With the brace in, only what follows it would be lost and the scene would
    // load.
    for (size_t n = 0; n <= lastBrace; ++n) {
        // A view into the full text, with no terminator at its end: a parser that ignored the
        // length would read on into the rest of the file.
        std::string_view prefix(full.data(), n);
        auto s = loadText(prefix);
        ASSERT_FALSE(s) << "prefix of " << n << " bytes loaded";
        ASSERT_EQ(errors.size(), 1u) << n;
        EXPECT_EQ(errors[0].code, LoadCode::MalformedJson) << n;
        // A cut file is wrong where it ends (or earlier, inside a cut token); never past it.
        int endLine = 0, endColumn = 0;
        // Offset n is the place just after the last byte of the prefix, the furthest position a
        // fault may name.
        JsonText::lineColumn(prefix, n, endLine, endColumn);
        // The line decides first and the column only on the same line, as a fault on an earlier
        // line may have a larger column than the end has.
        EXPECT_TRUE(errors[0].line < endLine || (errors[0].line == endLine && errors[0].column <= endColumn))
            << n << ": " << errors[0].text();
        EXPECT_GE(errors[0].line, 1);
    }
}

// Neither part expects a particular fault; they ask for a return with a consistent result. The
// fixed seed gives the same engine output on each run, though the distributions may turn it into
// other values under another standard library.
TEST_F(LoaderTest, RandomBytesAndMutatedFilesNeverCrash) {
    std::mt19937 rng(20240611);
    // The distribution is made over int because the standard does not define it for char.
    auto byte = [&] { return char(std::uniform_int_distribution<int>(0, 255)(rng)); };
    for (int i = 0; i < 300; ++i) {
        // Lengths run from 0 to 400, so empty input is drawn too, and zero bytes may stand
        // anywhere in the text.
        std::string junk(std::uniform_int_distribution<size_t>(0, 400)(rng), '\0');
        for (char& c : junk) c = byte();
        auto s = loadText(junk);
        EXPECT_FALSE(s);
        expectConsistent(s, errors);
    }
    // Small edits of real files reach deep into the loader rather than stopping at the parser.
    const char* tokens[] = {"{",
                            "}",
                            "[",
                            "]",
                            ",",
                            ":",
                            "\"",
                            "null",
                            "1e38",
                            "-1",
                            "3000000000",
                            "{\"ref\": \"\"}",
                            "\"prefab\": \"rig\",",
                            "\"rig\"",
                            "[]",
                            "{}",
                            "true",
                            "\"Brakes\""};
    for (const char* file : {"scenes/showcase.json", "scenes/prefabs.json", "scenes/events.json"}) {
        const std::string base = readFixture(file);
        for (int i = 0; i < 400; ++i) {
            std::string m = base;
            int edits = std::uniform_int_distribution<int>(1, 3)(rng);
            // An erase may have emptied the text, and then size() - 1 would wrap to the largest
            // size_t.
            for (int k = 0; k < edits && !m.empty(); ++k) {
                size_t at = std::uniform_int_distribution<size_t>(0, m.size() - 1)(rng);
                // Four values for three kinds of edit: 2 and 3 both insert a token, so about half
                // of the edits are insertions.
                switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
                    case 0:
                        m[at] = byte();
                        break;
                    case 1:
                        // The count may reach past the end; erase then stops at the end, and at is
                        // always a valid index here.
                        m.erase(at, std::uniform_int_distribution<size_t>(1, 12)(rng));
                        break;
                    default:
                        m.insert(at, tokens[std::uniform_int_distribution<size_t>(0, std::size(tokens) - 1)(rng)]);
                }
            }
            auto s = loadText(m);
            // An edit can be harmless, for instance inside a label, so a loaded scene is as good a
            // result as a fault.
            expectConsistent(s, errors);
        }
    }
}

// Well-formed JSON with one value swapped for another of any type, anywhere in the tree.
TEST_F(LoaderTest, AnyValueReplacedByAnyOtherNeverCrashes) {
    std::mt19937 rng(77);
    // In these brace lists, pairs that begin with a string make an object, so {{"ref", "Tractor"}}
    // is {"ref": "Tractor"}, while {1, 2, 3} makes an array.
    const Json replacements[] = {nullptr,
                                 0,
                                 -1,
                                 1e38,
                                 3000000000LL,
                                 "x",
                                 "",
                                 Json::array(),
                                 Json::object(),
                                 Json{1, 2, 3},
                                 Json{{"ref", "Tractor"}},
                                 Json{{"ref", ""}},
                                 true,
                                 Json{{"prefab", "rig"}},
                                 Json{{"name", "N"}},
                                 Json::array({Json::object()})};
    int loaded = 0, faulted = 0;
    for (const char* file : {"scenes/showcase.json", "scenes/prefabs.json", "scenes/events.json"}) {
        const Json base = Json::parse(readFixture(file));
        std::vector<Json::json_pointer> places;
        const Json flat = base.flatten();  // leaves only; add their parents too
        // Walks from each leaf up towards the root: /objects/0/name also adds /objects/0 and
        // /objects. The root itself is left out, since its pointer is empty. A parent is added
        // once for each leaf below it, so large parts of the tree are swapped more often.
        for (auto it = flat.begin(); it != flat.end(); ++it)
            for (Json::json_pointer p(it.key()); !p.empty(); p = p.parent_pointer()) places.push_back(p);
        for (int i = 0; i < 300; ++i) {
            // Starts from the untouched file each time, so a scene differs from it in one place
            // only.
            Json m = base;
            const auto& at = places[std::uniform_int_distribution<size_t>(0, places.size() - 1)(rng)];
            // The pointer came from the same file, so it names an existing value and this replaces
            // it rather than creating a new key.
            m[at] = replacements[std::uniform_int_distribution<size_t>(0, std::size(replacements) - 1)(rng)];
            // Goes back to text so that the swap takes the loader's normal way in. What dump
            // writes is valid JSON, so the faults come from the checks after parsing.
            auto s = loadText(m.dump());
            expectConsistent(s, errors);
            (s ? loaded : faulted)++;
        }
    }
    // The swaps must reach the loader's own checks, not only the parser's.
    EXPECT_GT(faulted, 300);
    // Three files with 300 swaps each make 900 loads. Some swaps put in an acceptable value, and a
    // loader that refused everything would fail here.
    EXPECT_GT(loaded, 10);
}

// Wrong JSON types and sizes in every place the loader reads.
TEST_F(LoaderTest, WrongShapesAnywhereAreFaults) {
    // The code is that of the first fault; a text may cause more, as the array [1, "x", null] has
    // three wrong elements.
    struct Case {
        std::string text;
        LoadCode code;
    };
    // This is well-formed, yet expected as MalformedJson: nesting of 100000 levels has to be
    // refused while parsing, before any code recurses over the result.
    const std::string deepArray = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObjects = R"({"name": "o"})";
    // Wraps the innermost object 150 times, giving 151 objects inside each other. The expected
    // code is WrongValueType, so this depth gets through the parser and is refused by the loader.
    for (int i = 0; i < 150; ++i) deepObjects = R"({"name": "o", "children": [)" + deepObjects + "]}";
    std::string hugeArray = "[";
    // 200000 numbers where a position takes three: the length must be checked, not just the type
    // of the elements.
    for (int i = 0; i < 200000; ++i) hugeArray += i ? ",0" : "0";
    hugeArray += "]";
    // The value is pasted in as raw JSON, so a string has to bring its own quotes. The object is
    // called T, so that a reference to "T" finds its owner and the case fails for its other flaw.
    auto withField = [](const std::string& field, const std::string& value) {
        return R"({"objects": [{"name": "T", "components": [{"type": "Brakes", "fields": {")" + field + "\": " + value +
               "}}]}]}";
    };
    // The two long gear numbers are 2^64 - 1 and -2^63. Cut down to 32 bits they would become -1
    // and 0, which look like ordinary gears, so the range must be checked before narrowing. Shape
    // is judged before lookup: mesh 5 is a wrong value, while an empty mesh name is an unknown
    // asset.
    const Case cases[] = {
        {"", LoadCode::MalformedJson},
        {"null", LoadCode::WrongValueType},
        {"[]", LoadCode::WrongValueType},
        {"7", LoadCode::WrongValueType},
        {R"({"objects": {}})", LoadCode::WrongValueType},
        {R"({"objects": [1, "x", null]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": 5}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": ""}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "a/b"}]})", LoadCode::WrongValueType},
        {R"({"objects": [{}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "A", "tag": 3}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "A", "rotation": {"x": 1}}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "A", "scale": "big"}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "A", "position": )" + hugeArray + "}]}", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "A", "children": {}}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "A", "children": [[]]}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "A", "components": "Brakes"}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "A", "components": [{"type": 7}]}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "A", "components": [{"type": "Brakes", "fields": []}]}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"name": "A", "components": [{"type": "Brakes", "enabled": 1}]}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"prefab": 3}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"prefab": "../build"}]})", LoadCode::MissingFile},
        {R"({"objects": [{"prefab": "/etc/passwd"}]})", LoadCode::MissingFile},
        {R"({"objects": [{"prefab": "rig", "overrides": []}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"prefab": "rig", "overrides": {"Lights": 1}}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"prefab": "rig", "overrides": {"Lights": {"components": []}}}]})", LoadCode::WrongValueType},
        {R"({"objects": [{"prefab": "rig", "overrides": {"": {"components": {"Brakes": 1}}}}]})",
         LoadCode::WrongValueType},
        {R"({"objects": [{"prefab": "rig", "overrides": {"": {"enabled": {"Brakes": "no"}}}}]})",
         LoadCode::WrongValueType},
        {R"({"objects": [{"prefab": "rig", "overrides": {"//": {}}}]})", LoadCode::DanglingReference},
        {deepArray, LoadCode::MalformedJson},
        {R"({"objects": [)" + deepObjects + "]}", LoadCode::WrongValueType},
        {withField("brake", "[1]"), LoadCode::WrongValueType},
        {withField("gear", "2.5"), LoadCode::WrongValueType},
        {withField("gear", "18446744073709551615"), LoadCode::WrongValueType},
        {withField("gear", "-9223372036854775808"), LoadCode::WrongValueType},
        {withField("on", "0"), LoadCode::WrongValueType},
        {withField("label", "{}"), LoadCode::WrongValueType},
        {withField("offset", "[1, 2, \"3\"]"), LoadCode::WrongValueType},
        {withField("turn", "[1, 2]"), LoadCode::WrongValueType},
        {withField("tint", "\"#zzzzzz\""), LoadCode::WrongValueType},
        {withField("mode", "\"Medium\""), LoadCode::WrongValueType},
        {withField("ratios", "{}"), LoadCode::WrongValueType},
        {withField("ratios", "[1, \"2\"]"), LoadCode::WrongValueType},
        {withField("wheels", "[{\"ref\": 3}]"), LoadCode::WrongValueType},
        {withField("BLWC", "\"T\""), LoadCode::WrongValueType},
        {withField("BLWC", "{}"), LoadCode::WrongValueType},
        {withField("BLWC", "{\"ref\": \"T\", \"extra\": 1}"), LoadCode::UnknownField},
        {withField("BLWC", "{\"ref\": \"T\", \"component\": 5}"), LoadCode::WrongValueType},
        {withField("BLWC", "{\"ref\": \"T\", \"component\": \"Nope\"}"), LoadCode::UnknownType},
        {withField("BLWC", "{\"ref\": \"\"}"), LoadCode::DanglingReference},
        {withField("BLWC", "{\"ref\": \"T//\"}"), LoadCode::DanglingReference},
        {withField("target", "[]"), LoadCode::WrongValueType},
        {withField("mesh", "5"), LoadCode::WrongValueType},
        {withField("mesh", "\"\""), LoadCode::UnknownAsset},
    };
    for (const Case& c : cases) {
        // Some texts are hundreds of thousands of characters long, so only the start goes into the
        // trace.
        SCOPED_TRACE(c.text.substr(0, 120));
        auto s = loadText(c.text);
        EXPECT_FALSE(s);
        // errors[0] is read next, and an empty list has no such element.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].code, c.code) << allText(errors);
        expectConsistent(s, errors);
    }
}

// Field values the engine's own conversions must refuse rather than wrap or overflow.
// Enable when the core's float and enum conversions check their range.
TEST_F(LoaderTest, NumbersOutsideTheFieldsRangeAreFaults) {
    auto withField = [](const std::string& field, const std::string& value) {
        return R"({"objects": [{"name": "T", "components": [{"type": "Brakes", "fields": {")" + field + "\": " + value +
               "}}]}]}";
    };
    // 1e300 and 1e39 are valid doubles above the float maximum of about 3.4e38. 4294967296 is 2^32
    // and would wrap to 0 in 32 bits, while 7 fits but must still be refused as a mode. The first
    // entry is written as std::pair so that the list's element type can be deduced; the others
    // follow it.
    for (auto [field, value] : {std::pair{"brake", "1e300"},
                                {"offset", "[0, -1e300, 0]"},
                                {"mode", "4294967296"},
                                {"mode", "7"},
                                {"tint", "[1e39, 0, 0]"}}) {
        SCOPED_TRACE(std::string(field) + " = " + value);
        auto s = loadText(withField(field, value));
        EXPECT_FALSE(s);
        // The size is tested first in the same expression, so errors[0] is not touched when the
        // list is empty.
        EXPECT_TRUE(errors.size() == 1 && errors[0].code == LoadCode::WrongValueType) << allText(errors);
    }
}

}  // namespace
}  // namespace tv::test
