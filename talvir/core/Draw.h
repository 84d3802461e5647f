#pragma once

#include "common/LineFile.h"
#include "common/Random.h"

#include <string>

namespace talvir {

// A random line of a list, index drawn from 0 to count - 1. Drawing from an empty list is
// a failure of the running handler: it throws "List index out of bounds (0)".
const std::string& drawLine(RandomSource& random, const Lines& lines);

} // namespace talvir
