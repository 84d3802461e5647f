// Leaves the program REPEATS times in a row on one working directory, each time with a
// transcript of one line "<tag> <n>", as "Выход" does. Two of these started at once play
// two copies of the program that leave together.
// Usage: log_appender WORKDIR TAG REPEATS
#include "common/Clock.h"
#include "common/Random.h"
#include "support/HeadlessPorts.h"
#include "talvir/core/Context.h"
#include "talvir/pacing/DialogueLog.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
using namespace talvir;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: log_appender WORKDIR TAG REPEATS\n");
        return 2;
    }
    WorkDir dir(argv[1]);
    SystemRandom random;
    SystemClock clock;
    test::HeadlessPorts ports;
    Context ctx = test::headlessContext(dir, random, clock, ports);
    DialogueLog log(ctx);
    const int repeats = std::atoi(argv[3]);
    try {
        for (int i = 0; i < repeats; ++i) {
            ctx.log.clear();
            ctx.log.add(std::string(argv[2]) + " " + std::to_string(i));
            log.appendToFile();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
