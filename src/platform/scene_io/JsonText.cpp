/*
 * Turns JSON text into a JsonDoc, or into a fault that says where and why it could not be read.
 * JsonText::parse tries JsonDoc::read first and falls back to nlohmann's parser. A text that both
 * refuse is scanned once more with ErrorPosition, whose byte count lineColumn turns into a line
 * and column and whose message describe trims.
 */
#include "platform/scene_io/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace tv {

namespace {

// Reads nothing; only notes where the parser gave up. Run only after a failed parse, for the position.
class ErrorPosition : public nlohmann::json_sax<Json> {
public:
    size_t position = 0;
    std::string what;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
        position = pos;
        what = ex.what();
        return false;
    }
};

// nlohmann's text carries its own id and position prefix; keep only the description.
std::string describe(std::string what) {
    if (!what.empty() && what.front() == '[') {
        size_t close = what.find("] ");
        if (close != std::string::npos) what.erase(0, close + 2);
    }
    const std::string at = "parse error at ";
    if (what.compare(0, at.size(), at) == 0) {
        size_t colon = what.find(": ");
        if (colon != std::string::npos) what.erase(0, colon + 2);
    }
    return what.empty() ? std::string("not valid JSON") : what;
}

}  // namespace

void JsonText::lineColumn(std::string_view text, size_t byte, int& line, int& column) {
    byte = std::min(byte, text.size());
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < byte; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    column = int(byte - lineStart) + 1;
}

int JsonText::depth(const Json& j) {
    int deepest = 0;
    // Each entry pairs a value with the number of containers around it. For [[1]] the outer array
    // gives 1, the inner one 2, and the scalar is skipped, so the result is 2.
    std::vector<std::pair<const Json*, int>> stack{{&j, 0}};
    while (!stack.empty()) {
        auto [v, d] = stack.back();
        stack.pop_back();
        if (!v->is_structured()) continue;
        deepest = std::max(deepest, d + 1);
        if (deepest > kMaxDepth) return deepest;  // no need to measure the rest
        for (const Json& child : *v) stack.emplace_back(&child, d + 1);
    }
    return deepest;
}

bool JsonText::parse(std::string_view text, JsonDoc& out, LoadError& err) {
    if (JsonDoc::read(text, out)) return true;
    out = JsonDoc();
    Json tree = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!tree.is_discarded()) {
        if (depth(tree) <= kMaxDepth) {
            out = JsonDoc::fromTree(tree);
            return true;
        }
        err.code = LoadCode::MalformedJson;
        err.line = err.column = 0;
        err.message = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    ErrorPosition sax;
    // The first parse ran without exceptions and kept no position, hence this second run.
    Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, /*strict=*/true);
    err.code = LoadCode::MalformedJson;
    // The parser counts bytes read, so the offending byte is the one before that count.
    lineColumn(text, sax.position > 0 ? sax.position - 1 : 0, err.line, err.column);
    err.message = describe(sax.what);
    return false;
}

}  // namespace tv
