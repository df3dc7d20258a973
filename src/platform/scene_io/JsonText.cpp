#include "platform/scene_io/JsonText.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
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

// ---- the quick reader --------------------------------------------------------------------------

namespace {

// Reads the plain JSON content files are made of straight into values, without the general
// parser's per-character bookkeeping and copies (a level's prefabs are a megabyte of text, read at
// its load). It builds the same values (non-negative integers unsigned, negative ones
// signed, the rest doubles; a repeated key keeps its last value) and gives up on anything it does
// not read itself, a fault or a nesting too deep included, leaving that to the general parser.
class QuickReader {
public:
    explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool document(Json& out) {
        if (*std::localeconv()->decimal_point != '.') return false;  // strtod would read numbers otherwise
        skipSpace();
        if (!value(out, 0)) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    const char* p_;
    const char* end_;
    std::string scratch_;

    static bool digit(char c) { return c >= '0' && c <= '9'; }
    bool at(char c) const { return p_ != end_ && *p_ == c; }

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
        case '{': return object(out, depth + 1);
        case '[': return array(out, depth + 1);
        case '"': {
            std::string s;
            if (!string(s)) return false;
            out = std::move(s);
            return true;
        }
        case 't': return literal("true", 4) && (out = true, true);
        case 'f': return literal("false", 5) && (out = false, true);
        case 'n': return literal("null", 4) && (out = nullptr, true);
        default: return number(out);
        }
    }

    bool literal(const char* word, size_t n) {
        if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    bool object(Json& out, int depth) {
        if (depth > JsonText::kMaxDepth) return false;
        ++p_;
        out = Json::object();
        auto& members = *out.get_ptr<Json::object_t*>();
        skipSpace();
        if (at('}')) {
            ++p_;
            return true;
        }
        std::string key;
        for (;;) {
            if (!at('"') || !string(key)) return false;
            skipSpace();
            if (!at(':')) return false;
            ++p_;
            skipSpace();
            // A key met again is written over, as the general parser does.
            auto slot = members.try_emplace(members.end(), std::move(key));
            if (!value(slot->second, depth)) return false;
            skipSpace();
            if (at(',')) {
                ++p_;
                skipSpace();
            } else if (at('}')) {
                ++p_;
                return true;
            } else {
                return false;
            }
        }
    }

    bool array(Json& out, int depth) {
        if (depth > JsonText::kMaxDepth) return false;
        ++p_;
        out = Json::array();
        auto& items = *out.get_ptr<Json::array_t*>();
        skipSpace();
        if (at(']')) {
            ++p_;
            return true;
        }
        items.reserve(4);  // most are vectors and colours: one allocation, not three
        for (;;) {
            items.emplace_back();
            if (!value(items.back(), depth)) return false;
            skipSpace();
            if (at(',')) {
                ++p_;
                skipSpace();
            } else if (at(']')) {
                ++p_;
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

    // After the opening quote's position; `s` gets the text.
    bool string(std::string& s) {
        ++p_;
        s.clear();
        for (;;) {
            const char* run = p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            s.append(run, size_t(p_ - run));
            if (p_ == end_) return false;
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            // A control character, or a byte past ASCII whose encoding the general parser checks.
            if (*p_ != '\\' || ++p_ == end_) return false;
            switch (*p_++) {
            case '"': s += '"'; break;
            case '\\': s += '\\'; break;
            case '/': s += '/'; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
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
                    s += char(cp);
                } else if (cp < 0x800) {
                    s += char(0xC0 | (cp >> 6));
                    s += char(0x80 | (cp & 0x3F));
                } else {
                    s += char(0xE0 | (cp >> 12));
                    s += char(0x80 | ((cp >> 6) & 0x3F));
                    s += char(0x80 | (cp & 0x3F));
                }
                break;
            }
            default: return false;
            }
        }
    }

    // A number of at most 15 digits and a power of ten up to 22 (most of the content's): both are
    // exact doubles and one multiplication or division rounds them once, to what strtod gives.
    // The text is known to be a well-formed number.
    static bool shortDecimal(const char* s, const char* end, Json& out) {
        static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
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
                if (e > 400) return false;
            }
            scale += down ? -e : e;
        }
        if (scale < -22 || scale > 22) return false;
        double d = double(digits);
        d = scale < 0 ? d / kTens[-scale] : d * kTens[scale];
        out = negative ? -d : d;
        return true;
    }

    bool number(Json& out) {
        const char* start = p_;
        const bool negative = at('-');
        if (negative) ++p_;
        if (p_ == end_ || !digit(*p_)) return false;
        uint64_t magnitude = 0;
        bool fits = true;
        if (*p_ == '0') {
            ++p_;
        } else {
            for (; p_ != end_ && digit(*p_); ++p_) {
                const uint64_t d = uint64_t(*p_ - '0');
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
                out = Json::number_unsigned_t(magnitude);
                return true;
            }
            if (magnitude <= kMostNegative) {
                out = magnitude == kMostNegative ? std::numeric_limits<Json::number_integer_t>::min()
                                                 : -Json::number_integer_t(magnitude);
                return true;
            }
        }
        if (shortDecimal(start, p_, out)) return true;
        // Long fractions, far exponents and integers too big for 64 bits, as the general parser
        // reads them.
        scratch_.assign(start, size_t(p_ - start));
        char* stop = nullptr;
        const double d = std::strtod(scratch_.c_str(), &stop);
        if (stop != scratch_.c_str() + scratch_.size() || !std::isfinite(d)) return false;
        out = d;
        return true;
    }
};

}  // namespace

bool JsonText::readQuickly(std::string_view text, Json& out) {
    Json value;
    if (!QuickReader(text).document(value)) return false;
    out = std::move(value);
    return true;
}

bool JsonText::parse(std::string_view text, Json& out, LoadError& err) {
    if (readQuickly(text, out)) return true;
    out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!out.is_discarded()) {
        if (depth(out) <= kMaxDepth) return true;
        out = Json();
        err.code = LoadCode::MalformedJson;
        err.line = err.column = 0;
        err.message = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    ErrorPosition sax;
    Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, /*strict=*/true);
    out = Json();
    err.code = LoadCode::MalformedJson;
    // The parser counts bytes read, so the offending byte is the one before that count.
    lineColumn(text, sax.position > 0 ? sax.position - 1 : 0, err.line, err.column);
    err.message = describe(sax.what);
    return false;
}

}  // namespace tv
