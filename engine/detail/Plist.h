#pragma once
// Engine internals: the reader of the XML property lists that particle
// descriptions are written in. Not for game code.

#include <map>
#include <string>

namespace pugi {
class xml_node;
}

namespace engine::detail {

struct PlistValue {
    enum Kind { Number, String, Other } kind = Other;
    double number = 0;
    std::string text;
};

/// One <dict> of keys and values: numbers (real, integer, true, false) and
/// strings. Keys are found as written, else case-blind.
class Plist {
public:
    /// Reads the dict's keys; false with `error` set on a malformed one, a
    /// number that is not finite or one beyond any real effect's.
    bool load(const pugi::xml_node& dict, std::string& error);

    const PlistValue* find(const std::string& key) const;
    bool has_number(const std::string& key) const;
    float number(const std::string& key, float fallback = 0.0f) const;
    std::string string(const std::string& key) const;

private:
    std::map<std::string, PlistValue> exact_;
    std::map<std::string, PlistValue> folded_;
};

}  // namespace engine::detail
