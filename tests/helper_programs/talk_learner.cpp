// Holds many turns with phrases the knowledge base does not know, in the working
// directory given, so that a test can run two copies at once on one directory.
//   talk_learner <directory> <label> <turns> [nobody]
// With "nobody", a learner started as root first becomes the user nobody (65534), for the
// tests of two users sharing one working directory.
// Phrase i reads "learner <label> line <i>", i in four digits, so that no phrase holds
// another one's words and every turn meets an unknown phrase.
#include "common/Clock.h"
#include "common/Error.h"
#include "common/Random.h"
#include "common/WorkDir.h"
#include "support/HeadlessPorts.h"
#include "talvir/core/Context.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/ReplyEngine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace talvir;

int main(int argc, char** argv)
{
    if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "nobody")) {
        std::fputs("usage: talk_learner <directory> <label> <turns> [nobody]\n", stderr);
        return 2;
    }
    if (argc == 5 && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        std::perror("talk_learner: cannot become nobody");
        return 2;
    }
    WorkDir dir(argv[1]);
    SystemRandom random;
    SystemClock clock;
    test::HeadlessPorts ports;
    Context ctx = test::headlessContext(dir, random, clock, ports);
    DialogueOutput output(ctx);
    ReplyEngine engine(ctx, output);
    const int turns = std::atoi(argv[3]);
    try {
        for (int i = 0; i < turns; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", i);
            engine.takeTurn("learner " + std::string(argv[2]) + " line " + number);
        }
    } catch (const TalvirError& e) {
        std::fprintf(stderr, "talk_learner: %s\n", e.what());
        return 1;
    }
    return 0;
}
