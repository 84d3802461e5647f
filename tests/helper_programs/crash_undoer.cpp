// Takes back everything the learning journal offers, and can be stopped dead in the middle.
//   crash_undoer <directory> <kill>
// <kill> stops the process with SIGKILL just before one of its storage calls (see
// KillingCalls); it prints "done" once the undo is complete.
#include "common/Error.h"
#include "common/WorkDir.h"
#include "support/KillingCalls.h"
#include "talvir/dialogue/LearnedLog.h"
#include "talvir/dialogue/LearnedUndo.h"

#include <cstdio>

using namespace talvir;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: crash_undoer <directory> <kill>\n", stderr);
        return 2;
    }
    test::KillingCalls calls(argv[2]);
    WorkDir dir(argv[1], calls);
    try {
        const auto offered = LearnedLog::offered(LearnedLog::read(dir));
        undoLearned(dir, offered, "2026-12-15 15:00:00", "undoer");
    } catch (const TalvirError& e) {
        std::fprintf(stderr, "crash_undoer: %s: %s\n", e.what(), e.detail().c_str());
        return 1;
    }
    std::puts("done");
    return 0;
}
