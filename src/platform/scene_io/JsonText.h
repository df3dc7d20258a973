#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Reflect.h"
#include "platform/scene_io/LoadError.h"

namespace tv {

// Parsing of content files without exceptions: a bad file becomes a MalformedJson fault with the
// line and column of the first bad byte.
class JsonText {
public:
    // Deeper documents are refused, so nothing that walks a value recursively can run out of stack.
    static constexpr int kMaxDepth = 512;

    // Parses `text`; on failure fills err (code, line, column, message; file is left to the caller).
    static bool parse(std::string_view text, Json& out, LoadError& err);

    // The quick reader alone: true with `out` set for a document it reads whole, false (with
    // `out` untouched) for anything else, which parse() gives to the general parser.
    static bool readQuickly(std::string_view text, Json& out);

    // 1-based line and column of the byte at 0-based offset `byte` (one past the end is allowed).
    static void lineColumn(std::string_view text, size_t byte, int& line, int& column);

    // Nesting depth of a value: 0 for a scalar, 1 for a flat array or object. Not recursive.
    static int depth(const Json& j);
};

}  // namespace tv
