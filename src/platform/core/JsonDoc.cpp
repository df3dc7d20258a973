/*
 * Turns JSON text or an nlohmann::json tree into a flat document: one array of values and one
 * block of characters, with strings, keys and containers pointing into them. Text goes through
 * Reader and a tree through build; both push values into a JsonBuilder, which places each finished
 * container's members side by side and sets the pointers once the array has stopped growing. For
 * keeping between runs, persisted writes the same two blocks with offsets in place of pointers,
 * and restore checks every one of them before making pointers again. A false from read or restore
 * leaves the output document untouched.
 */
#include "platform/core/JsonDoc.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tv {

const JsonValue JsonDoc::kNull{};

const char* JsonValue::type_name() const {
    switch (type_) {
        case Type::Null: return "null";
        case Type::Boolean: return "boolean";
        case Type::Integer:
        case Type::Unsigned:
        case Type::Float: return "number";
        case Type::String: return "string";
        case Type::Array: return "array";
        case Type::Object: return "object";
    }
    return "?";
}

// Gives null for a missing key and for a value that is not an object. It relies on the key order
// JsonBuilder::close sets up. With 20 members two halvings leave a window of at most 5 to scan.
const JsonValue* JsonValue::find(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    // Members are sorted; most objects are small enough that a scan beats halving.
    const JsonValue* lo = first_;
    const JsonValue* const end = first_ + count_;
    // Every member before lo has a smaller key; the one at hi, if any, not.
    const JsonValue* hi = end;
    while (hi - lo > 8) {
        const JsonValue* mid = lo + (hi - lo) / 2;
        if (mid->key() < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Runs on to end and not to hi, because the member at hi can be the match itself: hi moves to
    // mid also when the keys are equal. The first greater key ends the scan.
    for (; lo != end; ++lo) {
        const int c = lo->key().compare(key);
        if (c == 0) return lo;
        if (c > 0) break;
    }
    return nullptr;
}

// Values are made on a stack; a container, once closed, moves its members from the stack to the
// document side by side, so its subtree was placed before it and the root comes last. Until the
// document is whole a container holds the index of its first member, made a pointer at the end.
struct JsonBuilder {
    // Finished values whose container is still open; a closed container stands here as a single
    // value.
    std::vector<JsonValue> stack;
    std::vector<JsonValue> values;

    static JsonValue scalar(JsonValue::Type t) {
        JsonValue v;
        v.type_ = t;
        return v;
    }
    void null() { stack.push_back(scalar(JsonValue::Type::Null)); }
    void boolean(bool b) {
        stack.push_back(scalar(JsonValue::Type::Boolean));
        stack.back().u_ = b ? 1 : 0;
    }
    void integer(int64_t i) {
        stack.push_back(scalar(JsonValue::Type::Integer));
        stack.back().i_ = i;
    }
    void unsignedInteger(uint64_t u) {
        stack.push_back(scalar(JsonValue::Type::Unsigned));
        stack.back().u_ = u;
    }
    void number(double d) {
        stack.push_back(scalar(JsonValue::Type::Float));
        stack.back().f_ = d;
    }
    void string(const char* s, size_t n) {
        stack.push_back(scalar(JsonValue::Type::String));
        stack.back().str_ = s;
        stack.back().count_ = uint32_t(n);
    }
    // Names the value made last as a member.
    void key(const char* s, size_t n) {
        // The value must already be on the stack, so callers push it first and name it after. For
        // a container that means after its close, when the container itself is on top.
        stack.back().key_ = s;
        stack.back().keyLength_ = uint32_t(n);
    }

    // The mark to hand to close: whatever is pushed from here on becomes a member of the container
    // being opened.
    size_t open() const { return stack.size(); }

    // For [1,[2,3]] the inner close moves 2 and 3 to values 0 and 1 and leaves an array with index
    // 0, count 2 on the stack. The outer close moves 1 and that array to values 2 and 3 and leaves
    // an array with index 2, count 2, which finish appends as value 4.
    void close(size_t mark, JsonValue::Type t) {
        auto from = stack.begin() + std::ptrdiff_t(mark);
        size_t n = stack.size() - mark;
        if (t == JsonValue::Type::Object && n > 1) {
            // In key order, as a std::map holds them; a repeated key keeps its last value. An
            // insertion sort is stable, allocates nothing and is quick on the few, mostly sorted
            // keys content objects have.
            if (n <= 32) {
                for (size_t i = 1; i < n; ++i) {
                    JsonValue v = from[std::ptrdiff_t(i)];
                    size_t k = i;
                    // The strict comparison keeps equal keys in the order they were read, which
                    // the removal of repeats below depends on.
                    for (; k > 0 && v.key() < from[std::ptrdiff_t(k - 1)].key(); --k)
                        from[std::ptrdiff_t(k)] = from[std::ptrdiff_t(k - 1)];
                    from[std::ptrdiff_t(k)] = v;
                }
            } else {
                std::stable_sort(from, stack.end(),
                                 [](const JsonValue& a, const JsonValue& b) { return a.key() < b.key(); });
            }
            size_t kept = 0;
            for (size_t i = 0; i < n; ++i) {
                // Of a run of equal keys only the last is kept: {"a":1,"b":2,"a":3} sorts to a=1,
                // a=3, b=2 and leaves a=3, b=2. Members of a dropped container stay in the values
                // array, with nothing pointing at them.
                if (i + 1 < n && from[std::ptrdiff_t(i)].key() == from[std::ptrdiff_t(i + 1)].key()) continue;
                from[std::ptrdiff_t(kept++)] = from[std::ptrdiff_t(i)];
            }
            n = kept;
        }
        JsonValue c = scalar(t);
        c.count_ = uint32_t(n);
        // Taken before the insert, so it is the index the first member is about to get. An empty
        // container gets an index too, with a count of 0.
        c.u_ = values.size();
        values.insert(values.end(), from, from + std::ptrdiff_t(n));
        // Also drops the leftovers behind the kept members when repeated keys were removed.
        stack.resize(mark);
        stack.push_back(c);
    }

    void finish(JsonDoc& out, std::unique_ptr<char[]> text, size_t textBytes) {
        // The root goes in before any pointer is made, since this push may move the whole array.
        // Moving the vector and the text into the document afterwards keeps their memory where it
        // is, so the pointers stay good.
        values.push_back(stack.back());
        for (JsonValue& v : values)
            if (v.is_structured()) v.first_ = values.data() + v.u_;
        out.text_ = std::move(text);
        out.textBytes_ = textBytes;
        out.values_ = std::move(values);
    }
};

namespace {

// Reads the plain JSON content files are made of; gives up on anything else, faults included,
// which the general parser then reads or reports.
class Reader {
public:
    // The copy must hold the same bytes as the text, as a position in one is used as the position
    // in the other.
    Reader(std::string_view text, char* copy) : start_(text.data()), p_(text.data()), end_(text.data() + text.size()), copy_(copy) {}

    bool document(JsonBuilder& b) {
        if (*std::localeconv()->decimal_point != '.') return false;  // strtod would read numbers otherwise
        skipSpace();
        if (!value(b, 0)) return false;
        skipSpace();
        // Anything but white space after the root value makes the read fail. After a failure the
        // builder holds half a document and has to be thrown away.
        return p_ == end_;
    }

private:
    const char* start_;
    const char* p_;
    const char* end_;
    char* copy_;  // the text's copy, where strings are unescaped in place
    std::string scratch_;

    static bool digit(char c) { return c >= '0' && c <= '9'; }
    bool at(char c) const { return p_ != end_ && *p_ == c; }

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // On success exactly one value has been added to the stack, which object and array count on.
    // Only containers add to the depth: the outermost has depth 1, and a scalar has none.
    bool value(JsonBuilder& b, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return object(b, depth + 1);
            case '[': return array(b, depth + 1);
            case '"': {
                const char* s;
                size_t n;
                if (!string(s, n)) return false;
                b.string(s, n);
                return true;
            }
            case 't': return literal("true", 4) && (b.boolean(true), true);
            case 'f': return literal("false", 5) && (b.boolean(false), true);
            case 'n': return literal("null", 4) && (b.null(), true);
            default: return number(b);
        }
    }

    // Does not look at what follows the word: in "truex" the word matches, and the caller then
    // fails on the x, which is neither a comma, a closing bracket nor the end.
    bool literal(const char* word, size_t n) {
        if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    bool object(JsonBuilder& b, int depth) {
        if (depth > JsonDoc::kMaxDepth) return false;
        ++p_;
        const size_t mark = b.open();
        skipSpace();
        if (at('}')) {
            ++p_;
            b.close(mark, JsonValue::Type::Object);
            return true;
        }
        for (;;) {
            const char* key;
            size_t keyLength;
            // This check also refuses a comma before the closing brace, as a quote has to follow
            // each comma.
            if (!at('"') || !string(key, keyLength)) return false;
            skipSpace();
            if (!at(':')) return false;
            ++p_;
            skipSpace();
            if (!value(b, depth)) return false;
            // Named only now, because value has just put the member on top of the stack. The key's
            // text stays valid meanwhile, since it lies in the copy and later strings write over
            // their own bytes only.
            b.key(key, keyLength);
            skipSpace();
            if (at(',')) {
                ++p_;
                skipSpace();
            } else if (at('}')) {
                ++p_;
                b.close(mark, JsonValue::Type::Object);
                return true;
            } else {
                return false;
            }
        }
    }

    bool array(JsonBuilder& b, int depth) {
        if (depth > JsonDoc::kMaxDepth) return false;
        ++p_;
        const size_t mark = b.open();
        skipSpace();
        if (at(']')) {
            ++p_;
            b.close(mark, JsonValue::Type::Array);
            return true;
        }
        for (;;) {
            // After a comma a closing bracket lands here too and fails as a number without digits,
            // so [1,] is refused.
            if (!value(b, depth)) return false;
            skipSpace();
            if (at(',')) {
                ++p_;
                skipSpace();
            } else if (at(']')) {
                ++p_;
                b.close(mark, JsonValue::Type::Array);
                return true;
            } else {
                return false;
            }
        }
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // The casts matter where char is signed: a byte from 0x80 up would otherwise be negative and
    // compare as a control character.
    static bool plain(char c) {
        return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80;
    }

    // At the opening quote; `s` and `n` get the text, in the copy: where the string has no escapes
    // it is the copy of its own bytes, else it is unescaped over them (never longer than they are).
    bool string(const char*& s, size_t& n) {
        ++p_;
        const char* run = p_;
        while (p_ != end_ && plain(*p_)) ++p_;
        char* out = copy_ + (run - start_);
        s = out;
        if (p_ != end_ && *p_ == '"') {
            // The common case writes nothing, as the copy holds these bytes already. The text gets
            // no terminator, so its length has to travel with it.
            n = size_t(p_ - run);
            ++p_;
            return true;
        }
        // The part before the first escape is already in place in the copy, so writing starts
        // behind it.
        char* w = out + (p_ - run);
        for (;;) {
            if (p_ == end_) return false;
            if (*p_ == '"') {
                ++p_;
                n = size_t(w - out);
                return true;
            }
            // A control character, or a byte past ASCII whose encoding the general parser checks.
            if (*p_ != '\\' || ++p_ == end_) return false;
            switch (*p_++) {
                case '"': *w++ = '"'; break;
                case '\\': *w++ = '\\'; break;
                case '/': *w++ = '/'; break;
                case 'b': *w++ = '\b'; break;
                case 'f': *w++ = '\f'; break;
                case 'n': *w++ = '\n'; break;
                case 'r': *w++ = '\r'; break;
                case 't': *w++ = '\t'; break;
                case 'u': {
                    if (end_ - p_ < 4) return false;
                    int cp = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int h = hex(*p_++);
                        if (h < 0) return false;
                        cp = cp * 16 + h;
                    }
                    if (cp >= 0xD800 && cp <= 0xDFFF) return false;  // surrogate halves: the general parser
                    if (cp < 0x80) {
                        *w++ = char(cp);
                    } else if (cp < 0x800) {
                        *w++ = char(0xC0 | (cp >> 6));
                        *w++ = char(0x80 | (cp & 0x3F));
                    } else {
                        *w++ = char(0xE0 | (cp >> 12));
                        *w++ = char(0x80 | ((cp >> 6) & 0x3F));
                        *w++ = char(0x80 | (cp & 0x3F));
                    }
                    break;
                }
                default: return false;
            }
            const char* more = p_;
            while (p_ != end_ && plain(*p_)) ++p_;
            // Copies from the original text and not from the copy, so the source is never
            // something already written over and the two ranges cannot overlap.
            std::memcpy(w, more, size_t(p_ - more));
            w += p_ - more;
        }
    }

    // A number of at most 15 digits and a power of ten up to 22 (most of the content's): both are
    // exact doubles and one multiplication or division rounds them once, to what strtod gives.
    // The text is known to be a well-formed number.
    static bool shortDecimal(const char* s, const char* end, double& out) {
        static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        // For "-12.50" the digits become 1250 with a scale of -2, and 1250 / 100 negated is -12.5.
        // The sign is applied last, so "-0.0" keeps its negative zero.
        const bool negative = *s == '-';
        if (negative) ++s;
        uint64_t digits = 0;
        int count = 0, scale = 0;
        for (; s != end && digit(*s); ++s) {
            if (digits == 0 && *s == '0') continue;  // leading zeros carry nothing
            if (++count > 15) return false;
            digits = digits * 10 + uint64_t(*s - '0');
        }
        if (s != end && *s == '.') {
            for (++s; s != end && digit(*s); ++s) {
                // Counted for zeros too, before they are skipped: 0.001 has the single digit 1 but
                // a scale of -3.
                --scale;
                if (digits == 0 && *s == '0') continue;
                if (++count > 15) return false;
                digits = digits * 10 + uint64_t(*s - '0');
            }
        }
        if (s != end) {  // the exponent
            ++s;
            const bool down = *s == '-';
            if (*s == '+' || *s == '-') ++s;
            int e = 0;
            for (; s != end; ++s) {
                e = e * 10 + (*s - '0');
                // Stops before a long exponent can overflow the int; one this large is far outside
                // the table anyway.
                if (e > 400) return false;
            }
            scale += down ? -e : e;
        }
        // Keeps the index inside kTens. The fraction's digits and the exponent have been added up
        // by now, so 1.5e3 has a scale of 2 and gives 15 * 100.
        if (scale < -22 || scale > 22) return false;
        double d = double(digits);
        d = scale < 0 ? d / kTens[-scale] : d * kTens[scale];
        out = negative ? -d : d;
        return true;
    }

    // First walks over the number to check its form and add up its digits, then picks the type.
    // Whole numbers that fit 64 bits become Unsigned, or Integer with a minus sign, so 5 is
    // Unsigned and -5 is Integer; the rest become Float.
    bool number(JsonBuilder& b) {
        const char* start = p_;
        const bool negative = at('-');
        if (negative) ++p_;
        if (p_ == end_ || !digit(*p_)) return false;
        uint64_t magnitude = 0;
        bool fits = true;
        if (*p_ == '0') {
            // A zero ends the whole part, so 01 stops before the 1 and the caller refuses what is
            // left.
            ++p_;
        } else {
            for (; p_ != end_ && digit(*p_); ++p_) {
                const uint64_t d = uint64_t(*p_ - '0');
                // Asks beforehand whether times ten plus d would pass the maximum. After
                // 1844674407370955161 a 5 still fits and a 6 does not. From then on magnitude may
                // wrap, but it is not used once fits is false.
                if (magnitude > (std::numeric_limits<uint64_t>::max() - d) / 10) fits = false;
                magnitude = magnitude * 10 + d;
            }
        }
        bool integral = true;
        if (at('.')) {
            integral = false;
            ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (at('e') || at('E')) {
            integral = false;
            ++p_;
            if (at('+') || at('-')) ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (integral && fits) {
            constexpr uint64_t kMostNegative = uint64_t(std::numeric_limits<int64_t>::max()) + 1;
            if (!negative) {
                b.unsignedInteger(magnitude);
                return true;
            }
            if (magnitude <= kMostNegative) {
                // The lowest int64_t has no positive counterpart, so it cannot be made by negating
                // and is given directly.
                b.integer(magnitude == kMostNegative ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude));
                return true;
            }
        }
        double d = 0;
        if (shortDecimal(start, p_, d)) {
            b.number(d);
            return true;
        }
        // Long fractions, far exponents and integers too big for 64 bits, as the general parser
        // reads them.
        scratch_.assign(start, size_t(p_ - start));
        char* stop = nullptr;
        d = std::strtod(scratch_.c_str(), &stop);
        // strtod has to use up the whole number. One too large for a double, such as 1e999, comes
        // back infinite and is refused.
        if (stop != scratch_.c_str() + scratch_.size() || !std::isfinite(d)) return false;
        b.number(d);
        return true;
    }
};

// The strings of a tree, keys included, for the size of the copy they go into.
size_t stringBytes(const nlohmann::json& j) {
    // Must count each string and key that build copies, since copyOf writes without checking the
    // space left.
    if (j.is_string()) return j.get_ref<const std::string&>().size();
    size_t n = 0;
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) n += it.key().size() + stringBytes(*it);
    else if (j.is_array())
        for (const auto& e : j) n += stringBytes(e);
    return n;
}

// Moves the caller's write position on, so all levels of build's recursion fill one buffer from
// front to back.
char* copyOf(char*& w, const std::string& s) {
    char* at = w;
    std::memcpy(w, s.data(), s.size());
    w += s.size();
    return at;
}

void build(const nlohmann::json& j, JsonBuilder& b, char*& w) {
    using T = nlohmann::json::value_t;
    switch (j.type()) {
        case T::null:
        case T::discarded:
        // Kinds that JSON text cannot express become null, and their bytes are not counted in
        // stringBytes either.
        case T::binary: b.null(); return;
        case T::boolean: b.boolean(j.get<bool>()); return;
        case T::number_integer: b.integer(j.get<int64_t>()); return;
        case T::number_unsigned: b.unsignedInteger(j.get<uint64_t>()); return;
        case T::number_float: b.number(j.get<double>()); return;
        case T::string: {
            const std::string& s = j.get_ref<const std::string&>();
            b.string(copyOf(w, s), s.size());
            return;
        }
        case T::array: {
            const size_t mark = b.open();
            for (const auto& e : j) build(e, b, w);
            b.close(mark, JsonValue::Type::Array);
            return;
        }
        case T::object: {
            const size_t mark = b.open();
            for (auto it = j.begin(); it != j.end(); ++it) {
                // The tree iterates its objects in key order, so the sort in close finds nothing
                // to move.
                build(*it, b, w);
                b.key(copyOf(w, it.key()), it.key().size());
            }
            b.close(mark, JsonValue::Type::Object);
            return;
        }
    }
}

}  // namespace

bool JsonDoc::read(std::string_view text, JsonDoc& out) {
    // Not zeroed: every byte is written over by the text.
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    // Has to come before reading, because a string without escapes is only pointed at and never
    // written.
    std::memcpy(copy.get(), text.data(), text.size());
    JsonBuilder b;
    // Content files hold a value per 18 to 25 bytes of text; this seldom has to grow.
    b.values.reserve(text.size() / 16 + 1);
    b.stack.reserve(64);
    // False does not prove the text faulty: Reader also gives up on correct JSON, such as strings
    // with bytes past ASCII.
    if (!Reader(text, copy.get()).document(b)) return false;
    b.finish(out, std::move(copy), text.size() + 1);
    return true;
}

JsonDoc JsonDoc::fromTree(const nlohmann::json& tree) {
    // The extra byte keeps the buffer from being empty when the tree has no strings.
    const size_t bytes = stringBytes(tree) + 1;
    auto copy = std::make_unique<char[]>(bytes);
    char* w = copy.get();
    JsonBuilder b;
    build(tree, b, w);
    JsonDoc doc;
    b.finish(doc, std::move(copy), bytes);
    return doc;
}

// ---- kept between runs ---------------------------------------------------------------------

namespace {

// restore refuses bytes that do not begin with exactly these eight.
constexpr char kMagic[8] = {'t', 'v', 'j', 'd', 'o', 'c', '0', '1'};
// Marks a value without a key. Zero would not do, as it is a real offset, and an empty key differs
// by having an offset with length 0.
constexpr uint64_t kNoKey = ~uint64_t(0);

// Written and read as raw memory, so field order, sizes and the machine's byte order are part of
// the stored form.
struct Header {
    char magic[8];
    uint64_t textHash;
    uint64_t textSize;
    uint64_t bodyHash;  // of everything after the header
    uint64_t textBytes;
    uint64_t valueCount;
};

// A value with its pointers as offsets into the text copy and indices into the values.
struct Stored {
    uint64_t key;
    uint64_t payload;
    uint32_t keyLength;
    uint32_t count;
    uint8_t type;
    // Spelled out so that it is zeroed with the other fields; the body hash covers these bytes
    // too.
    uint8_t pad[7];
};
static_assert(sizeof(Stored) == 32);

// Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16.
size_t padded(size_t n) { return (n + 7) & ~size_t(7); }

// Copies since p may have any alignment. The number follows the machine's byte order, and so does
// the hash.
uint64_t load64(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
// r must lie between 1 and 63, as a shift by 64 is undefined.
uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full, kP3 = 0x165667B19E3779F9ull,
                   kP4 = 0x85EBCA77C2B2AE63ull, kP5 = 0x27D4EB2F165667C5ull;
uint64_t round64(uint64_t acc, uint64_t w) { return rotl(acc + w * kP2, 31) * kP1; }
uint64_t merge(uint64_t h, uint64_t lane) { return (h ^ round64(0, lane)) * kP1 + kP4; }

}  // namespace

// Four lanes of 8 bytes side by side, so the multiplications overlap.
uint64_t JsonDoc::hashText(std::string_view text) {
    // A text of 77 bytes goes through the lanes twice (64 bytes), then one step of 8, then 5
    // single bytes. A text under 32 bytes skips the lanes. If this ever gives other results,
    // restore refuses everything stored before.
    const char* p = text.data();
    const char* const end = p + text.size();
    uint64_t h;
    if (text.size() >= 32) {
        uint64_t a = kP1 + kP2, b = kP2, c = 0, d = 0 - kP1;
        for (; end - p >= 32; p += 32) {
            a = round64(a, load64(p));
            b = round64(b, load64(p + 8));
            c = round64(c, load64(p + 16));
            d = round64(d, load64(p + 24));
        }
        h = rotl(a, 1) + rotl(b, 7) + rotl(c, 12) + rotl(d, 18);
        h = merge(merge(merge(merge(h, a), b), c), d);
    } else {
        h = kP5;
    }
    // The length takes part as well, not only the bytes.
    h += uint64_t(text.size());
    for (; end - p >= 8; p += 8) h = rotl(h ^ round64(0, load64(p)), 27) * kP1 + kP4;
    for (; p != end; ++p) h = rotl(h ^ (uint64_t(static_cast<unsigned char>(*p)) * kP5), 11) * kP1;
    // Shifts and multiplications in turn let the high bits reach the low ones and the other way
    // round.
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

// Lays out the header, the text copy padded to 8 bytes, then one Stored per value. With 13 bytes
// of text and 2 values the body is 16 + 64 = 80 bytes. The zero fill gives the padding a fixed
// content, which the hash needs to be repeatable.
std::string JsonDoc::persisted(uint64_t textHash, size_t textSize) const {
    std::string out(sizeof(Header) + padded(textBytes_) + values_.size() * sizeof(Stored), '\0');
    char* body = out.data() + sizeof(Header);
    if (textBytes_) std::memcpy(body, text_.get(), textBytes_);
    char* w = body + padded(textBytes_);
    const char* base = text_.get();
    for (const JsonValue& v : values_) {
        Stored s{};
        // Pointers mean nothing in another run, so keys and strings are kept as offsets from the
        // text's start, and containers as the index of their first member.
        s.key = v.key_ ? uint64_t(v.key_ - base) : kNoKey;
        s.keyLength = v.keyLength_;
        s.count = v.count_;
        s.type = uint8_t(v.type_);
        if (v.is_structured())
            s.payload = uint64_t(v.first_ - values_.data());
        else if (v.is_string())
            s.payload = uint64_t(v.str_ - base);
        else
            s.payload = v.u_;
        std::memcpy(w, &s, sizeof s);
        w += sizeof s;
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.textHash = textHash;
    h.textSize = textSize;
    h.textBytes = textBytes_;
    h.valueCount = values_.size();
    // Only possible once the body is complete, so the header is filled in last.
    h.bodyHash = hashText(std::string_view(body, out.size() - sizeof(Header)));
    std::memcpy(out.data(), &h, sizeof h);
    return out;
}

// The caller passes the hash and size of the text as it is now, so bytes stored for a different
// text are refused before anything else in them is used.
bool JsonDoc::restore(std::string_view bytes, uint64_t textHash, size_t textSize, JsonDoc& out) {
    Header h;
    if (bytes.size() < sizeof h) return false;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.textHash != textHash || h.textSize != textSize)
        return false;
    // Sizes first, each bounded by the bytes there are, so no product or sum below can overflow.
    const size_t body = bytes.size() - sizeof h;
    if (h.textBytes > body || h.valueCount == 0 || h.valueCount > body / sizeof(Stored) ||
        padded(h.textBytes) + h.valueCount * sizeof(Stored) != body)
        return false;
    const std::string_view rest = bytes.substr(sizeof h);
    if (hashText(rest) != h.bodyHash) return false;

    std::unique_ptr<char[]> text(new char[h.textBytes ? h.textBytes : 1]);
    if (h.textBytes) std::memcpy(text.get(), rest.data(), h.textBytes);
    std::vector<JsonValue> values;
    // Needed for more than speed: containers below take pointers into this array while it is still
    // being filled, and a reallocation would leave them dangling.
    values.reserve(h.valueCount);
    const char* r = rest.data() + padded(h.textBytes);
    // Every reference is checked: offsets inside the text, members before their container and in
    // no other, nesting no deeper than a read allows. So walking what comes back costs what walking
    // a parsed document does.
    std::vector<uint16_t> depth(h.valueCount, 0);
    std::vector<bool> member(h.valueCount, false);
    for (size_t i = 0; i < h.valueCount; ++i, r += sizeof(Stored)) {
        Stored s;
        std::memcpy(&s, r, sizeof s);
        JsonValue& v = values.emplace_back();
        // Checked before the cast, so type_ never gets a number above Object's.
        if (s.type > uint8_t(JsonValue::Type::Object)) return false;
        v.type_ = JsonValue::Type(s.type);
        if (s.key != kNoKey) {
            // Compares by subtracting, because offset plus length could wrap around and pass. An
            // offset equal to textBytes is allowed for an empty key only.
            if (s.key > h.textBytes || s.keyLength > h.textBytes - s.key) return false;
            v.key_ = text.get() + s.key;
            v.keyLength_ = s.keyLength;
        } else if (s.keyLength != 0) {
            return false;
        }
        v.count_ = s.count;
        if (v.is_structured()) {
            // Members must end before the container's own index, which rules out cycles. For
            // [1,[2,3]] the root is value 4 with members from 2: a count of 2 passes, while 3
            // would take in the root itself.
            if (s.payload > i || s.count > i - s.payload) return false;
            v.first_ = values.data() + s.payload;
            int deepest = 0;
            for (size_t k = s.payload; k < s.payload + s.count; ++k) {
                if (member[k]) return false;
                member[k] = true;
                deepest = std::max(deepest, int(depth[k]));
            }
            // Members come before their container, so their depths are known by now. Scalars have
            // depth 0 and an empty container 1, the same count Reader keeps on the way down.
            if (deepest + 1 > kMaxDepth) return false;
            depth[i] = uint16_t(deepest + 1);
        } else if (v.is_string()) {
            if (s.payload > h.textBytes || s.count > h.textBytes - s.payload) return false;
            v.str_ = text.get() + s.payload;
        } else {
            if (s.count != 0) return false;
            v.u_ = s.payload;
            if (v.is_boolean() && s.payload > 1) return false;
        }
    }
    // Reached only when all values have passed. The moves keep both buffers in place, so the
    // pointers made above hold.
    out.text_ = std::move(text);
    out.textBytes_ = h.textBytes;
    out.values_ = std::move(values);
    return true;
}

}  // namespace tv
