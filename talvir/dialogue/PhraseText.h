#pragma once

#include <string>
#include <string_view>

namespace talvir {

// The phrase as a turn works with it: a lowercase Russian first letter becomes a capital
// (a Latin one stays), a closing "," becomes ".", and a phrase that does not end in
// ".", "!" or "?" gets a "." appended. "как дела" -> "Как дела.".
std::string normalisePhrase(std::string_view phrase);

// The key a phrase is learned under: without any ",", ".", "!" or "?", upper-cased.
std::string keyForm(std::string_view text);

// The key of a knowledge-base line: its text before the first "^". A line without "^"
// has no key; learning never takes such a line for the one it looks for.
bool lineKey(std::string_view line, std::string_view& key);

} // namespace talvir
