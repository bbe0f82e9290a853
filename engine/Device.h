#pragma once
// Facts about the device the game runs on.

#include <string>

namespace engine {

namespace device {
/// Two-letter ISO 639-1 code of the user's language, from LANGUAGE, LC_ALL,
/// LC_MESSAGES, LANG (first set, non-"C"/"POSIX" one); "en" when unknown.
/// An override set with set_language_code wins.
std::string language_code();
void set_language_code(std::string code);  // "" clears the override
}  // namespace device

}  // namespace engine
