/*
 * Builds the id from the digits of the clock's stamp, with spaces turned into dashes and other
 * characters dropped, then the process id and a per-process counter.
 */
#include "talvir/core/DialogueId.h"

#include <atomic>
#include <unistd.h>

namespace talvir {

std::string newDialogueId(Clock& clock)
{
    static std::atomic<unsigned> count{0};
    std::string moment;
    for (char c : clock.stamp()) {
        if (c >= '0' && c <= '9')
            moment += c;
        else if (c == ' ')
            moment += '-';
    }
    return moment + "-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
}

} // namespace talvir
