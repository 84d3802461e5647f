// Leaves the program REPEATS times in a row on one working directory, each time with a
// transcript of one line "<tag> <n>", as "Выход" does. Two of these started at once play
// two copies of the program that leave together.
// Usage: log_appender WORKDIR TAG REPEATS
#include "common/Clock.h"
#include "common/Random.h"
#include "talvir/core/Context.h"
#include "talvir/pacing/DialogueLog.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
using namespace talvir;

struct NoTimers final : TimerControl {
    void arm(Timer) override {}
    void disarm(Timer) override {}
    void setInterval(Timer, int) override {}
    bool armed(Timer) const override { return false; }
    int interval(Timer) const override { return 0; }
};
struct NoSound final : SoundOutput {
    void play(Player, const std::filesystem::path&) override {}
    void stop(Player) override {}
};
struct NoPane final : DialoguePane {
    void appendLine(const std::string&, Speaker) override {}
    void appendMessage(const std::string&, std::int32_t) override {}
    void removeLastLine() override {}
    void clear() override {}
    int lineCount() const override { return 0; }
};
struct NoCursor final : BusyCursor {
    void setBusy(bool) override {}
};
struct StderrReporter final : ErrorReporter {
    void report(const std::string& m) override { std::fprintf(stderr, "%s\n", m.c_str()); }
};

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
    NoTimers timers;
    NoSound sound;
    NoPane pane;
    NoCursor cursor;
    StderrReporter errors;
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
                [] { return std::string(); }};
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
