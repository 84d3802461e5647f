// What a turn costs against knowledge bases of growing size, each figure beside its floor
// measured in the same run: reading the file into a reused buffer and finding the known key,
// mapping it and finding the key, and replacing it safely (write, sync, rename, sync the
// folder). Then the peak memory of a turn, the time from start to the first paint of the
// real window beside a Qt hello world, and how often the idle window wakes up.
//
//     talvir_bench [--sizes=1000,5000,100000,1000000] [--rounds=5] [--idle-seconds=10]
//                  [Google Benchmark options]
#include "BenchFiles.h"
#include "ChildProcesses.h"

#include "common/Clock.h"
#include "common/Random.h"
#include "common/WorkDir.h"
#include "support/HeadlessPorts.h"
#include "talvir/core/Context.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/KnowledgeBase.h"
#include "talvir/dialogue/ReplyEngine.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using namespace talvir;
namespace fs = std::filesystem;

long g_phrases = 0; // across every repetition: every learning turn learns a new phrase

struct Session {
    explicit Session(const fs::path& root) : dir(root) { ports.quiet = false; }
    WorkDir dir;
    SystemRandom random;
    SystemClock clock;
    test::HeadlessPorts ports;
    Context ctx = test::headlessContext(dir, random, clock, ports);
    DialogueOutput output{ctx};
    ReplyEngine engine{ctx, output};

    // What the window does at start: the knowledge base read once.
    void load() { KnowledgeBase(ctx.knowledgeBase).refresh(dir); }
    void knownTurn()
    {
        ctx.state.previousUserPhrase.clear(); // never a repetition
        ctx.state.branchDepth = 0;
        if (!engine.takeTurn(bench::knownPhrase()))
            std::abort();
    }
    void learningTurn()
    {
        if (!engine.takeTurn(bench::unknownPhrase(++g_phrases)))
            std::abort();
    }
    // A phrase that no key fits whole and whose key words one line holds: both tables of
    // the index are built by the first such turn.
    void wordTurn()
    {
        ctx.state.previousUserPhrase.clear();
        ctx.state.branchDepth = 0;
        if (!engine.takeTurn(bench::wordPhrase()) || ctx.state.answeredLine != 5)
            std::abort();
    }
    // Loaded, then a turn that builds the index: a window that has talked for a while.
    void warm()
    {
        load();
        knownTurn();
        wordTurn();
        knownTurn();
    }
};

// ---- the benchmarks --------------------------------------------------------------------

void registerSize(long lines, int rounds)
{
    const std::string n = "/" + std::to_string(lines);
    auto common = [rounds](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(rounds);
        b->ReportAggregatesOnly(true);
        return b;
    };
    common(benchmark::RegisterBenchmark(("floor_read_find" + n).c_str(), [lines](auto& state) {
        const fs::path file = bench::baseWithLines(lines) / "Base/Words.Dat";
        static std::map<long, std::string> buffers; // reused across rounds, warmed once
        std::string& buffer = buffers[lines];
        if (buffer.empty())
            bench::readFindMs(file, buffer);
        for (auto _ : state)
            benchmark::DoNotOptimize(bench::readFindMs(file, buffer));
    }));
    common(benchmark::RegisterBenchmark(("floor_mmap_find" + n).c_str(), [lines](auto& state) {
        const fs::path file = bench::baseWithLines(lines) / "Base/Words.Dat";
        for (auto _ : state)
            benchmark::DoNotOptimize(bench::mmapFindMs(file));
    }));
    common(benchmark::RegisterBenchmark(("floor_write" + n).c_str(), [lines](auto& state) {
        const fs::path copy = bench::freshCopy(lines);
        std::ifstream in(copy / "Base/Words.Dat", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        for (auto _ : state)
            bench::writeMs(copy / "Base/Words.Dat", bytes);
        fs::remove_all(copy);
    }))->Iterations(5);
    common(benchmark::RegisterBenchmark(("known_turn" + n).c_str(), [lines](auto& state) {
        Session s(bench::baseWithLines(lines));
        s.warm();
        for (auto _ : state)
            s.knownTurn();
    }));
    common(benchmark::RegisterBenchmark(("changed_turn" + n).c_str(), [lines](auto& state) {
        const fs::path copy = bench::freshCopy(lines);
        Session s(copy);
        s.warm();
        for (auto _ : state) {
            state.PauseTiming();
            bench::age(copy / "Base/Words.Dat"); // another program touched it
            state.ResumeTiming();
            s.knownTurn();
        }
        fs::remove_all(copy);
    }))->Iterations(5);
    common(benchmark::RegisterBenchmark(("indexing_turn" + n).c_str(), [lines](auto& state) {
        const fs::path root = bench::baseWithLines(lines);
        for (auto _ : state) {
            state.PauseTiming();
            auto s = std::make_unique<Session>(root);
            s->load();
            state.ResumeTiming();
            s->wordTurn();
            state.PauseTiming();
            s.reset();
            state.ResumeTiming();
        }
    }))->Iterations(3);
    common(benchmark::RegisterBenchmark(("learning_turn" + n).c_str(), [lines](auto& state) {
        // A fresh copy of the files for every round, and a phrase never seen before for
        // every turn.
        const fs::path copy = bench::freshCopy(lines);
        {
            Session s(copy);
            s.warm();
            const std::size_t before = s.ctx.knowledgeBase.size();
            for (auto _ : state)
                s.learningTurn();
            // Every turn learned: each one added its phrase's key line, in the copy kept in
            // memory and in the file.
            const auto learned = static_cast<std::size_t>(state.iterations());
            s.load();
            if (s.ctx.knowledgeBase.size() != before + learned ||
                bench::linesIn(copy / "Base/Words.Dat") != before + learned)
                std::abort();
        }
        fs::remove_all(copy);
    }))->Iterations(6);
}

// The medians of the rounds, by benchmark name.
class Medians final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.aggregate_name == "median")
                ms[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

// ---- runs in a process of their own -----------------------------------------------------

int measureRun(const std::string& what, const fs::path& root)
{
    if (what != "nothing") {
        Session s(root);
        s.warm();
        if (what == "learn") {
            for (int i = 0; i < 6; ++i)
                s.learningTurn();
        }
    }
    std::printf("%.0f\n", bench::ownPeakRssKb());
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// ---- the table --------------------------------------------------------------------------

template <typename... V> std::string fmt(const char* f, V... v)
{
    char text[96];
    std::snprintf(text, sizeof text, f, v...);
    return text;
}

std::string verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

void row(const std::string& lines, const std::string& figure, const std::string& talvir,
         const std::string& floor, double ratio, const std::string& target)
{
    std::printf("%-10s %-44s %12s   %-28s %8s   %s\n", lines.c_str(), figure.c_str(),
                talvir.c_str(), floor.c_str(), ratio > 0 ? fmt("%.2fx", ratio).c_str() : "",
                target.c_str());
}

std::string withCommas(long n)
{
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::vector<long> parseSizes(const std::string& text)
{
    std::vector<long> sizes;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        sizes.push_back(std::stol(item));
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0)
        return measureRun(argv[2], argv[3]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    std::vector<long> sizes{1000, 5000, 100000, 1000000};
    int rounds = 5;
    double idleSeconds = 10;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--sizes=", 0) == 0)
            sizes = parseSizes(a.substr(8));
        else if (a.rfind("--rounds=", 0) == 0)
            rounds = std::stoi(a.substr(9));
        else if (a.rfind("--idle-seconds=", 0) == 0)
            idleSeconds = std::stod(a.substr(15));
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    const std::string loadBefore = loadAverage();
    for (long lines : sizes) {
        bench::baseWithLines(lines);
        registerSize(lines, rounds);
    }
    benchmark::Initialize(&restCount, rest.data());
    Medians medians;
    benchmark::RunSpecifiedBenchmarks(&medians);

    // Peak memory, each in a process of its own.
    std::map<long, std::array<double, 2>> rss;
    const double baseRss = bench::peakRssMbOfSelf({"--measure", "nothing", "/"});
    for (long lines : sizes) {
        rss[lines][0] =
            bench::peakRssMbOfSelf({"--measure", "known", bench::baseWithLines(lines).string()});
        const fs::path copy = bench::freshCopy(lines);
        rss[lines][1] = bench::peakRssMbOfSelf({"--measure", "learn", copy.string()});
        fs::remove_all(copy);
    }

    // Start to first paint and the idle window.
#ifdef TALVIR_STARTUP_PROBE
    const std::string probe = TALVIR_STARTUP_PROBE;
    std::vector<double> hello;
    for (int i = 0; i < rounds; ++i)
        hello.push_back(bench::firstPaintMs(probe, "hello", bench::programDirWithLines(1000)));
    std::map<long, double> paint;
    for (long lines : sizes) {
        std::vector<double> runs;
        for (int i = 0; i < rounds; ++i)
            runs.push_back(bench::firstPaintMs(probe, "talvir", bench::programDirWithLines(lines)));
        paint[lines] = median(runs);
    }
    const fs::path delivered = bench::programDirWithLines(1000).parent_path() / "delivered";
    if (!fs::exists(delivered))
        fs::copy(fs::path(TALVIR_SOURCE_DIR) / "data", delivered, fs::copy_options::recursive);
    // Start-up settles, and the threads Qt starts for it are let go, within 40 s.
    const auto idleTalvir = bench::idleFigures(probe, "talvir", delivered, 40, idleSeconds);
    const auto idleHello = bench::idleFigures(probe, "hello", delivered, 1, idleSeconds);
#endif
    const std::string loadAfter = loadAverage();

    auto ms = [&](const std::string& name) { return medians.ms[name]; };
    std::printf("\nTalvir against its floors: medians of %d rounds, every floor measured in the "
                "same run\n",
                rounds);
    std::printf("machine: %ld cores; load average (1, 5, 15 min) %s at the start, %s at the "
                "end\n\n",
                ::sysconf(_SC_NPROCESSORS_ONLN), loadBefore.c_str(), loadAfter.c_str());
    row("lines", "figure", "Talvir", "floor", 0, "target");
    for (long lines : sizes) {
        const std::string n = "/" + std::to_string(lines);
        const std::string l = withCommas(lines);
        const double read = ms("floor_read_find" + n);
        const double map = ms("floor_mmap_find" + n);
        const double write = ms("floor_write" + n);
        const double known = ms("known_turn" + n);
        const double changed = ms("changed_turn" + n);
        const double indexing = ms("indexing_turn" + n);
        const double learning = ms("learning_turn" + n);
        const double fileMb =
            static_cast<double>(fs::file_size(bench::baseWithLines(lines) / "Base/Words.Dat")) /
            (1024.0 * 1024.0);
        const bool big = lines >= 1000000;
        std::string knownTarget = big ? "<= 0.2x read: " + verdict(known <= 0.2 * read) : "";
        if (lines == 5000)
            knownTarget = "< 0.1 ms: " + verdict(known < 0.1);
        row(l, "known-phrase turn, file unchanged", fmt("%.4f ms", known),
            fmt("read+find %.3f ms", read), known / read, knownTarget);
        row("", "", "", fmt("mmap+find %.3f ms", map), known / map, "");
        row(l, "first turn after an outside change", fmt("%.3f ms", changed),
            fmt("read+find %.3f ms", read), changed / read,
            big ? "<= 2x read: " + verdict(changed <= 2 * read) : "");
        row(l, "first turn on a loaded copy (index built)", fmt("%.3f ms", indexing),
            fmt("read+find %.3f ms", read), indexing / read, "");
        row(l, "learning turn", fmt("%.3f ms", learning), fmt("write %.3f ms", write),
            learning / write, big ? "<= 1.5x write: " + verdict(learning <= 1.5 * write) : "");
        row(l, "peak RSS, known turns", fmt("%.1f MB", rss[lines][0]), fmt("file %.1f MB", fileMb),
            rss[lines][0] / fileMb,
            big ? "<= 1.5x file: " + verdict(rss[lines][0] <= 1.5 * fileMb) : "");
        row(l, "peak RSS, after 6 learning turns", fmt("%.1f MB", rss[lines][1]),
            fmt("file %.1f MB", fileMb), rss[lines][1] / fileMb,
            big ? "<= 1.5x file: " + verdict(rss[lines][1] <= 1.5 * fileMb) : "");
#ifdef TALVIR_STARTUP_PROBE
        const double limit = 2 * median(hello) + read;
        row(l, "start to first paint (offscreen)", fmt("%.1f ms", paint[lines]),
            fmt("hello %.1f + read %.1f ms", median(hello), read),
            paint[lines] / (median(hello) + read),
            big ? "<= 2x hello + read (" + fmt("%.0f ms", limit) +
                      "): " + verdict(paint[lines] <= limit)
                : "");
#endif
    }
    std::printf("\nA process that only starts this benchmark peaks at %.1f MB.\n", baseRss);
#ifdef TALVIR_STARTUP_PROBE
    std::printf("Idle over %.0f s (delivered working directory, after 40 s of start-up):\n",
                idleSeconds);
    std::printf("  Talvir       %6.2f wake-ups/s  %6.3f %% of a core  (%.0f threads)   "
                "target <= 1/s and <= 0.1 %%: %s\n",
                idleTalvir.wakeUpsPerSecond, idleTalvir.cpuPercent, idleTalvir.threads,
                verdict(idleTalvir.wakeUpsPerSecond <= 1 && idleTalvir.cpuPercent <= 0.1).c_str());
    std::printf("  hello world  %6.2f wake-ups/s  %6.3f %% of a core  (%.0f threads)\n",
                idleHello.wakeUpsPerSecond, idleHello.cpuPercent, idleHello.threads);
#endif
    bench::removeAll();
    return 0;
}
