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
#include "talvir/core/Context.h"
#include "talvir/dialogue/ReplyEngine.h"
#include "talvir/main_window/DialogueOutput.h"
#include "talvir/pacing/SelfTalk.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {
using namespace talvir;

struct Timers final : TimerControl {
    void arm(Timer t) override { armedTimers[t] = true; }
    void disarm(Timer t) override { armedTimers[t] = false; }
    void setInterval(Timer t, int ms) override { intervals[t] = ms; }
    bool armed(Timer t) const override { return armedTimers.count(t) && armedTimers.at(t); }
    int interval(Timer t) const override { return intervals.count(t) ? intervals.at(t) : 0; }
    std::map<Timer, bool> armedTimers;
    std::map<Timer, int> intervals;
};
struct Silence final : SoundOutput {
    void play(Player, const std::filesystem::path&) override {}
    void stop(Player) override {}
};
struct Pane final : DialoguePane {
    void appendLine(const std::string&, Speaker) override { ++lines; }
    void appendMessage(const std::string&, std::int32_t) override { ++lines; }
    void removeLastLine() override { --lines; }
    void clear() override { lines = 0; }
    int lineCount() const override { return lines; }
    int lines = 0;
};
struct Cursor final : BusyCursor {
    void setBusy(bool) override {}
};
struct Errors final : ErrorReporter {
    void report(const std::string& message) override { std::cerr << message << '\n'; }
};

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
    Timers timers;
    Silence sound;
    Pane pane;
    Cursor cursor;
    Errors errors;
    Context ctx{dir,
                random,
                clock,
                timers,
                sound,
                pane,
                cursor,
                errors,
                {},
                {},
                {},
                {},
                DialogueMode::CpuUser,
                [&] { return external; }};
    DialogueOutput output(ctx);
    ReplyEngine engine(ctx, output);
    SelfTalk selfTalk(ctx);
    selfTalk.switchToCpuCpu();

    int taken = 0;
    std::string phrase;
    const SelfTalk::Turn turn = [&] {
        phrase = ctx.loadtxtCpuCpu.at(0);
        engine.speakClick("");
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
