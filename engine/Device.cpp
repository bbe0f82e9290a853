/*
 * Works out the user's language: the override if one is set, else the first locale variable that
 * reduces to two letters, else "en". Override and variables pass through the same parser, so both
 * come out in lower case.
 */
#include "engine/Device.h"

#include <cctype>
#include <cstdlib>

namespace engine::device {

namespace {
std::string& override_slot() {
    static std::string code;
    return code;
}

// "pt_BR.UTF-8" -> "pt"; "de:en" (LANGUAGE lists) -> "de"; "C", "POSIX" -> "".
std::string two_letters(const char* value) {
    if (value == nullptr) return {};
    std::string v(value);
    const auto colon = v.find(':');
    if (colon != std::string::npos) v = v.substr(0, colon);
    if (v.empty() || v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0) return {};
    if (v.size() < 2) return {};
    std::string code;
    for (std::size_t i = 0; i < 2; ++i) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        if (!std::isalpha(c)) return {};
        code.push_back(char(std::tolower(c)));
    }
    // A third letter means a word, not a code: "english" gives "", while "pt_BR" passes.
    if (v.size() > 2 && std::isalpha(static_cast<unsigned char>(v[2]))) return {};
    return code;
}
}  // namespace

std::string language_code() {
    if (!override_slot().empty()) return override_slot();
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value == nullptr || *value == '\0') continue;
        const std::string code = two_letters(value);
        if (!code.empty()) return code;
    }
    return "en";
}

void set_language_code(std::string code) {
    // Input that two_letters rejects, such as "" or "C", stores an empty string and so clears the
    // override.
    const std::string c = two_letters(code.c_str());
    override_slot() = c;
}

}  // namespace engine::device
