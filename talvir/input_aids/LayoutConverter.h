#pragma once

#include <string>
#include <string_view>

namespace talvir {

// Text typed with the Latin (US) layout active, rewritten as if the same keys had been
// pressed with the Russian (ЙЦУКЕН) layout: every character the table knows as a source is
// replaced by its result, every other character stays. Each character of the text as given
// is looked up once, so a result is never converted again within one call.
std::string convertLayout(std::string_view cp1251Text);

} // namespace talvir
