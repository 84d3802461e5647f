// The time of one turn against knowledge bases of growing size, beside the time to merely
// read the files that the turn reads.
#include "common/Clock.h"
#include "common/Cp1251.h"
#include "common/LineFile.h"
#include "common/Random.h"
#include "common/TextFiles.h"
#include "common/WorkDir.h"
#include "support/HeadlessPorts.h"
#include "talvir/core/Context.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/ReplyEngine.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {
using namespace talvir;
using namespace talvir::literals;
namespace fs = std::filesystem;

struct MadeDirs {
    std::map<long, fs::path> byLines;
    ~MadeDirs()
    {
        std::error_code ec;
        for (const auto& [lines, root] : byLines)
            fs::remove_all(root, ec);
    }
};

fs::path workDirWith(long lines)
{
    static MadeDirs dirs;
    auto& made = dirs.byLines;
    if (auto it = made.find(lines); it != made.end())
        return it->second;
    const fs::path root =
        fs::temp_directory_path() /
        ("talvir-bench-" + std::to_string(::getpid()) + "-" + std::to_string(lines));
    fs::create_directories(root / "Base");
    Lines kb;
    kb.reserve(static_cast<size_t>(lines));
    for (long i = 0; i + 1 < lines; ++i) {
        const std::string n = std::to_string(i);
        if (i % 10 == 9)
            kb.push_back("_"_cp + "ВЕТКА "_cp + n + "^Ответ "_cp + n + ".;"_cp);
        else
            kb.push_back("КЛЮЧ "_cp + n + " СЛОВО^Ответ "_cp + n + ".;Ещё один ответ|Хвост;"_cp);
    }
    kb.push_back("ЗНАКОМАЯ ФРАЗА^Узнаю.;Помню такое.;"_cp);
    const WorkDir dir(root);
    writeLines(dir, "Base\\Words.Dat", kb);
    writeLines(dir, "Base\\W1.Dat", {"Почему?"_cp, "Не знаю."_cp});
    writeLines(dir, "Base\\W2.Dat", {"Понятно."_cp, "Интересно."_cp, "Расскажи ещё."_cp});
    writeLines(dir, "Base\\CPUpvt.dat", {"Опять."_cp});
    made[lines] = root;
    return root;
}

struct Session {
    explicit Session(const fs::path& root) : dir(root) {}
    WorkDir dir;
    SystemRandom random;
    SystemClock clock;
    test::HeadlessPorts ports;
    Context ctx = test::headlessContext(dir, random, clock, ports);
    DialogueOutput output{ctx};
    ReplyEngine engine{ctx, output};
};

void ReadFiles(benchmark::State& state)
{
    const WorkDir dir(workDirWith(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readLines(dir, "Base\\Words.Dat"));
        benchmark::DoNotOptimize(readLines(dir, "Base\\W2.Dat"));
    }
}

void KnownPhraseTurn(benchmark::State& state)
{
    Session s(workDirWith(state.range(0)));
    const std::string phrase = "ну вот знакомая фраза"_cp;
    for (auto _ : state) {
        s.ctx.state.previousUserPhrase.clear(); // not a repetition
        s.ctx.state.branchDepth = 0;
        benchmark::DoNotOptimize(s.engine.speakClick(phrase));
    }
}

void UnknownPhraseTurn(benchmark::State& state)
{
    Session s(workDirWith(state.range(0)));
    long n = 0;
    for (auto _ : state) {
        // Numbers of one width, so that no learned phrase holds the words of a later one.
        char number[24];
        std::snprintf(number, sizeof number, "%07ld", ++n);
        benchmark::DoNotOptimize(s.engine.speakClick("новая мысль номер "_cp + number));
    }
}

BENCHMARK(ReadFiles)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(KnownPhraseTurn)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(UnknownPhraseTurn)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
