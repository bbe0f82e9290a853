/*
 * Reads one parsed XML dict into two lookup tables and answers typed queries from them. Each value
 * is stored twice, under its key as written and under the lower-case form, and the getters share
 * one lookup that tries the exact spelling first. A missing key and one of the wrong kind
 * therefore give the same fallback. Loading does not clear the tables: a second load adds to the
 * first, and a failed one keeps the pairs read before the error.
 */
#include "engine/detail/Plist.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace engine::detail {

namespace {

constexpr double kMaxMagnitude = 1e7;  // any number beyond this is not a real effect

// The cast matters: std::tolower is undefined for a negative char, which bytes above 127 can be.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool Plist::load(const pugi::xml_node& dict, std::string& error) {
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (std::strcmp(n.name(), "key") != 0) {
            error = std::string("expected <key>, found <") + n.name() + ">";
            return false;
        }
        const std::string key = n.child_value();
        pugi::xml_node v = n.next_sibling();
        while (v && v.type() != pugi::node_element) v = v.next_sibling();
        if (!v) {
            error = "key '" + key + "' has no value";
            return false;
        }
        PlistValue val;
        const std::string tag = v.name();
        if (tag == "real" || tag == "integer") {
            val.kind = PlistValue::Number;
            std::string t = v.child_value();
            // For all-blank text the first erase empties the string; the second then gets npos +
            // 1, which is 0, and erases nothing.
            t.erase(0, t.find_first_not_of(" \t\r\n"));
            t.erase(t.find_last_not_of(" \t\r\n") + 1);
            if (t.empty()) {
                val.number = 0;
            } else {
                char* end = nullptr;
                val.number = std::strtod(t.c_str(), &end);
                // The whole text must be used up: "12px" stops at 'p' and is refused.
                if (end == t.c_str() || *end != '\0') {
                    error = "key '" + key + "' has a malformed number '" + t + "'";
                    return false;
                }
            }
            // strtod accepts "nan", which would slip through the magnitude test below because its
            // comparisons are false.
            if (!std::isfinite(val.number)) {
                error = "key '" + key + "' is not a finite number";
                return false;
            }
            if (std::fabs(val.number) > kMaxMagnitude) {
                error = "key '" + key + "' has an absurd value";
                return false;
            }
        } else if (tag == "true" || tag == "false") {
            val.kind = PlistValue::Number;
            val.number = tag == "true" ? 1 : 0;
        } else if (tag == "string") {
            val.kind = PlistValue::String;
            val.text = v.child_value();
        }
        // A repeated key keeps its last value; in folded_ so do keys differing only in case.
        exact_[key] = val;
        folded_[lower(key)] = val;
        n = v;
    }
    return true;
}

const PlistValue* Plist::find(const std::string& key) const {
    if (auto it = exact_.find(key); it != exact_.end()) return &it->second;
    if (auto it = folded_.find(lower(key)); it != folded_.end()) return &it->second;
    return nullptr;
}

bool Plist::has_number(const std::string& key) const {
    const PlistValue* v = find(key);
    return v != nullptr && v->kind == PlistValue::Number;
}

float Plist::number(const std::string& key, float fallback) const {
    const PlistValue* v = find(key);
    if (v == nullptr || v->kind != PlistValue::Number) return fallback;
    return float(v->number);
}

std::string Plist::string(const std::string& key) const {
    const PlistValue* v = find(key);
    return v != nullptr && v->kind == PlistValue::String ? v->text : std::string();
}

}  // namespace engine::detail
