// Holds many turns with phrases the knowledge base does not know, in the working
// directory given, so that a test can run two copies at once on one directory.
//   talk_learner <directory> <label> <turns>
// Phrase i reads "learner <label> line <i>", i in four digits, so that no phrase holds
// another one's words and every turn meets an unknown phrase.
#include "common/Clock.h"
#include "common/Error.h"
#include "common/Random.h"
#include "common/WorkDir.h"
#include "talvir/core/Context.h"
#include "talvir/dialogue/ReplyEngine.h"
#include "talvir/main_window/DialogueOutput.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
using namespace talvir;

struct Silent final : TimerControl, SoundOutput, DialoguePane, BusyCursor, ErrorReporter {
    void arm(Timer) override {}
    void disarm(Timer) override {}
    void setInterval(Timer, int) override {}
    bool armed(Timer) const override { return false; }
    int interval(Timer) const override { return 0; }
    void play(Player, const std::filesystem::path&) override {}
    void stop(Player) override {}
    void appendLine(const std::string&, Speaker) override {}
    void appendMessage(const std::string&, std::int32_t) override {}
    void removeLastLine() override {}
    void clear() override {}
    int lineCount() const override { return 0; }
    void setBusy(bool) override {}
    void report(const std::string&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: talk_learner <directory> <label> <turns>\n", stderr);
        return 2;
    }
    WorkDir dir(argv[1]);
    SystemRandom random;
    SystemClock clock;
    Silent ports;
    Context ctx{dir,
                random,
                clock,
                ports,
                ports,
                ports,
                ports,
                ports,
                {},
                {},
                {},
                {},
                DialogueMode::CpuUser,
                [] { return std::string(); }};
    DialogueOutput output(ctx);
    ReplyEngine engine(ctx, output);
    const int turns = std::atoi(argv[3]);
    try {
        for (int i = 0; i < turns; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", i);
            engine.speakClick("learner " + std::string(argv[2]) + " line " + number);
        }
    } catch (const TalvirError& e) {
        std::fprintf(stderr, "talk_learner: %s\n", e.what());
        return 1;
    }
    return 0;
}
