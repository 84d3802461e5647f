#pragma once

#include "common/LineFile.h"
#include "common/Random.h"

#include <string>

namespace talvir {

// A random line of a list, index drawn from 0 to count - 1; an empty list throws
// "List index out of bounds (0)", as drawing from nothing always did.
const std::string& drawLine(RandomSource& random, const Lines& lines);

} // namespace talvir
