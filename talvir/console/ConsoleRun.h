#pragma once

#include "common/WorkDir.h"
#include "talvir/core/Ports.h"

#include <iosfwd>

namespace talvir::console {

// Holds a console session: phrases line by line from the input descriptor, the dialogue
// on out, failures and refusals on err. At a terminal the session runs on real time, so
// the idle prompt comes after a silence and a tail line a moment after its reply; from a
// pipe or a file every line the program says by itself comes right after the reply that
// armed it, before the next phrase is read. The session ends at the end of input, after
// a farewell, or when nobody reads out any more; returns the exit status. With a speech
// port the program's lines are also said aloud through it.
int runConsole(const WorkDir& dir, bool transcript, int inputFd, std::ostream& out,
               std::ostream& err, LineSpeech* speech = nullptr);

} // namespace talvir::console
