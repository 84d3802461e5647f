#pragma once

#include "common/Clock.h"

#include <string>

namespace talvir {

// A name for one dialogue that no other dialogue takes, in this copy of the program or in
// another copy on the same working directory: the moment it began, the process, and how
// many dialogues this process began before it ("20261215-140509-4242-1"). The learning
// journal groups its records by it.
std::string newDialogueId(Clock& clock);

} // namespace talvir
