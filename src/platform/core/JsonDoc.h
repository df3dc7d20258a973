#pragma once
// A read-only JSON document for content files: one parse into a flat array of values and one copy
// of the text the strings point into, a handful of allocations per file where a tree of maps and
// strings takes one per key. An object's members lie side by side, sorted by key (as a std::map
// would hold them) with a repeated key keeping its last value; an array's elements likewise.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tv {

class JsonValue {
public:
    enum class Type : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    Type type() const { return type_; }
    bool is_null() const { return type_ == Type::Null; }
    bool is_boolean() const { return type_ == Type::Boolean; }
    // Non-negative integers are Unsigned, negative ones Integer, the rest Float.
    bool is_number() const { return type_ == Type::Integer || type_ == Type::Unsigned || type_ == Type::Float; }
    bool is_number_integer() const { return type_ == Type::Integer || type_ == Type::Unsigned; }
    bool is_number_unsigned() const { return type_ == Type::Unsigned; }
    bool is_number_float() const { return type_ == Type::Float; }
    bool is_string() const { return type_ == Type::String; }
    bool is_array() const { return type_ == Type::Array; }
    bool is_object() const { return type_ == Type::Object; }
    bool is_structured() const { return type_ == Type::Array || type_ == Type::Object; }
    // "null", "boolean", "number", "string", "array" or "object", for fault texts.
    const char* type_name() const;

    // Scalars; each only for a value of its type (a number of any kind for asDouble).
    bool asBool() const { return u_ != 0; }
    double asDouble() const {
        return type_ == Type::Float ? f_ : type_ == Type::Unsigned ? double(u_) : double(i_);
    }
    int64_t asInt64() const { return i_; }
    uint64_t asUint64() const { return u_; }
    std::string_view str() const { return {str_, count_}; }

    // Arrays and objects: their elements, or their members in key order. Empty for a scalar.
    size_t size() const { return is_structured() ? count_ : 0; }
    bool empty() const { return size() == 0; }
    const JsonValue* begin() const { return is_structured() ? first_ : nullptr; }
    const JsonValue* end() const { return is_structured() ? first_ + count_ : nullptr; }
    const JsonValue& operator[](size_t i) const { return first_[i]; }
    // A member of an object by key; null when there is none (or this is no object).
    const JsonValue* find(std::string_view key) const;
    // The key of an object's member (empty for anything else).
    std::string_view key() const { return {key_, keyLength_}; }

private:
    friend class JsonDoc;
    friend struct JsonBuilder;
    const char* key_ = nullptr;
    uint32_t keyLength_ = 0;
    uint32_t count_ = 0;  // a string's length, a container's size
    Type type_ = Type::Null;
    union {
        bool b_;
        int64_t i_;
        uint64_t u_ = 0;
        double f_;
        const char* str_;
        const JsonValue* first_;
    };
};

class JsonDoc {
public:
    // Deeper documents are refused, so nothing that walks a value recursively can run out of stack.
    static constexpr int kMaxDepth = 512;

    JsonDoc() = default;
    JsonDoc(JsonDoc&&) noexcept = default;
    JsonDoc& operator=(JsonDoc&&) noexcept = default;

    // The document; null until something is read.
    const JsonValue& root() const { return values_.empty() ? kNull : values_.back(); }

    // Reads a whole document of plain JSON into `out`: true when it is one, false (with `out`
    // untouched) for anything else: malformed text, a nesting too deep, and what is left to the
    // general parser (bytes past ASCII, surrogate pairs, a byte-order mark). Integers are read as 64 bits
    // where they fit (non-negative ones unsigned), everything else as the nearest double.
    static bool read(std::string_view text, JsonDoc& out);

    // The same document built from a tree the general parser made (for what read() leaves to it).
    // The tree must be no deeper than kMaxDepth.
    static JsonDoc fromTree(const nlohmann::json& tree);

    // A 64-bit hash of a text, quick enough to check a megabyte of content on every load.
    static uint64_t hashText(std::string_view text);

    // The document as bytes to keep between runs, tied to the text it was read from by `textHash`
    // (hashText of it) and its size; `restore` takes such bytes back. For documents made by read().
    std::string persisted(uint64_t textHash, size_t textSize) const;
    // False (with `out` untouched) for bytes that are not a whole, intact persisted document of a
    // text with this hash and size: anything else is checked, never trusted.
    static bool restore(std::string_view bytes, uint64_t textHash, size_t textSize, JsonDoc& out);

private:
    friend struct JsonBuilder;
    static const JsonValue kNull;
    std::unique_ptr<char[]> text_;
    size_t textBytes_ = 0;
    std::vector<JsonValue> values_;
};

}  // namespace tv
