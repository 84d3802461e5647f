// One side of a self-talk conversation through a shared external phrase file: runs the
// self-talk driver's timer variant with the reply engine in its own working directory for
// a number of turns and records every turn as "phrase<TAB>reply" in a transcript. The
// working directory holds a knowledge base whose every reply starts with the tag.
//
//   selftalk_peer <working directory> <external file> <turns> <transcript> <tag>
#include "common/Clock.h"
#include "common/ErrorReporter.h"
#include "common/LineFile.h"
#include "common/Random.h"
#include "common/TextFiles.h"
#include "common/WorkDir.h"
#include "support/HeadlessPorts.h"
#include "talvir/core/Context.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/ReplyEngine.h"
#include "talvir/pacing/SelfTalk.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {
using namespace talvir;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::cerr << "usage: selftalk_peer <dir> <external file> <turns> <transcript> <tag>\n";
        return 2;
    }
    WorkDir dir{std::filesystem::path(argv[1])};
    const std::string external = argv[2];
    const int turns = std::atoi(argv[3]);
    std::ofstream transcript(argv[4], std::ios::binary);
    const std::string tag = argv[5];

    SystemRandom random;
    SystemClock clock;
    test::HeadlessPorts ports;
    Context ctx = test::headlessContext(dir, random, clock, ports);
    DialogueOutput output(ctx);
    ReplyEngine engine(ctx, output);
    SelfTalk selfTalk(ctx);
    selfTalk.switchToCpuCpu();

    int taken = 0;
    std::string phrase;
    const SelfTalk::Turn turn = [&](const std::string& file) {
        phrase = ctx.loadtxtCpuCpu.at(0);
        engine.takeTurn("", file);
    };
    while (taken < turns) {
        if (!selfTalk.tick({external, true, 1}, turn).turnTaken)
            continue;
        ++taken;
        transcript << phrase << '\t' << ctx.loadtxtCpuCpu.at(0) << '\n';
    }
    transcript.flush();
    return transcript ? 0 : 1;
}
