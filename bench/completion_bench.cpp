// Word completion on a list the size of the delivered dictionary (60000 entries): one
// lookup that scans the whole list without a match, one that matches near the end, and the
// toggle that reads the file. A lookup runs between two key presses, so it has to stay far
// below the 10 ms of a timer tick.
#include "common/Clock.h"
#include "common/Cp1251.h"
#include "common/LineFile.h"
#include "common/Random.h"
#include "common/TextFiles.h"
#include "common/WorkDir.h"
#include "support/HeadlessPorts.h"
#include "talvir/input_aids/WordCompletion.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {
using namespace talvir;
using namespace talvir::literals;
namespace fs = std::filesystem;

constexpr long kEntries = 60000;

struct Dictionary {
    fs::path root =
        fs::temp_directory_path() / ("talvir-completion-bench-" + std::to_string(::getpid()));
    Dictionary()
    {
        fs::create_directories(root / "Base");
        Lines words;
        for (long i = 0; i < kEntries; ++i)
            words.push_back("слово"_cp + std::to_string(i));
        words.back() = "последнее"_cp;
        writeLines(WorkDir(root), "Base\\dictionary.dat", words);
    }
    ~Dictionary()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

struct Session {
    Session() : dir(dictionary().root) { completion.toggle(); }
    static const Dictionary& dictionary()
    {
        static const Dictionary d;
        return d;
    }
    WorkDir dir;
    SystemRandom random;
    SystemClock clock;
    test::HeadlessPorts ports;
    Context ctx = test::headlessContext(dir, random, clock, ports);
    WordCompletion completion{ctx};
};

void LookupWithoutMatch(benchmark::State& state)
{
    Session s;
    const std::string input = "ну и ЯБЛ"_cp;
    for (auto _ : state) {
        s.completion.inputChanged();
        benchmark::DoNotOptimize(s.completion.lookup(input));
    }
    state.counters["floor_ms"] = 10;
}

void LookupMatchingTheLastEntry(benchmark::State& state)
{
    Session s;
    const std::string input = "ну и ПОСЛ"_cp;
    for (auto _ : state) {
        s.completion.inputChanged();
        benchmark::DoNotOptimize(s.completion.lookup(input));
    }
    state.counters["floor_ms"] = 10;
}

void ToggleReadsTheList(benchmark::State& state)
{
    Session s;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.completion.toggle());
    state.counters["floor_ms"] = 200;
}

BENCHMARK(LookupWithoutMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(LookupMatchingTheLastEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(ToggleReadsTheList)->Unit(benchmark::kMillisecond);

} // namespace
