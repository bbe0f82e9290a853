// The game's JSON writer: whatever bytes it is given, a strict parser reads
// its text back, strings keep what was valid UTF-8 and numbers read back equal.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "engine/Json.h"
#include "engine/Trace.h"

namespace {

// Checks engine::json from single strings and numbers up to nested documents and captured trace
// lines, with nlohmann's parser as the independent reader. String tests append a literal or a
// whole object, parse it and compare with the input, while number tests bring the parsed value
// back to the type it came from. Where the exact text matters, such as commas, line breaks and
// shortest forms, the output is compared as a string. The trace test uses a shared Trace instance,
// so it clears and switches capture around its own event.
std::string json_string(std::string_view bytes) {
    std::string out;
    engine::json::append_string(out, bytes);
    return out;
}

// Parses strictly (nlohmann rejects malformed UTF-8 and bare control characters).
nlohmann::json parse(const std::string& text) { return nlohmann::json::parse(text); }

// U+FFFD, the Unicode replacement character, as its three UTF-8 bytes.
const std::string kReplacement = "\xEF\xBF\xBD";

}  // namespace

TEST(Json, StringsOfAnyBytesParseAndKeepWhatWasValid) {
    struct Case {
        const char* what;
        std::string in;
        std::string back;  // what a parser reads back
    };
    const std::string r = kReplacement;
    // Bad input costs one replacement per byte, not one per broken sequence: the truncated E2 82
    // comes back as two and F4 90 80 80 as four. Strings with a NUL inside need the explicit
    // length, because the plain constructor would stop at it.
    const Case cases[] = {
        {"plain", "Dress 3_Use.png", "Dress 3_Use.png"},
        {"quotes and backslash", "a\"b\\c", "a\"b\\c"},
        {"controls", std::string("\n\r\t\b\f\x01\x1f\x7f", 8),
         std::string("\n\r\t\b\f\x01\x1f\x7f", 8)},
        {"nul", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"two, three and four byte UTF-8", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"line separators stay", "\xE2\x80\xA8\xE2\x80\xA9", "\xE2\x80\xA8\xE2\x80\xA9"},
        {"stray continuation", "a\x80z", "a" + r + "z"},
        {"overlong slash", "\xC0\xAF", r + r},
        {"overlong three bytes", "\xE0\x80\xAF", r + r + r},
        {"surrogate half", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"cut short at the end", "ok\xE2\x82", "ok" + r + r},
        {"lead bytes that never start a sequence", "\xF5\xFF\xFE", r + r + r},
        {"latin-1 name", "caf\xE9.png", "caf" + r + ".png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json parsed;
        // ASSERT rather than EXPECT: after a failed parse the value would still be null and get
        // would throw.
        ASSERT_NO_THROW(parsed = parse(json_string(c.in)));
        EXPECT_EQ(parsed.get<std::string>(), c.back);
    }
}

TEST(Json, RandomBytesAlwaysGiveValidJson) {
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 48);
    for (int i = 0; i < 3000; ++i) {
        std::string in(static_cast<std::size_t>(length(rng)), '\0');
        bool ascii = true;
        for (char& c : in) {
            c = static_cast<char>(byte(rng));
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        }
        engine::json::Writer w;
        // The same bytes serve as key and value, so both places are tested for escaping.
        w.begin_object().field(in, in).end_object();
        nlohmann::json parsed;
        ASSERT_NO_THROW(parsed = parse(w.str())) << "input #" << i;
        // With a byte of 0x80 or more the key may come back with replacements, and at(in) would
        // then throw. An empty input counts as ASCII, so the empty key is looked up too.
        if (ascii) {
            EXPECT_EQ(parsed.at(in).get<std::string>(), in);
        }
    }
}

TEST(Json, NumbersReadBackEqualAndNonFiniteOnesAreNull) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    for (int i = 0; i < 2000; ++i) {
        const double d = any(rng);
        const float f = static_cast<float>(d);
        std::string text;
        engine::json::append_number(text, d);
        EXPECT_EQ(parse(text).get<double>(), d) << text;
        // append_number adds to the end, so the double's text has to go first.
        text.clear();
        engine::json::append_number(text, f);
        // The shortest text for a float, such as 0.1, parses to a double that differs from the
        // float; only narrowing it gives the same value back.
        EXPECT_EQ(static_cast<float>(parse(text).get<double>()), f) << text;
    }
    const auto as_text = [](auto v) {
        std::string s;
        engine::json::append_number(s, v);
        return s;
    };
    EXPECT_EQ(as_text(0.1f), "0.1");  // the float's own shortest form, not 0.10000000149...
    EXPECT_EQ(as_text(2.0f), "2");
    EXPECT_EQ(as_text(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(as_text(-std::numeric_limits<float>::infinity()), "null");
    // Integers must not pass through double on the way: the uint64 maximum would round up to
    // 18446744073709551616.
    EXPECT_EQ(as_text(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(as_text(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

TEST(Json, TheWriterPlacesCommasAndLayoutInNestedContainers) {
    engine::json::Writer w;
    w.begin_object().field("a", 1).key("list").begin_array();
    w.newline(2).value("x").newline(2).begin_object().field("b", true).key("c").null().end_object();
    w.newline(2).begin_array().end_array().newline(0).end_array();
    w.key("empty").begin_object().end_object().field("f", 1.5f).end_object();
    // The comma stands before the line break when another value follows, as between "x" and the
    // object, and is left out when the break only leads to the closing bracket.
    EXPECT_EQ(w.str(),
              "{\"a\":1,\"list\":[\n  \"x\",\n  {\"b\":true,\"c\":null},\n  "
              "[]\n],\"empty\":{},\"f\":1.5}");
    // take() empties the writer, so the comparison with str() has to come before it.
    const nlohmann::json parsed = parse(w.take());
    EXPECT_EQ(parsed["list"].size(), 3u);
    EXPECT_TRUE(w.str().empty());
}

TEST(Json, TraceLinesStayValidWhateverTheyCarry) {
    engine::Trace& trace = engine::Trace::instance();
    // Drops lines captured earlier, so that captured()[0] is the event sent below.
    trace.clear_captured();
    trace.set_capture(true);
    trace.event(
        "scene",
        {{"class", std::string("Bad\xFF\"name\n")}, {"n", 3}, {"x", std::nan("")}, {"ok", false}});
    trace.set_capture(false);
    // Stops here if nothing was captured, since the next line indexes element 0.
    ASSERT_EQ(trace.captured().size(), 1u);
    const nlohmann::json line = parse(trace.captured()[0]);
    trace.clear_captured();
    EXPECT_EQ(line["type"], "scene");
    EXPECT_EQ(line["class"], "Bad" + kReplacement + "\"name\n");
    EXPECT_EQ(line["n"], 3);
    EXPECT_TRUE(line["x"].is_null());
    EXPECT_EQ(line["ok"], false);
}
