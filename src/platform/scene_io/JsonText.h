#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/JsonDoc.h"
#include "platform/core/Reflect.h"
#include "platform/scene_io/LoadError.h"

namespace tv {

// Parsing of content files without exceptions: a bad file becomes a MalformedJson fault with the
// line and column of the first bad byte.
class JsonText {
public:
    static constexpr int kMaxDepth = JsonDoc::kMaxDepth;

    // Parses `text` (JsonDoc::read, and the general parser for what that leaves); on failure fills
    // err (code, line, column, message; file is left to the caller) and leaves `out` null.
    static bool parse(std::string_view text, JsonDoc& out, LoadError& err);

    // 1-based line and column of the byte at 0-based offset `byte` (one past the end is allowed).
    static void lineColumn(std::string_view text, size_t byte, int& line, int& column);

    // Nesting depth of a value: 0 for a scalar, 1 for a flat array or object. Not recursive.
    static int depth(const Json& j);
};

}  // namespace tv
