/*
 * Writes JSON text into a string, piece by piece and without building a tree. The Writer keeps two
 * parallel stacks, one entry per open container: whether it is still empty, and whether it is an
 * object. Commas come from key() inside objects and from before_value() inside arrays, so callers
 * never write them. Each value passes through before_value() first, and the append functions then
 * do the escaping and number formatting. Wrong nesting is caught by asserts alone, so builds
 * without them do not check it.
 */
#include "engine/Json.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::json {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the byte there
// does not start one (the ranges of the Unicode standard's table of
// well-formed byte sequences: no overlongs, no surrogates, nothing past U+10FFFF).
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = at(i);
    const std::size_t left = s.size() - i;
    // The length test comes first, so a sequence cut off by the end of the text is rejected
    // without reading past it.
    const auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return k < left && at(i + k) >= lo && at(i + k) <= hi;
    };
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    // The narrower second byte shuts out overlong forms: E0 80 80 would be another spelling of
    // U+0000.
    if (b0 == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    // ED A0 80 would decode to U+D800, the first surrogate, so the second byte stops at 9F.
    if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (b0 == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (b0 >= 0xF1 && b0 <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    // F4 8F BF BF is U+10FFFF; a second byte of 90 would already pass it.
    if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

// Writes the shortest text that reads back as the same value. JSON has no infinity or NaN, so
// those become null.
template <class F, class Parse>
void append_shortest(std::string& out, F v, int min_digits, int max_digits, Parse parse) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
    (void)min_digits;
    (void)max_digits;
    (void)parse;
    // The overload for F matters: as a float 0.1f gives "0.1", while widened to double it would
    // give "0.10000000149011612". to_chars adds no terminating zero, hence the append up to r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
#else
    // This standard library has no floating-point to_chars: the shortest
    // printf form that reads back as the same number.
    for (int digits = min_digits; digits <= max_digits; ++digits) {
        // For the double 0.1 + 0.2, 15 and 16 digits both print "0.3", which reads back as another
        // number; 17 print "0.30000000000000004" and end the loop.
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (parse(buf) == v) break;
    }
    out += buf;
#endif
}

}  // namespace

// Appends the bytes as a quoted string that is valid UTF-8 whatever the input. A bad byte is
// replaced on its own and scanning resumes at the next one, so a cut-off E2 82 yields two U+FFFD.
void append_string(std::string& out, std::string_view bytes) {
    out.push_back('"');
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = utf8_sequence(bytes, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(bytes.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
        ++i;
    }
    out.push_back('"');
}

void append_number(std::string& out, double v) {
    append_shortest(out, v, 15, 17, [](const char* s) { return std::strtod(s, nullptr); });
}

void append_number(std::string& out, float v) {
    append_shortest(out, v, 6, 9, [](const char* s) { return std::strtof(s, nullptr); });
}

// Integers do not go through double, which would lose digits above 2^53: 9007199254740993 stays
// exact.
void append_number(std::string& out, std::int64_t v) { out += std::to_string(v); }
void append_number(std::string& out, std::uint64_t v) { out += std::to_string(v); }

// Runs before each value, including an opening bracket. Inside an object the comma is already out,
// written by key(); at the top level none is needed.
void Writer::before_value() {
    if (!first_.empty()) {
        if (is_object_.back()) {
            assert(after_key_ && "a value inside an object needs a key first");
        } else {
            if (!first_.back()) out_.push_back(',');
            first_.back() = false;
        }
    }
    after_key_ = false;
    // Placed after the comma, so a newline(2) between array elements 1 and 2 gives "1," and then
    // "2" on its own line, indented by two spaces.
    out_ += pending_space_;
    pending_space_.clear();
}

Writer& Writer::key(std::string_view name) {
    assert(!first_.empty() && is_object_.back() && !after_key_ && "a key belongs inside an object");
    if (!first_.back()) out_.push_back(',');
    first_.back() = false;
    out_ += pending_space_;
    pending_space_.clear();
    append_string(out_, name);
    out_.push_back(':');
    // Cleared by the next before_value(), so two keys in a row trip the assert above.
    after_key_ = true;
    return *this;
}

Writer& Writer::begin_object() {
    before_value();
    out_.push_back('{');
    // Both stacks must grow and shrink together, as back() is read from each for the same
    // container.
    first_.push_back(true);
    is_object_.push_back(true);
    return *this;
}

Writer& Writer::end_object() {
    assert(!first_.empty() && is_object_.back() && !after_key_);
    pending_space_.clear();
    out_.push_back('}');
    first_.pop_back();
    is_object_.pop_back();
    return *this;
}

Writer& Writer::begin_array() {
    before_value();
    out_.push_back('[');
    first_.push_back(true);
    is_object_.push_back(false);
    return *this;
}

Writer& Writer::end_array() {
    assert(!first_.empty() && !is_object_.back());
    out_ += pending_space_;
    pending_space_.clear();
    out_.push_back(']');
    first_.pop_back();
    is_object_.pop_back();
    return *this;
}

Writer& Writer::value(std::string_view s) {
    before_value();
    append_string(out_, s);
    return *this;
}

Writer& Writer::value(bool b) {
    before_value();
    out_ += b ? "true" : "false";
    return *this;
}

Writer& Writer::value(double v) {
    before_value();
    append_number(out_, v);
    return *this;
}

Writer& Writer::value(float v) {
    before_value();
    append_number(out_, v);
    return *this;
}

Writer& Writer::null() {
    before_value();
    out_ += "null";
    return *this;
}

// Only records the break; it is written with a later piece, once any comma is out. A second call
// replaces the first, and a negative indent counts as 0.
Writer& Writer::newline(int indent) {
    pending_space_ = "\n" + std::string(static_cast<std::size_t>(indent < 0 ? 0 : indent), ' ');
    return *this;
}

// Hands over the text and resets the state, so the Writer can start a new document. A moved-from
// string has an unspecified value, hence the explicit clear.
std::string Writer::take() {
    std::string text = std::move(out_);
    out_.clear();
    first_.clear();
    is_object_.clear();
    after_key_ = false;
    pending_space_.clear();
    return text;
}

}  // namespace engine::json
