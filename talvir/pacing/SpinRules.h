#pragma once

#include <string_view>

namespace talvir::spin {

// The editor's period field holds 1 to 36000; the self-talk driver reads it as
// milliseconds.
inline constexpr int kMinimum = 1;
inline constexpr int kMaximum = 36000;

// Any whole number is brought into the range.
int limit(long long value);

// The field's text as a value: a whole number (leading blanks and a sign allowed)
// limited to the range; any other text, the empty one included, counts as 1.
int valueOf(std::string_view text);

// "Хорошо" turns seconds into milliseconds, still within the range, so 36 and 37 both
// give 36000.
int confirmedPeriod(int seconds);

} // namespace talvir::spin
