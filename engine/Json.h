#pragma once
// One JSON writer for everything the game writes as JSON (the trace, the
// scene dump, the frame figures). Whatever bytes it is handed, the text it
// produces is valid JSON: strings are checked as UTF-8 and every byte that
// is not part of a well-formed sequence becomes U+FFFD.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

/// Appends `bytes` as a quoted JSON string (control characters escaped,
/// malformed UTF-8 replaced by U+FFFD).
void append_string(std::string& out, std::string_view bytes);
/// Appends the shortest decimal that reads back as `v`; null when it is not finite.
void append_number(std::string& out, double v);
/// The same for a float: the shortest decimal that reads back as that float.
void append_number(std::string& out, float v);
void append_number(std::string& out, std::int64_t v);
void append_number(std::string& out, std::uint64_t v);

/// Builds one JSON text. Commas, colons and quoting are the writer's; the
/// caller says what comes next. Misuse (a value where a key belongs, a
/// container closed that is not open) is a programming error caught by assert.
class Writer {
public:
    Writer& begin_object();
    Writer& end_object();
    Writer& begin_array();
    Writer& end_array();
    /// The next member's name (inside an object).
    Writer& key(std::string_view name);

    Writer& value(std::string_view s);
    Writer& value(const char* s) { return value(std::string_view(s)); }
    Writer& value(const std::string& s) { return value(std::string_view(s)); }
    Writer& value(bool b);
    Writer& value(double v);
    Writer& value(float v);
    template <std::integral T>
    requires(!std::same_as<T, bool>) Writer& value(T v) {
        before_value();
        if constexpr (std::is_signed_v<T>)
            append_number(out_, static_cast<std::int64_t>(v));
        else
            append_number(out_, static_cast<std::uint64_t>(v));
        return *this;
    }
    Writer& null();

    /// key(name) then value(v).
    template <class T>
    Writer& field(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }

    /// A line break and `indent` spaces before the next element (layout only).
    Writer& newline(int indent = 0);

    const std::string& str() const { return out_; }
    /// The text so far, leaving the writer empty.
    std::string take();

private:
    void before_value();
    std::string out_;
    // One entry a open container: true until its first element.
    std::vector<bool> first_;
    std::vector<bool> is_object_;
    bool after_key_ = false;
    std::string pending_space_;
};

}  // namespace engine::json
