#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/LineFile.h"
#include "common/TextFiles.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/ReferenceLookup.h"
#include "talvir/dialogue/KbLookup.h"
#include "talvir/dialogue/KnowledgeBase.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace talvir {
namespace {
using test::branchScan;
using test::keyPass;
using test::w;
using test::wordPass;

// What a plain scan of the lines answers: the passes of support/ReferenceLookup.h and the key
// search of learning, line by line.
std::optional<size_t> scanLineKey(const Lines& lines, std::string_view lineKey, size_t from)
{
    for (size_t i = from; i < lines.size(); ++i) {
        const auto caret = lines[i].find('^');
        if (caret != std::string::npos && std::string_view(lines[i]).substr(0, caret) == lineKey)
            return i;
    }
    return std::nullopt;
}

struct Answers {
    std::optional<size_t> key, word, lineKey, lineKeyFromOne;
    std::vector<std::optional<size_t>> branches;
    bool operator==(const Answers&) const = default;
};

void PrintTo(const Answers& a, std::ostream* os)
{
    auto show = [&](const std::optional<size_t>& v) {
        if (v)
            *os << *v;
        else
            *os << "-";
        *os << " ";
    };
    *os << "key ";
    show(a.key);
    *os << "word ";
    show(a.word);
    *os << "lineKey ";
    show(a.lineKey);
    show(a.lineKeyFromOne);
    *os << "branches ";
    for (const auto& b : a.branches)
        show(b);
}

// Branch scans below a few answered lines, at depths 1 to 3.
constexpr int kBranchLines[] = {-1, 0, 1, 3, 7, 20};

Answers reference(const Lines& lines, const std::string& phrase)
{
    Answers a{keyPass(lines, phrase),
              wordPass(lines, phrase),
              scanLineKey(lines, phrase, 0),
              scanLineKey(lines, phrase, 1),
              {}};
    for (int answered : kBranchLines)
        for (int depth = 1; depth <= 3; ++depth)
            a.branches.push_back(branchScan(lines, phrase, answered, depth));
    return a;
}

Answers fromKnowledgeBase(KnowledgeBase& kb, const std::string& phrase)
{
    Answers a{kb.keyPass(phrase),
              kb.wordPass(phrase),
              kb.firstWithLineKey(phrase, 0),
              kb.firstWithLineKey(phrase, 1),
              {}};
    for (int answered : kBranchLines)
        for (int depth = 1; depth <= 3; ++depth)
            a.branches.push_back(kb.branchScan(phrase, answered, depth));
    return a;
}

// Bases and phrases over a few letters, so that keys, words and phrases meet often: keys
// with doubled and trailing spaces, empty keys, lowercase keys that never match, lines
// without "^" or without answers, branch blocks of every depth.
class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    std::string text(int maxLength, const char* alphabet)
    {
        const std::string letters = w(alphabet);
        std::string out;
        const int n = pick(0, maxLength);
        for (int i = 0; i < n; ++i)
            out += letters[static_cast<size_t>(pick(0, static_cast<int>(letters.size()) - 1))];
        return out;
    }

    std::string line()
    {
        switch (pick(0, 19)) {
        case 0:
            return "";
        case 1:
            return text(4, "АБ "); // no "^"
        case 2:
            return std::string(static_cast<size_t>(pick(1, 2)), '_');
        default:
            break;
        }
        std::string l(static_cast<size_t>(pick(0, 5) < 3 ? 0 : pick(1, 3)), '_');
        l += text(5, pick(0, 9) == 0 ? "аБ В" : "АБВ ");
        l += '^';
        switch (pick(0, 5)) {
        case 0:
            break; // no answers
        case 1:
            l += "x"; // an unfinished entry
            break;
        case 2:
            l += "x;y|t;";
            break;
        default:
            l += "x;";
        }
        if (pick(0, 4) == 0)
            l += '@';
        return l;
    }

    Lines base()
    {
        Lines lines(static_cast<size_t>(pick(0, 40)));
        for (auto& l : lines)
            l = line();
        return lines;
    }

    std::string phrase() { return text(12, "АБВГ "); }

    int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_random); }

private:
    std::mt19937 m_random;
};

struct KbFile {
    test::TempWorkDir work;
    LineCache cache;
    KnowledgeBase kb{cache};

    void write(const Lines& lines) { work.writeBytes("Base/Words.Dat", joinLines(lines)); }

    // An edit as learning makes: the line at `moved`, if any, goes to the end with one more
    // answer, then `added` follow; the file is written and the copy applies the edit.
    void learn(Lines& lines, std::optional<size_t> moved, const Lines& added)
    {
        LineCache::Edit edit;
        if (moved) {
            edit.removed.push_back(*moved);
            edit.appended.push_back(lines[*moved] + "z;");
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*moved));
        }
        edit.appended.insert(edit.appended.end(), added.begin(), added.end());
        lines.insert(lines.end(), edit.appended.begin(), edit.appended.end());
        write(lines);
        cache.apply(edit, LineCache::identityAt(work.path() / "Base/Words.Dat"),
                    LineCache::nowNs());
    }
};

// The index, and the scan of a copy just read, answer what a plain scan answers: on random
// bases and phrases, and after edits like those of learning.
TEST(KnowledgeBaseIndex, AnswersWhatAPlainScanAnswers)
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        Generator gen(seed);
        KbFile f;
        Lines lines = gen.base();
        f.write(lines);
        std::vector<std::string> phrases;
        for (int i = 0; i < 25; ++i)
            phrases.push_back(gen.phrase());
        for (const auto& l : lines) { // keys of the base itself, whole
            const auto caret = l.find('^');
            if (caret != std::string::npos && gen.pick(0, 3) == 0)
                phrases.push_back(l.substr(0, caret));
        }

        f.kb.refresh(f.work.dir());
        ASSERT_TRUE(f.cache.justRead());
        for (const auto& p : phrases)
            ASSERT_EQ(fromKnowledgeBase(f.kb, p), reference(lines, p))
                << "scan, seed " << seed << ", phrase " << test::u(p) << ", base "
                << ::testing::PrintToString(test::u(lines));

        f.kb.refresh(f.work.dir());
        ASSERT_FALSE(f.cache.justRead());
        for (int round = 0; round < 4; ++round) {
            for (const auto& p : phrases)
                ASSERT_EQ(fromKnowledgeBase(f.kb, p), reference(lines, p))
                    << "index, seed " << seed << ", round " << round << ", phrase " << test::u(p)
                    << ", base " << ::testing::PrintToString(test::u(lines));
            // An edit as learning makes: new lines at the end, a line moved to the end.
            std::optional<size_t> moved;
            if (!lines.empty() && gen.pick(0, 1) == 0)
                moved = static_cast<size_t>(gen.pick(0, static_cast<int>(lines.size()) - 1));
            Lines added;
            for (int n = gen.pick(0, 3); n > 0; --n)
                added.push_back(gen.line());
            f.learn(lines, moved, added);
        }
    }
}

// Realistic bases repeat keys heavily: every block of branches repeats "_ДА", "_НЕТ" and
// "_НЕ ЗНАЮ" under every key of its group, and learned keys repeat top-level keys. The index
// files each key's rows together; it must still answer, below every line and after edits,
// exactly what a plain scan answers.
class RepeatingBase {
public:
    explicit RepeatingBase(unsigned seed) : m_gen(seed) {}

    Lines base()
    {
        static const char* const keys[] = {"КОШК",     "СОБАК",     "ДОМ",          "ДОМА", "МОРЕ",
                                           "КАК ДЕЛА", "ТЫ ЛЮБИШЬ", "ЛЮБИШЬ КОШЕК", "ДА",   "НЕТ"};
        static const char* const branches[] = {"ДА",  "НЕТ",  "НЕ ЗНАЮ", "КОНЕЧНО",
                                               "НЕА", "КОШК", "МОРЕ",    "ДОМ"};
        Lines lines;
        for (int group = m_gen.pick(1, 40); group > 0; --group) {
            Lines block;
            int depth = 0;
            for (int n = m_gen.pick(0, 6); n > 0; --n) {
                depth = m_gen.pick(1, std::min(depth + 1, 3));
                block.push_back(std::string(static_cast<size_t>(depth), '_') +
                                w(branches[m_gen.pick(0, 7)]) + "^b;");
            }
            for (int k = m_gen.pick(1, 4); k > 0; --k) {
                lines.push_back(w(keys[m_gen.pick(0, 9)]) + (m_gen.pick(0, 6) ? "^a;" : "^"));
                lines.insert(lines.end(), block.begin(), block.end());
            }
        }
        return lines;
    }

    std::string phrase()
    {
        static const char* const words[] = {"да",   "нет", "не знаю", "кошку", "собаку", "дома",
                                            "море", "как", "дела",    "ты",    "любишь", "кошек"};
        std::string p;
        for (int n = m_gen.pick(1, 4); n > 0; --n)
            p += w(words[m_gen.pick(0, 11)]) + " ";
        return cp1251::upper(p);
    }

    int pick(int a, int b) { return m_gen.pick(a, b); }

private:
    Generator m_gen;
};

TEST(KnowledgeBaseIndex, AnswersWhatAPlainScanAnswersOnBasesThatRepeatTheirKeys)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        RepeatingBase gen(seed);
        KbFile f;
        Lines lines = gen.base();
        f.write(lines);
        f.kb.refresh(f.work.dir());
        f.kb.refresh(f.work.dir()); // the second turn builds the index
        ASSERT_FALSE(f.cache.justRead());
        for (int round = 0; round < 3; ++round) {
            for (int n = 0; n < 20; ++n) {
                const std::string p = gen.phrase();
                ASSERT_EQ(f.kb.keyPass(p), keyPass(lines, p)) << "seed " << seed;
                ASSERT_EQ(f.kb.wordPass(p), wordPass(lines, p)) << "seed " << seed;
                for (size_t at = 0; n < 4 && at < lines.size(); ++at)
                    for (int depth = 1; depth <= 3; ++depth)
                        ASSERT_EQ(f.kb.branchScan(p, static_cast<int>(at), depth),
                                  branchScan(lines, p, static_cast<int>(at), depth))
                            << "seed " << seed << ", below line " << at << ", depth " << depth;
                const auto caret = lines.empty() ? std::string::npos : lines.back().find('^');
                if (caret != std::string::npos) {
                    const std::string key = lines.back().substr(0, caret);
                    ASSERT_EQ(f.kb.firstWithLineKey(key, 1), scanLineKey(lines, key, 1));
                }
            }
            // Learning: a line moved to the end, a repeated key appended.
            std::optional<size_t> moved;
            if (!lines.empty())
                moved = static_cast<size_t>(gen.pick(0, static_cast<int>(lines.size()) - 1));
            f.learn(lines, moved, {w("КОШК^c;")});
        }
    }
}

struct PhraseCase {
    const char* name;
    const char* phrase;
    int keyLine;  // -1: none
    int wordLine; // -1: none
};

const Lines kBase{
    w("ЗДРАВСТВУЙ^Привет.;"),     // 0
    w("КАК ДЕЛА^Хорошо.;"),       // 1
    w("_ХОРОШО^Рад.;"),           // 2
    w("ДЕЛА^Идут.;"),             // 3
    w("ДУРА^Сам.;"),              // 4
    w("ТЫ КТО^Я программа.;"),    // 5
    w("КТО^Кто-кто.;"),           // 6
    w("ПОГОДА^"),                 // 7: no answers
    w("КАК  ЖИЗНЬ^Живу.;"),       // 8: doubled space
    w("ЧТО ^Что?;"),              // 9: trailing space
    w("НОВАЯ МЫСЛЬ^Интересно.;"), // 10
};

class KnowledgeBasePhrases : public ::testing::TestWithParam<PhraseCase> {};

TEST_P(KnowledgeBasePhrases, IndexAndScanAgreeWithThePasses)
{
    const auto& c = GetParam();
    const std::string phrase = cp1251::upper(w(c.phrase));
    const auto key = keyPass(kBase, phrase);
    const auto word = wordPass(kBase, phrase);
    EXPECT_EQ(key ? static_cast<int>(*key) : -1, c.keyLine);
    EXPECT_EQ(word ? static_cast<int>(*word) : -1, c.wordLine);
    KbFile f;
    f.write(kBase);
    for (int pass = 0; pass < 2; ++pass) { // a copy just read, then an indexed one
        f.kb.refresh(f.work.dir());
        EXPECT_EQ(f.kb.keyPass(phrase), key) << "pass " << pass;
        EXPECT_EQ(f.kb.wordPass(phrase), word) << "pass " << pass;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, KnowledgeBasePhrases,
    ::testing::Values(PhraseCase{"WholeKey", "здравствуй, друг", 0, 0},
                      PhraseCase{"EarlierLineWinsOverLongerKey", "как дела?", 1, 1},
                      PhraseCase{"WordsInOrder", "как твои дела", 3, 1},
                      PhraseCase{"MatcherNeverBacksUp", "ддура", -1, -1},
                      PhraseCase{"KeyWithoutAnswersNeverAnswers", "погода", -1, -1},
                      PhraseCase{"WordsOutOfOrder", "кто ты", 6, 6},
                      PhraseCase{"DoubledSpaceNeedsASpace", "какжизнь", -1, -1},
                      PhraseCase{"TrailingSpaceKeyOnlyWhole", "что ты", 9, -1},
                      PhraseCase{"NothingFits", "новое", -1, -1},
                      PhraseCase{"EmptyPhrase", "", -1, -1}),
    test::CaseName());

TEST(KnowledgeBase, AMissingFileIsReportedInTheCallersSpelling)
{
    KbFile f;
    try {
        f.kb.refresh(f.work.dir(), "Base\\Words.dat");
        FAIL() << "no error";
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file Base\\Words.dat");
    }
}

TEST(KnowledgeBase, CountsFollowTheFile)
{
    KbFile f;
    f.write({w("А^x;"), "", w("_Б^y;z|t;"), w("В^")});
    f.kb.refresh(f.work.dir());
    EXPECT_EQ(f.kb.counts().mainPhrases, 2);
    EXPECT_EQ(f.kb.counts().branches, 1);
    EXPECT_EQ(f.kb.outgoing(), 3); // the first line's answers are not counted
    f.write({w("А^x;"), w("Б^y;")});
    f.kb.refresh(f.work.dir());
    EXPECT_EQ(f.kb.counts().mainPhrases, 2);
    EXPECT_EQ(f.kb.counts().branches, 0);
    EXPECT_EQ(f.kb.outgoing(), 1);
}

// The copy was read from a folder whose name matched only without regard to case; a folder
// spelled as the program spells it then comes beside it and wins the name, though nothing in
// the folder read before changed.
TEST(KnowledgeBase, AFolderSpelledAsTheNameTakesItsPlaceAtTheNextRefresh)
{
    KbFile f;
    const auto put = [&](const char* folder, const std::string& line) {
        std::filesystem::create_directories(f.work.path() / folder);
        std::ofstream(f.work.path() / folder / "Words.Dat", std::ios::binary) << line << "\r\n";
    };
    std::filesystem::remove(f.work.path() / "Base");
    put("BASE", w("А^старый;"));
    f.kb.refresh(f.work.dir()); // the lock file comes into the folder
    f.work.waitUntilSettled({"BASE/Words.Dat", "BASE"});
    f.kb.refresh(f.work.dir());
    f.kb.refresh(f.work.dir());
    ASSERT_EQ(f.kb[0], w("А^старый;"));
    put("Base", w("А^новый;"));
    f.kb.refresh(f.work.dir());
    EXPECT_EQ(f.kb[0], w("А^новый;"));
}

} // namespace
} // namespace talvir
