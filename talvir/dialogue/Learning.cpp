#include "talvir/dialogue/Learning.h"

#include "common/TextFiles.h"
#include "common/Transaction.h"
#include "talvir/core/Draw.h"
#include "talvir/dialogue/PhraseText.h"

#include <algorithm>

namespace talvir {
namespace {

constexpr std::string_view kQuestions = "Base\\W1.Dat";
constexpr std::string_view kOthers = "Base\\W2.Dat";
constexpr std::string_view kWords = "Base\\Words.Dat";
constexpr size_t kShortest = 5; // phrases typed shorter than this are never learned

bool hasKey(const std::string& line, std::string_view key)
{
    std::string_view own;
    return lineKey(line, own) && own == key;
}

// Appends the phrase's key line unless some line already has that key; then, when
// allowed, moves the line keyed by the previous answer to the end with the phrase as a
// new answer. Both happen in one rewrite of the file.
void learnKeyAndAnswer(Transaction& tx, const UnknownPhrase& turn)
{
    const std::string key = keyForm(turn.userPhrase);
    const bool attach =
        (turn.remarkDraw == 2 || turn.remarkDraw == 3) && !turn.previousAnswer.empty();
    const std::string previousKey = attach ? keyForm(turn.previousAnswer) : std::string();
    tx.update(kWords, [&](Lines& lines) {
        if (std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return hasKey(l, key); }))
            return false; // known as a key: nothing is attached either
        lines.push_back(key + "^");
        if (!attach)
            return true;
        // The first line is never taken; the line just added is.
        for (size_t i = 1; i < lines.size(); ++i) {
            if (hasKey(lines[i], previousKey)) {
                std::string moved = std::move(lines[i]);
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                moved.append(turn.userPhrase);
                moved.push_back(';');
                lines.push_back(std::move(moved));
                break;
            }
        }
        return true;
    });
}

} // namespace

std::string handleUnknownPhrase(const WorkDir& dir, RandomSource& random, const UnknownPhrase& turn)
{
    const bool question = !turn.userPhrase.empty() && turn.userPhrase.back() == '?';
    const Lines pool = readLines(dir, question ? kQuestions : kOthers);
    std::string reply = drawLine(random, pool);
    if (turn.rawLength < kShortest)
        return reply;

    // What the turn learns lands in every file or in none, whatever stops it half way.
    Transaction tx(dir, {kQuestions, kOthers, kWords});
    if (!turn.keepOutOfPools) {
        // The pool's first line is never compared, and the comparison keeps letter case.
        const bool pooled = pool.size() > 1 &&
                            std::find(pool.begin() + 1, pool.end(), turn.userPhrase) != pool.end();
        if (!pooled) {
            if (reply.empty())
                return reply; // an empty reply teaches nothing, not even the key
            // The reply just drawn, not the phrase, decides which pool the phrase joins.
            const bool toQuestions = reply.find('?') != std::string::npos;
            tx.update(toQuestions ? kQuestions : kOthers, [&](Lines& lines) {
                lines.emplace_back(turn.userPhrase);
                return true;
            });
        }
    }
    learnKeyAndAnswer(tx, turn);
    tx.commit();
    return reply;
}

std::string handleUnknownPhrase(const WorkDir& dir, LineCache& /*words*/, RandomSource& random,
                                const UnknownPhrase& turn)
{
    // Learning writes through one transaction over the pool and Words.Dat; the copy of
    // Words.Dat in memory sees the new file by its new identity at its next refresh.
    return handleUnknownPhrase(dir, random, turn);
}

} // namespace talvir
