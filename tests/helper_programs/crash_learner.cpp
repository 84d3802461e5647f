// A learner that can be stopped dead in the middle of a write, for the crash tests.
//   crash_learner <directory> <label> <turns> [<kill> [start]]
// It holds <turns> turns with phrases no knowledge base knows ("crash <label> t0003", every
// fourth one a question, every sixth one rude, so that it lands in Collection.Dat), leaves
// through the log every fifth turn and at the end, and prints "done <i>" once turn i is
// complete. <kill> stops the process with SIGKILL just before one of its storage calls:
// a number (the n-th call, from 1) or a call's text ("rename temp Words.Dat > Words.Dat").
// "start" first recovers the folders as a program start does; without it the first turn
// meets whatever the killed writer left.
#include "common/Clock.h"
#include "common/Error.h"
#include "common/Random.h"
#include "common/TextFiles.h"
#include "common/WorkDir.h"
#include "support/HeadlessPorts.h"
#include "support/KillingCalls.h"
#include "talvir/core/Context.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/ReplyEngine.h"
#include "talvir/pacing/DialogueLog.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace talvir;

namespace {

void say(const std::string& text)
{
    [[maybe_unused]] const auto n = ::write(STDOUT_FILENO, text.data(), text.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 6) {
        std::fputs("usage: crash_learner <directory> <label> <turns> [<kill> [start]]\n", stderr);
        return 2;
    }
    test::KillingCalls calls(argc > 4 ? argv[4] : "");
    WorkDir dir(argv[1], calls);
    if (argc > 5 && std::string(argv[5]) == "start") {
        recoverFolder(dir, dir.root());
        recoverFolder(dir, dir.resolve("Base"));
    }
    SystemRandom random;
    SystemClock clock;
    test::HeadlessPorts ports;
    ports.quiet = true;
    Context ctx = test::headlessContext(dir, random, clock, ports);
    ctx.configFile.setLines({"", "", "Visual effect=No", "Sound effect=No"});
    DialogueOutput output(ctx);
    ReplyEngine engine(ctx, output);
    DialogueLog log(ctx);
    const std::string label = argv[2];
    const int turns = std::atoi(argv[3]);
    try {
        for (int i = 0; i < turns; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", i);
            std::string phrase = "crash " + label + " t" + number;
            if (i % 6 == 5)
                phrase = "\xE1\xEE\xEB\xE2\xE0\xED " + phrase; // "болван": rude
            else if (i % 4 == 1)
                phrase += "?";
            engine.takeTurn(phrase);
            say("done " + std::to_string(i) + "\n");
            if (i % 5 == 4 || i + 1 == turns) {
                log.appendToFile();
                ctx.log.clear();
            }
        }
    } catch (const TalvirError& e) {
        std::fprintf(stderr, "crash_learner: %s: %s\n", e.what(), e.detail().c_str());
        return 1;
    }
    return 0;
}
