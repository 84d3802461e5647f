#include "talvir/dialogue/Learning.h"

#include "common/FileLock.h"
#include "common/TextFiles.h"
#include "talvir/core/Draw.h"
#include "talvir/dialogue/KnowledgeBase.h"
#include "talvir/dialogue/PhraseText.h"

#include <algorithm>

namespace talvir {
namespace {

constexpr std::string_view kQuestions = "Base\\W1.Dat";
constexpr std::string_view kOthers = "Base\\W2.Dat";
constexpr std::string_view kWords = "Base\\Words.Dat";
constexpr size_t kShortest = 5; // phrases typed shorter than this are never learned

// Appends the phrase's key line unless some line already has that key; then, when
// allowed, moves the line keyed by the previous answer to the end with the phrase as a
// new answer. Both happen in one locked rewrite of the file, written from the copy in
// memory, which then holds what was written.
void learnKeyAndAnswer(const WorkDir& dir, LineCache& words, const UnknownPhrase& turn)
{
    const std::string key = keyForm(turn.userPhrase);
    const bool attach =
        (turn.remarkDraw == 2 || turn.remarkDraw == 3) && !turn.previousAnswer.empty();
    const std::string previousKey = attach ? keyForm(turn.previousAnswer) : std::string();
    const auto path = dir.resolve(kWords);
    FileLock lock(path);
    KnowledgeBase kb(words);
    kb.refresh(dir, kWords);
    if (kb.firstWithLineKey(key, 0))
        return; // known as a key: nothing is attached either
    LineCache::Edit edit;
    edit.appended.push_back(key + "^");
    if (attach) {
        // The first line is never taken; the line just added is.
        if (const auto line = kb.firstWithLineKey(previousKey, 1)) {
            edit.removed.push_back(*line);
            edit.appended.push_back(std::string(kb[*line]) + std::string(turn.userPhrase) + ";");
        } else if (previousKey == key && kb.size() >= 1) {
            edit.appended.back() += std::string(turn.userPhrase) + ";";
        }
    }
    const std::int64_t knownAt = LineCache::nowNs();
    writeAtomic(
        path, [&](const ByteSink& sink) { return words.produce(edit, sink); }, kWords);
    words.apply(edit, LineCache::identityAt(path), knownAt);
}

} // namespace

std::string handleUnknownPhrase(const WorkDir& dir, RandomSource& random, const UnknownPhrase& turn)
{
    LineCache words;
    return handleUnknownPhrase(dir, words, random, turn);
}

std::string handleUnknownPhrase(const WorkDir& dir, LineCache& words, RandomSource& random,
                                const UnknownPhrase& turn)
{
    const bool question = !turn.userPhrase.empty() && turn.userPhrase.back() == '?';
    const Lines pool = readLines(dir, question ? kQuestions : kOthers);
    std::string reply = drawLine(random, pool);
    if (turn.rawLength < kShortest)
        return reply;

    if (!turn.keepOutOfPools) {
        // The pool's first line is never compared, and the comparison keeps letter case.
        const bool pooled = pool.size() > 1 &&
                            std::find(pool.begin() + 1, pool.end(), turn.userPhrase) != pool.end();
        if (!pooled) {
            if (reply.empty())
                return reply; // an empty reply teaches nothing, not even the key
            // The reply just drawn, not the phrase, decides which pool the phrase joins.
            const bool toQuestions = reply.find('?') != std::string::npos;
            updateLines(dir, toQuestions ? kQuestions : kOthers, [&](Lines& lines) {
                lines.emplace_back(turn.userPhrase);
                return true;
            });
        }
    }
    learnKeyAndAnswer(dir, words, turn);
    return reply;
}

} // namespace talvir
