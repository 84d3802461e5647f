// What Talvir does for its users against knowledge bases of growing size, each figure
// beside its floor measured in the same run:
//
// - steady turns of each kind (a whole key, a key's words apart, a branch below the line
//   answered before, nothing known), every phrase checked by the reason of its answer,
//   beside one lookup of the phrase in a hash table of the keys;
// - the first turn after another program changed the file, and the first answer of the
//   real program after its start, beside one read of the file;
// - learning a new key, beside appending one line to a file and syncing it;
// - the real program's peak memory, and how often the idle windows of both programs wake
//   up in each configuration a user can leave them in.
#include "BenchFiles.h"
#include "ChildProcesses.h"

#include "common/Clock.h"
#include "common/Cp1251.h"
#include "common/Random.h"
#include "common/WorkDir.h"
#include "support/HeadlessPorts.h"
#include "talvir/core/Context.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/KnowledgeBase.h"
#include "talvir/dialogue/ReplyEngine.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {
using namespace talvir;
namespace fs = std::filesystem;
using bench::Kind;

constexpr const char* kHelp =
    R"(talvir_bench: Talvir's turns, start, learning, memory and idle wake-ups beside their floors

Options:
  --sizes=5000,100000,1000000,5000000   knowledge-base sizes in lines
  --rounds=5                            repetitions of each timed figure (medians are kept)
  --idle-seconds=20                     how long each idle window is watched (60 for the
                                        idle target's own length)
  --no-idle                             leave out the idle windows
  --help                                this text
  and any Google Benchmark option, e.g. --benchmark_filter=turn_branch
)";

long g_phrases = 0; // across every repetition: every learning turn learns a new phrase

const char* kindName(Kind k)
{
    switch (k) {
    case Kind::WholeKey:
        return "whole key";
    case Kind::KeyWords:
        return "key words";
    case Kind::Branch:
        return "branch";
    case Kind::Nothing:
        return "nothing known";
    }
    return "";
}

// The benchmarks' names: a whole turn, and the index's lookup pass alone.
std::string turnName(Kind k)
{
    static const std::map<Kind, std::string> names{{Kind::WholeKey, "turn_whole_key"},
                                                   {Kind::KeyWords, "turn_key_words"},
                                                   {Kind::Branch, "turn_branch"},
                                                   {Kind::Nothing, "turn_nothing"}};
    return names.at(k);
}
std::string lookupName(Kind k)
{
    static const std::map<Kind, std::string> names{{Kind::WholeKey, "lookup_whole_key"},
                                                   {Kind::KeyWords, "lookup_key_words"},
                                                   {Kind::Branch, "lookup_branch"}};
    return names.at(k);
}

ReplyReason::Rule ruleOf(Kind k)
{
    switch (k) {
    case Kind::WholeKey:
        return ReplyReason::Rule::KeyPass;
    case Kind::KeyWords:
        return ReplyReason::Rule::WordPass;
    case Kind::Branch:
        return ReplyReason::Rule::Branch;
    case Kind::Nothing:
        return ReplyReason::Rule::Pool;
    }
    return ReplyReason::Rule::None;
}

// Where the turns and their floor write their lines: /dev/null through write(2).
int nullOutput()
{
    static const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    return fd;
}

struct Session {
    explicit Session(const fs::path& root) : dir(root)
    {
        ports.quiet = false;
        ports.echo = nullOutput();
    }
    WorkDir dir;
    SystemRandom random;
    SystemClock clock;
    test::HeadlessPorts ports;
    Context ctx = test::headlessContext(dir, random, clock, ports);
    DialogueOutput output{ctx};
    ReplyEngine engine{ctx, output};

    // What the window does at start: the knowledge base read once.
    void load() { KnowledgeBase(ctx.knowledgeBase).refresh(dir); }
    // A turn as a new topic: no repetition of the phrase before, no branch context.
    ReplyReason::Rule fresh(const std::string& phrase)
    {
        ctx.state.previousUserPhrase.clear();
        ctx.state.branchDepth = 0;
        if (!engine.takeTurn(phrase) || !ports.writeOut())
            std::abort();
        return ctx.state.lastReason.rule;
    }
    // A turn in the dialogue as it stands.
    ReplyReason::Rule next(const std::string& phrase)
    {
        ctx.state.previousUserPhrase.clear();
        if (!engine.takeTurn(phrase) || !ports.writeOut())
            std::abort();
        return ctx.state.lastReason.rule;
    }
    void learningTurn()
    {
        ctx.state.previousAnswer.clear(); // a key alone: nothing is attached to an answer
        if (!engine.takeTurn(bench::unknownPhrase(++g_phrases)) || !ports.writeOut() ||
            ctx.state.lastReason.rule != ReplyReason::Rule::Pool)
            std::abort();
    }
};

// The phrases of each kind whose answers give the reason of their kind, found on a copy of
// the base (an unknown phrase is learned by its first turn; later turns find it known as a
// key without answers and answer from the pool again, as they would for a user).
struct PhraseSet {
    std::map<Kind, std::vector<bench::PhraseCandidate>> byKind;
    fs::path copy; // the copy the turns are timed on
};

std::map<long, PhraseSet>& phraseSets()
{
    static std::map<long, PhraseSet> sets;
    return sets;
}

const PhraseSet& phrasesFor(long lines)
{
    auto& sets = phraseSets();
    if (auto it = sets.find(lines); it != sets.end())
        return it->second;
    PhraseSet set;
    set.copy = bench::freshCopy(lines);
    Session s(set.copy);
    s.load();
    for (const auto& c : bench::phraseCandidates(lines)) {
        auto& kept = set.byKind[c.kind];
        if (kept.size() >= 4)
            continue;
        if (!c.lead.empty() && s.fresh(c.lead) != ReplyReason::Rule::KeyPass)
            continue;
        const auto rule = c.lead.empty() ? s.fresh(c.phrase) : s.next(c.phrase);
        // An unknown phrase is learned by its first turn; a second turn shows it stays so.
        if (rule == ruleOf(c.kind) &&
            (c.kind != Kind::Nothing || s.fresh(c.phrase) == ReplyReason::Rule::Pool))
            kept.push_back(c);
    }
    for (Kind k : {Kind::WholeKey, Kind::KeyWords, Kind::Branch, Kind::Nothing}) {
        if (set.byKind[k].empty()) {
            std::fprintf(stderr, "talvir_bench: no phrase of the kind \"%s\" at %ld lines\n",
                         kindName(k), lines);
            std::exit(1);
        }
    }
    return sets[lines] = std::move(set);
}

// The floor of a turn: a program with every depth-0 key in a hash table that looks up every
// run of the upper-cased phrase's words (as the whole-key and key-words passes must) and
// writes the answer of the first run found, or of none, with one write(2): what a console
// turn costs with no file to watch, no rules and no pools.
struct KeyTable {
    std::unordered_map<std::string, std::string> answers;
    int out = -1; // /dev/null, where the benchmark's turns write their lines too
};
const KeyTable& keyTable(long lines)
{
    static std::map<long, KeyTable> tables;
    KeyTable& table = tables[lines];
    if (table.answers.empty()) {
        for (auto& [key, answer] : bench::depthZeroKeys(lines))
            table.answers.emplace(std::move(key), std::move(answer));
        table.out = nullOutput();
    }
    return table;
}

std::size_t floorTurn(const KeyTable& table, const std::string& upperPhrase)
{
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < upperPhrase.size();) {
        const std::size_t end = std::min(upperPhrase.find(' ', at), upperPhrase.size());
        if (end > at)
            words.emplace_back(upperPhrase.data() + at, end - at);
        at = end + 1;
    }
    const std::string* answer = nullptr;
    std::size_t probes = 0;
    std::string run;
    for (std::size_t first = 0; first < words.size(); ++first) {
        run.clear();
        for (std::size_t last = first; last < words.size(); ++last) {
            if (last > first)
                run += ' ';
            run.append(words[last]);
            ++probes;
            const auto it = table.answers.find(run);
            if (!answer && it != table.answers.end())
                answer = &it->second;
        }
    }
    std::string line = answer ? *answer : std::string("?");
    line += '\n';
    if (::write(table.out, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        std::abort();
    return probes;
}

// ---- the benchmarks --------------------------------------------------------------------

void registerSize(long lines, int rounds)
{
    const std::string n = "/" + std::to_string(lines);
    auto common = [rounds](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(rounds);
        b->ReportAggregatesOnly(true);
        return b;
    };
    common(benchmark::RegisterBenchmark(("floor_hash" + n).c_str(), [lines](auto& state) {
        const KeyTable& table = keyTable(lines);
        std::vector<std::string> phrases;
        for (Kind kind : {Kind::WholeKey, Kind::KeyWords, Kind::Branch})
            for (const auto& c : phrasesFor(lines).byKind.at(kind))
                phrases.push_back(cp1251::upper(c.phrase));
        std::size_t i = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(floorTurn(table, phrases[i]));
            i = (i + 1) % phrases.size();
        }
    }));
    common(benchmark::RegisterBenchmark(("floor_read" + n).c_str(), [lines](auto& state) {
        const fs::path file = bench::baseWithLines(lines) / "Base/Words.Dat";
        static std::map<long, std::string> buffers; // reused across rounds, warmed once
        std::string& buffer = buffers[lines];
        if (buffer.empty())
            bench::readMs(file, buffer);
        for (auto _ : state)
            benchmark::DoNotOptimize(bench::readMs(file, buffer));
    }))->Iterations(3);
    common(benchmark::RegisterBenchmark(("floor_append" + n).c_str(), [lines](auto& state) {
        const fs::path file = phrasesFor(lines).copy / "Base/Appended.Dat";
        long i = 0;
        for (auto _ : state)
            bench::appendMs(file, bench::unknownPhrase(++i) + "^\r\n");
        fs::remove(file);
    }))->Iterations(20);
    for (Kind kind : {Kind::WholeKey, Kind::KeyWords, Kind::Branch, Kind::Nothing}) {
        common(
            benchmark::RegisterBenchmark((turnName(kind) + n).c_str(), [lines, kind](auto& state) {
                const PhraseSet& set = phrasesFor(lines);
                const auto& phrases = set.byKind.at(kind);
                Session s(set.copy);
                s.load();
                for (const auto& c : phrases) // the index built, as in a window that has talked
                    s.fresh(c.lead.empty() ? c.phrase : c.lead);
                std::size_t i = 0;
                for (auto _ : state) {
                    const auto& c = phrases[i];
                    i = (i + 1) % phrases.size();
                    if (!c.lead.empty()) {
                        state.PauseTiming();
                        s.fresh(c.lead); // the line the branch hangs from, answered just before
                        state.ResumeTiming();
                        if (s.next(c.phrase) != ReplyReason::Rule::Branch)
                            std::abort();
                    } else if (s.fresh(c.phrase) != ruleOf(kind)) {
                        std::abort();
                    }
                }
            }));
    }
    // The index's share of a turn: the lookup pass alone, on the copy kept in memory, without
    // the turn's check of the file under its lock, its pools and its output.
    for (Kind kind : {Kind::WholeKey, Kind::KeyWords, Kind::Branch}) {
        common(benchmark::RegisterBenchmark(
            (lookupName(kind) + n).c_str(), [lines, kind](auto& state) {
                const PhraseSet& set = phrasesFor(lines);
                Session s(set.copy);
                s.load();
                struct Lookup {
                    std::string upper;
                    std::int32_t answeredLine;
                };
                std::vector<Lookup> lookups;
                for (const auto& c : set.byKind.at(kind)) {
                    s.fresh(c.lead.empty() ? c.phrase : c.lead);
                    lookups.push_back({cp1251::upper(c.phrase), s.ctx.state.answeredLine});
                }
                KnowledgeBase kb(s.ctx.knowledgeBase);
                std::size_t i = 0;
                for (auto _ : state) {
                    const Lookup& l = lookups[i];
                    i = (i + 1) % lookups.size();
                    const auto found = kind == Kind::WholeKey ? kb.keyPass(l.upper)
                                       : kind == Kind::KeyWords
                                           ? kb.wordPass(l.upper)
                                           : kb.branchScan(l.upper, l.answeredLine, 1);
                    if (!found)
                        std::abort();
                    benchmark::DoNotOptimize(found);
                }
            }));
    }
    common(benchmark::RegisterBenchmark(("changed_turn" + n).c_str(), [lines](auto& state) {
        const PhraseSet& set = phrasesFor(lines);
        Session s(set.copy);
        s.load();
        const std::string phrase = set.byKind.at(Kind::WholeKey).back().phrase;
        for (auto _ : state) {
            state.PauseTiming();
            bench::age(set.copy / "Base/Words.Dat"); // another program touched it
            state.ResumeTiming();
            if (s.fresh(phrase) != ReplyReason::Rule::KeyPass)
                std::abort();
        }
    }))->Iterations(3);
    common(benchmark::RegisterBenchmark(("learning_turn" + n).c_str(), [lines](auto& state) {
        const PhraseSet& set = phrasesFor(lines);
        Session s(set.copy);
        s.load();
        // Two turns: the second one builds the index, as in a window that has talked.
        s.fresh(set.byKind.at(Kind::WholeKey).front().phrase);
        s.fresh(set.byKind.at(Kind::WholeKey).back().phrase);
        const std::size_t before = s.ctx.knowledgeBase.size();
        for (auto _ : state)
            s.learningTurn();
        // Every turn learned: each one added its phrase's key line, in the copy kept in
        // memory and in the file.
        s.load();
        if (s.ctx.knowledgeBase.size() != before + static_cast<std::size_t>(state.iterations()))
            std::abort();
    }))->Iterations(10);
}

// The medians of the rounds, by benchmark name.
class Medians final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.aggregate_name == "median")
                us[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> us;
};

// ---- the table --------------------------------------------------------------------------

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <typename... V> std::string fmt(const char* f, V... v)
{
    char text[160];
    std::snprintf(text, sizeof text, f, v...);
    return text;
}

int g_notMet = 0;
int g_notMeasured = 0;
std::string verdict(bool met)
{
    g_notMet += met ? 0 : 1;
    return met ? "met" : "NOT MET";
}

// A figure against its limit; a figure or floor this run left out (a filter) has no verdict.
std::string verdict(double figure, double limit)
{
    if (!(figure > 0) || !(limit > 0)) {
        ++g_notMeasured;
        return "not measured";
    }
    return verdict(figure <= limit);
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
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::vector<long> sizes{5000, 100000, 1000000, 5000000};
    int rounds = 5;
    double idleSeconds = 20;
    bool idle = true;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (a.rfind("--sizes=", 0) == 0)
            sizes = parseSizes(a.substr(8));
        else if (a.rfind("--rounds=", 0) == 0)
            rounds = std::stoi(a.substr(9));
        else if (a.rfind("--idle-seconds=", 0) == 0)
            idleSeconds = std::stod(a.substr(15));
        else if (a == "--no-idle")
            idle = false;
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    const std::string loadBefore = loadAverage();
    for (long lines : sizes) {
        phrasesFor(lines);
        registerSize(lines, rounds);
    }
    benchmark::Initialize(&restCount, rest.data());
    Medians medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    auto us = [&](const std::string& name, long lines) {
        return medians.us[name + "/" + std::to_string(lines)];
    };

#ifdef TALVIR_PROGRAM
    // The real program: its first answer after start and its peak memory, on each base.
    std::map<long, bench::ConsoleFigures> console;
    for (long lines : sizes) {
        std::vector<std::string> phrases;
        for (const auto& c : phrasesFor(lines).byKind.at(Kind::WholeKey))
            phrases.push_back(cp1251::toUtf8(c.phrase));
        const fs::path dir = bench::programDirWithLines(lines);
        std::vector<double> first, rss;
        for (int i = 0; i < std::max(3, rounds); ++i) {
            const auto f = bench::consoleFigures(TALVIR_PROGRAM, dir, phrases);
            first.push_back(f.firstAnswerMs);
            rss.push_back(f.peakRssMb);
        }
        console[lines] = {median(first), median(rss)};
    }
#endif

    // The idle windows, all at once: the window in each configuration and the setup tool.
    std::vector<bench::IdleRun> idleRuns;
    std::vector<bench::IdleFigures> idleFigures;
#ifdef TALVIR_STARTUP_PROBE
    if (idle) {
        const fs::path root = bench::programDirWithLines(sizes.front()).parent_path();
        auto folder = [&](const std::string& name, const std::string& from, const std::string& to) {
            const fs::path dir = root / ("idle-" + name);
            fs::remove_all(dir);
            fs::copy(fs::path(TALVIR_SOURCE_DIR) / "data", dir, fs::copy_options::recursive);
            if (!from.empty()) {
                std::ifstream in(dir / "Config.ini", std::ios::binary);
                std::string text((std::istreambuf_iterator<char>(in)), {});
                text.replace(text.find(from), from.size(), to);
                std::ofstream(dir / "Config.ini", std::ios::binary) << text;
            }
            return dir;
        };
        const std::string probe = TALVIR_STARTUP_PROBE;
        idleRuns = {
            {"talvir, as delivered", probe, {"talvir", "idle"}, folder("plain", "", "")},
            {"sound off",
             probe,
             {"talvir", "idle"},
             folder("sound", "Sound effect=Yes", "Sound effect=No")},
            {"visual effect off",
             probe,
             {"talvir", "idle"},
             folder("visual", "Visual effect=Yes", "Visual effect=No")},
            {"Speed Word on", probe, {"talvir", "idle", "speedword"}, folder("speed", "", "")},
            {"on-screen keyboard open",
             probe,
             {"talvir", "idle", "keyboard"},
             folder("keyboard", "", "")},
            {"Cpu\\Cpu, on ENTER", probe, {"talvir", "idle", "cpucpu"}, folder("enter", "", "")},
            {"Cpu\\Cpu, on its timer, no file",
             probe,
             {"talvir", "idle", "cpucpu-timer"},
             folder("timer", "", "")},
            {"Qt hello world (for comparison)", probe, {"hello", "idle"}, folder("hello", "", "")},
        };
#ifdef TALVIR_SETUP_PROGRAM
        const fs::path setupDir = folder("setup", "", "");
        idleRuns.push_back(
            {"talvir-setup", TALVIR_SETUP_PROGRAM, {"--workdir", setupDir.string()}, setupDir});
#endif
        // Start-up settles, and the threads Qt starts for it are let go 30 s after their last
        // task: within 70 s even with every program starting at once on a busy machine.
        idleFigures = bench::idleFigures(idleRuns, 70, idleSeconds);
    }
#endif
    const std::string loadAfter = loadAverage();

    std::printf("\nTalvir against its floors: medians of %d rounds, every floor measured in the "
                "same run\n",
                rounds);
    std::printf("machine: %ld cores; load average (1, 5, 15 min) %s at the start, %s at the "
                "end\n\n",
                ::sysconf(_SC_NPROCESSORS_ONLN), loadBefore.c_str(), loadAfter.c_str());
    std::printf("%-11s %-34s %12s %14s %9s  %s\n", "lines", "figure", "Talvir", "floor", "ratio",
                "target");
    for (long lines : sizes) {
        const std::string l = withCommas(lines);
        const double hash = us("floor_hash", lines);
        for (Kind kind : {Kind::WholeKey, Kind::KeyWords, Kind::Branch, Kind::Nothing}) {
            const double t = us(turnName(kind), lines);
            std::string target;
            if (kind != Kind::Nothing)
                target = "<= 20x hash: " + verdict(t, 20 * hash);
            if (kind != Kind::Nothing && lines == 1000000 && us(turnName(kind), 5000) > 0) {
                const double at5k = us(turnName(kind), 5000);
                target += fmt("; <= 2x at 5K (%.1f us): ", at5k) + verdict(t, 2 * at5k);
            }
            std::printf("%-11s %-34s %9.1f us %8.3f us hash %7.0fx  %s\n", l.c_str(),
                        (std::string("turn: ") + kindName(kind)).c_str(), t, hash, t / hash,
                        target.c_str());
        }
        for (Kind kind : {Kind::WholeKey, Kind::KeyWords, Kind::Branch}) {
            const double t = us(lookupName(kind), lines);
            std::printf("%-11s %-34s %9.3f us %8.3f us hash %7.1fx\n", l.c_str(),
                        (std::string("index lookup: ") + kindName(kind)).c_str(), t, hash,
                        t / hash);
        }
        const double read = us("floor_read", lines) / 1e3;
        std::printf("%-11s %-34s %9.2f ms %8.2f ms read %7.2fx\n", l.c_str(),
                    "first turn after an outside change", us("changed_turn", lines) / 1e3, read,
                    us("changed_turn", lines) / 1e3 / read);
        const double learn = us("learning_turn", lines) / 1e3;
        const double append = us("floor_append", lines) / 1e3;
        std::string learnTarget = "<= 5x append: " + verdict(learn, 5 * append);
        if (lines == 1000000 && us("learning_turn", 5000) > 0)
            learnTarget += fmt("; <= 2x at 5K (%.2f ms): ", us("learning_turn", 5000) / 1e3) +
                           verdict(learn, 2 * us("learning_turn", 5000) / 1e3);
        std::printf("%-11s %-34s %9.2f ms %8.2f ms appd %7.2fx  %s\n", l.c_str(),
                    "learning a new key", learn, append, learn / append, learnTarget.c_str());
#ifdef TALVIR_PROGRAM
        const double fileMb =
            static_cast<double>(fs::file_size(bench::baseWithLines(lines) / "Base/Words.Dat")) /
            (1024.0 * 1024.0);
        std::string startTarget;
        if (lines == 5000000 && console.count(5000)) {
            const double limit = 2 * read + console[5000].firstAnswerMs;
            startTarget = fmt("<= 2x read + start at 5K (%.0f ms): ", limit) +
                          verdict(console[lines].firstAnswerMs, read > 0 ? limit : 0);
        }
        std::printf("%-11s %-34s %9.1f ms %8.2f ms read %7.2fx  %s\n", l.c_str(),
                    "talvir --console: first answer", console[lines].firstAnswerMs, read,
                    console[lines].firstAnswerMs / read, startTarget.c_str());
        std::printf("%-11s %-34s %9.1f MB %8.1f MB file %7.2fx\n", l.c_str(),
                    "talvir --console: peak RSS", console[lines].peakRssMb, fileMb,
                    console[lines].peakRssMb / fileMb);
#endif
    }
    if (!idleFigures.empty()) {
        std::printf(
            "\nIdle over %.0f s after 70 s of start-up (target <= 1 wake-up/s and <= 0.1 %% "
            "of a core%s):\n",
            idleSeconds, idleSeconds < 60 ? "; over 60 s: --idle-seconds=60" : "");
        for (std::size_t i = 0; i < idleRuns.size(); ++i) {
            const auto& f = idleFigures[i];
            const bool compared = idleRuns[i].name.rfind("Qt hello", 0) == 0;
            std::printf("  %-34s %6.2f wake-ups/s %7.3f %% of a core (%2.0f threads)  %s\n",
                        idleRuns[i].name.c_str(), f.wakeUpsPerSecond, f.cpuPercent, f.threads,
                        compared ? ""
                                 : verdict(f.wakeUpsPerSecond <= 1 && f.cpuPercent <= 0.1).c_str());
        }
    }
    std::string summary =
        g_notMet == 0 ? "Every target measured is met." : fmt("%d target(s) NOT MET.", g_notMet);
    if (g_notMeasured > 0)
        summary += fmt(" %d target(s) not measured in this run.", g_notMeasured);
    std::printf("\n%s\n", summary.c_str());
    for (auto& [lines, set] : phraseSets())
        fs::remove_all(set.copy);
    bench::removeAll();
    return 0;
}
