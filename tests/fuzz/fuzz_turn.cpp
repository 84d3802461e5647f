// A whole turn on a scratch working directory: the phrase, the knowledge base, both pools
// and the program's previous line come from the input, and so do the random draws.
// Input: five sections, each a two-byte length (low byte first) and its bytes: the phrase,
// Words.Dat, W1.Dat, W2.Dat, the previous line; the bytes after them are the draws.
#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "common/Error.h"
#include "common/LineFile.h"
#include "common/Random.h"
#include "common/TextCheck.h"
#include "common/TextFiles.h"
#include "support/HeadlessPorts.h"
#include "talvir/core/Context.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/PhraseText.h"
#include "talvir/dialogue/ReplyEngine.h"
#include "talvir/dialogue/ReservedGuard.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

using namespace talvir;
namespace fs = std::filesystem;

namespace {

// Draws taken from the input, so the fuzzer steers every choice of the turn.
class InputRandom final : public RandomSource {
public:
    explicit InputRandom(std::string_view bytes) : m_bytes(bytes) {}
    void reseed() override {}
    int draw(int a, int b) override
    {
        if (m_bytes.empty() || b <= a)
            return a;
        const auto byte = static_cast<unsigned char>(m_bytes.front());
        m_bytes.remove_prefix(1);
        return a + static_cast<int>(byte % static_cast<unsigned>(b - a + 1));
    }

private:
    std::string_view m_bytes;
};

std::string_view section(std::string_view& input)
{
    if (input.size() < 2) {
        input = {};
        return {};
    }
    const size_t length = static_cast<unsigned char>(input[0]) |
                          (static_cast<size_t>(static_cast<unsigned char>(input[1])) << 8);
    input.remove_prefix(2);
    const std::string_view part = input.substr(0, length);
    input.remove_prefix(part.size());
    return part;
}

const fs::path& scratch()
{
    static const fs::path dir = [] {
        const fs::path d = fuzz::scratchFolder("turn");
        fs::create_directories(d / "Base");
        return d;
    }();
    return dir;
}

bool holdsStructure(std::string_view text)
{
    for (char c : text)
        if (ReservedGuard::isReserved(c))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string phrase(section(input));
    const std::map<std::string, std::string> files = {
        {"Words.Dat", std::string(section(input))},
        {"W1.Dat", std::string(section(input))},
        {"W2.Dat", std::string(section(input))},
        {"Povtor.Dat", "Again.\r\n"},
        {"X.Dat", "Rude.\r\n"},
        {"BigString.Dat", "Too long.\r\n"},
        {"CPUpvt.dat", "Once more.\r\n"},
        {"Collection.Dat", ""},
    };
    const std::string previous(section(input));

    const fs::path base = scratch() / "Base";
    for (const auto& entry : fs::directory_iterator(base))
        fs::remove_all(entry.path());
    for (const auto& [name, bytes] : files)
        fuzz::put(base / name, bytes);

    fuzz::UnsyncedCalls calls;
    WorkDir dir(scratch(), calls);
    InputRandom random(input);
    SystemClock clock;
    test::HeadlessPorts ports;
    ports.quiet = true;
    Context ctx = test::headlessContext(dir, random, clock, ports);
    ctx.configFile.setLines({"", "", "Visual effect=No", "Sound effect=No"});
    ctx.state.previousAnswer = previous;
    DialogueOutput output(ctx);
    ReplyEngine engine(ctx, output);
    try {
        engine.takeTurn(phrase);
    } catch (const TalvirError&) {
        // A missing line, a damaged file: reported to the user, the files kept.
    }

    for (const auto& entry : fs::directory_iterator(base)) {
        const std::string name = entry.path().filename().string();
        FUZZ_CHECK(name.find(".talvir-tmp-") == std::string::npos);
        FUZZ_CHECK(name.find(".talvir-journal-") == std::string::npos);
    }
    for (const auto& [name, before] : files) {
        const std::string after = fuzz::get(base / name, "");
        if (findDamage(before)) {
            FUZZ_CHECK(after == before); // a damaged file keeps every byte
            continue;
        }
        if (after == before)
            continue;
        FUZZ_CHECK(!findDamage(after));
        const Lines old = parseLines(before);
        const Lines now = parseLines(after);
        FUZZ_CHECK(now.size() == old.size() + 1); // a turn adds one line to a file at most
        if (name == "Words.Dat") {
            // Every key stays, with its answers; the new key holds no structure.
            std::map<std::string, std::string> answers;
            for (const auto& line : now) {
                std::string_view key;
                if (lineKey(line, key))
                    answers.emplace(std::string(key), line.substr(key.size() + 1));
            }
            for (const auto& line : old) {
                std::string_view key;
                if (!lineKey(line, key))
                    continue;
                const auto it = answers.find(std::string(key));
                FUZZ_CHECK(it != answers.end());
            }
            std::string_view key;
            FUZZ_CHECK(lineKey(now.back(), key));
            FUZZ_CHECK(!holdsStructure(key));
        } else {
            for (size_t i = 0; i < old.size(); ++i)
                FUZZ_CHECK(now[i] == old[i]);
            const std::string& added = now.back();
            const std::string_view text =
                name == "Collection.Dat" ? std::string_view(added).substr(4) : added;
            FUZZ_CHECK(!holdsStructure(text));
        }
    }
    return 0;
}
