#include "talvir/dialogue/Learning.h"

#include "common/Error.h"
#include "common/TextCheck.h"
#include "common/TextFiles.h"
#include "common/Transaction.h"
#include "talvir/core/Draw.h"
#include "talvir/dialogue/KnowledgeBase.h"
#include "talvir/dialogue/LearnedLog.h"
#include "talvir/dialogue/PhraseText.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace talvir {
namespace {

constexpr std::string_view kQuestions = "Base\\W1.Dat";
constexpr std::string_view kOthers = "Base\\W2.Dat";
constexpr std::string_view kWords = "Base\\Words.Dat";
constexpr size_t kShortest = 5; // phrases typed shorter than this are never learned

// What learning changes in "Base\Words.Dat", staged in the transaction and applied to the
// copy in memory once the transaction is committed.
struct WordsChange {
    LineCache::Edit edit;
    bool sound = true; // the new content, as the write saw it
    bool staged = false;
};

// Appends the phrase's key line unless some line already has that key; then, when
// allowed, moves the line keyed by the previous answer to the end with the phrase as a
// new answer. A key alone is added at the file's end; a moved line makes one rewrite of
// the file, written from the copy in memory.
WordsChange learnKeyAndAnswer(Transaction& tx, const WorkDir& dir, LineCache& words,
                              const UnknownPhrase& turn, const LearningOrigin& origin,
                              std::vector<LearnedRecord>& journal)
{
    WordsChange change;
    const std::string key = keyForm(turn.userPhrase);
    const bool attach =
        (turn.remarkDraw == 2 || turn.remarkDraw == 3) && !turn.previousAnswer.empty();
    const std::string previousKey = attach ? keyForm(turn.previousAnswer) : std::string();
    KnowledgeBase kb(words);
    kb.refresh(dir, kWords); // under the transaction's lock: read only when it changed
    if (kb.firstWithLineKey(key, 0))
        return change; // known as a key: nothing is attached either
    auto& edit = change.edit;
    edit.appended.push_back(key + "^");
    const auto record = [&](LearnedRecord::Kind kind, size_t line, std::string text) {
        journal.push_back({std::string(origin.time), std::string(origin.dialogue), kind,
                           std::string(kWords), line, std::move(text)});
    };
    if (attach) {
        // The first line is never taken; the line just added is.
        if (const auto line = kb.firstWithLineKey(previousKey, 1)) {
            edit.removed.push_back(*line);
            edit.appended.push_back(std::string(kb[*line]) + std::string(turn.userPhrase) + ";");
            // The key line lands one place higher: the moved line left its place.
            record(LearnedRecord::Kind::Key, kb.size(), key);
            record(LearnedRecord::Kind::Answer, *line + 1,
                   previousKey + "^" + std::string(turn.userPhrase));
        } else if (previousKey == key && kb.size() >= 1) {
            edit.appended.back() += std::string(turn.userPhrase) + ";";
            record(LearnedRecord::Kind::Key, kb.size() + 1, key);
            record(LearnedRecord::Kind::Answer, kb.size() + 1,
                   key + "^" + std::string(turn.userPhrase));
        } else {
            record(LearnedRecord::Kind::Key, kb.size() + 1, key);
        }
    } else {
        record(LearnedRecord::Kind::Key, kb.size() + 1, key);
    }
    kb.requireRewritable(kWords);
    SoundnessScan scan;
    const std::string_view asRead = words.bytesAsRead();
    if (edit.removed.empty() && (asRead.empty() || asRead.ends_with("\r\n"))) {
        // A new key only adds its line at the end: the file grows by that line and the rest
        // of it is neither read nor written again. (The copy's bytes are gone once an edit
        // was applied; every edit leaves the file ending in CR LF.) The file was sound, so
        // the added line decides whether it still is.
        std::string added;
        for (const auto& line : edit.appended)
            added += line + "\r\n";
        scan.feed(added);
        tx.append(kWords, added);
    } else {
        tx.write(kWords, [&](const Transaction::Sink& sink) {
            return words.produce(edit, [&](std::string_view piece) {
                scan.feed(piece);
                return sink(piece);
            });
        });
    }
    change.sound = scan.sound();
    change.staged = true;
    return change;
}

// The pool's bytes, read once under the transaction's lock for the draw and, when the
// phrase joins that pool, for its rewrite.
std::string readPool(const WorkDir& dir, std::string_view name)
{
    int error = 0;
    auto bytes = readWholeFile(dir.calls(), dir.resolve(name), error);
    if (!bytes)
        throw TalvirError::cannotOpen(name, readFailure(error));
    return std::move(*bytes);
}

} // namespace

std::string handleUnknownPhrase(const WorkDir& dir, RandomSource& random, const UnknownPhrase& turn)
{
    LineCache words;
    return handleUnknownPhrase(dir, words, random, turn);
}

std::string handleUnknownPhrase(const WorkDir& dir, LineCache& words, RandomSource& random,
                                const UnknownPhrase& turn, const LearningOrigin& origin)
{
    const bool question = !turn.userPhrase.empty() && turn.userPhrase.back() == '?';
    const std::string_view drawn = question ? kQuestions : kOthers;
    if (turn.rawLength < kShortest)
        return drawLine(random, readLines(dir, drawn));

    // What the turn learns lands in every file or in none, whatever stops it half way; the
    // locks are held from the draw on, so every file is read once.
    Transaction tx(dir, {kQuestions, kOthers, kWords, LearnedLog::kName});
    std::vector<LearnedRecord> journal;
    const std::string poolBytes = readPool(dir, drawn);
    const Lines pool = parseLines(poolBytes);
    std::string reply = drawLine(random, pool);
    if (!turn.keepOutOfPools) {
        // The pool's first line is never compared, and the comparison keeps letter case.
        const bool pooled = pool.size() > 1 &&
                            std::find(pool.begin() + 1, pool.end(), turn.userPhrase) != pool.end();
        if (!pooled) {
            if (reply.empty())
                return reply; // an empty reply teaches nothing, not even the key
            // The reply just drawn, not the phrase, decides which pool the phrase joins.
            const bool toQuestions = reply.find('?') != std::string::npos;
            const std::string_view target = toQuestions ? kQuestions : kOthers;
            std::optional<std::string> otherPool;
            if (target != drawn) {
                otherPool = tx.read(target);
                if (!otherPool)
                    throw TalvirError::cannotOpen(target, systemReason(ENOENT));
            } else {
                requireRewritable(poolBytes, target);
            }
            const std::string& bytes = otherPool ? *otherPool : poolBytes;
            Lines grown = otherPool ? parseLines(bytes) : pool;
            grown.emplace_back(turn.userPhrase);
            const size_t pooledAt = grown.size();
            // A pool already written as a rewrite would write it only grows by the phrase's
            // line; any other is written whole, with CR LF after every line.
            if (joinedAsWritten(bytes))
                tx.append(target, std::string(turn.userPhrase) + "\r\n");
            else
                tx.write(target, joinLines(grown));
            journal.push_back({std::string(origin.time), std::string(origin.dialogue),
                               LearnedRecord::Kind::Pool, std::string(target), pooledAt,
                               std::string(turn.userPhrase)});
        }
    }
    const std::int64_t knownAt = LineCache::nowNs();
    const WordsChange change = learnKeyAndAnswer(tx, dir, words, turn, origin, journal);
    if (origin.lock && !journal.empty())
        origin.lock->hold(dir.calls(), dir.resolve(LearnedLog::kName),
                          std::string(origin.dialogue));
    LearnedLog::append(tx, dir, journal);
    const auto remember = [&] {
        if (change.staged) {
            // The copy holds what was written; the file's new identity is taken under the
            // lock. Its time set back first, the copy needs no comparison with the file (a
            // read of the whole file) at the next turn.
            const auto path = dir.resolve(kWords);
            const bool stamped = LineCache::stampBack(path);
            const LineCache::Identity written = LineCache::identityAt(path, dir.calls());
            words.apply(change.edit, written, knownAt);
            if (stamped && !LineCache::unsureAfterStampBack(written, knownAt))
                words.trustWritten();
            KnowledgeBase(words).rememberSound(change.sound);
        }
    };
    try {
        tx.commit();
    } catch (const LandedError&) {
        remember(); // the turn is learned: its last step is left to the next lock holder
        throw;
    }
    remember();
    return reply;
}

} // namespace talvir
