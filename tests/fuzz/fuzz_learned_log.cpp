// Whatever Base\Learned.log holds, the list of what may be taken back and the undo of the
// newest dialogue keep their promises: a damaged journal is named (TalvirError) and nothing
// is written; otherwise every offered record is one the journal holds and has not taken back,
// the undo only adds records to the journal (the bytes before stay as they were), and a
// change it reports as removed or gone is not offered again. The input is the journal's body;
// the knowledge base and the pools the records name are small and fixed.
#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/WorkDir.h"
#include "talvir/dialogue/LearnedLog.h"
#include "talvir/dialogue/LearnedUndo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

using namespace talvir;
using namespace talvir::literals;
using talvir::fuzz::get;
using talvir::fuzz::put;
namespace fs = std::filesystem;

namespace {

const fs::path& scratch()
{
    static const fs::path dir = fuzz::scratchFolder("learned");
    return dir;
}

// A record as the journal spells it, the same for one change wherever it is met.
std::string spelled(const LearnedRecord& r)
{
    return r.toLine();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view journal(reinterpret_cast<const char*>(data), size);
    const fs::path root = scratch();
    fs::remove_all(root);
    fs::create_directories(root / "Base");
    const std::map<std::string, std::string> files = {
        {"Words.Dat", "_ПРИВЕТ^\r\nЗдравствуй.\r\n_КАК ДЕЛА^\r\nХорошо.\r\nОтлично.\r\n"_cp},
        {"W1.Dat", "Доброе утро.\r\nКак жизнь?\r\n"_cp},
        {"W2.Dat", "Понятно.\r\n"_cp},
        {"Collection.Dat", "Собранная строка.\r\n"_cp},
    };
    for (const auto& [name, bytes] : files)
        put(root / "Base" / name, bytes);
    put(root / "Base" / "Learned.log", journal);
    put(root / "Config.ini", "a=1\r\n");

    fuzz::UnsyncedCalls calls;
    WorkDir dir(root, calls);
    std::vector<LearnedRecord> all;
    try {
        all = LearnedLog::read(dir);
    } catch (const TalvirError&) {
        // Damage is named; the journal and the data files stay as they were.
        FUZZ_CHECK(get(root / "Base" / "Learned.log") == journal);
        for (const auto& [name, bytes] : files)
            FUZZ_CHECK(get(root / "Base" / name) == bytes);
        return 0;
    }

    // Every record offered is one the journal holds, and none is an undo record.
    std::multiset<std::string> held;
    for (const auto& r : all)
        held.insert(spelled(r));
    const auto offered = LearnedLog::offered(all);
    FUZZ_CHECK(offered.size() <= all.size());
    for (const auto& r : offered) {
        FUZZ_CHECK(r.kind != LearnedRecord::Kind::Undo);
        FUZZ_CHECK(held.count(spelled(r)) > 0);
    }
    std::size_t grouped = 0;
    for (const auto& g : LearnedLog::grouped(offered))
        grouped += g.records.size();
    FUZZ_CHECK(grouped == offered.size());

    const auto chosen = lastDialogueChanges(dir, "fuzz-dialogue");
    UndoPlan done;
    try {
        done = undoLearned(dir, chosen, "2026-12-16 05:00:00", "fuzz-undo");
    } catch (const TalvirError&) {
        // A refused undo changes nothing.
        FUZZ_CHECK(get(root / "Base" / "Learned.log") == journal);
        for (const auto& [name, bytes] : files)
            FUZZ_CHECK(get(root / "Base" / name) == bytes);
        return 0;
    }
    // The undo only adds to the journal.
    const std::string after = get(root / "Base" / "Learned.log");
    FUZZ_CHECK(after.compare(0, journal.size(), journal) == 0);
    if (done.empty())
        FUZZ_CHECK(after == journal);

    // What it took back, or found gone, is not offered again.
    std::multiset<std::string> still;
    for (const auto& r : LearnedLog::offered(LearnedLog::read(dir)))
        still.insert(spelled(r));
    for (const auto& step : done.steps) {
        if (step.outcome == UndoStep::Outcome::Kept)
            continue;
        const std::string s = spelled(step.record);
        const auto before = std::count_if(offered.begin(), offered.end(),
                                          [&](const LearnedRecord& r) { return spelled(r) == s; });
        FUZZ_CHECK(static_cast<std::ptrdiff_t>(still.count(s)) < before);
    }
    return 0;
}
