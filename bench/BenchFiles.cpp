/*
 * Builds the benchmark's scratch knowledge bases and times the plain file operations that Talvir's
 * figures are set beside. deliveredBlocks splits the delivered Words.Dat into blocks,
 * wordsWithLines repeats them with grown keys and learned-key pairs up to a line count, and
 * baseWithLines writes the result into a copy of the delivered data folder once per size, noting
 * in g_learnedKeys how many learned keys it holds. depthZeroKeys and phraseCandidates read back
 * from that base, and freshCopy and programDirWithLines copy it. readMs, appendMs and writeMs
 * return elapsed monotonic milliseconds from nowMs.
 */
#include "BenchFiles.h"

#include "common/Cp1251.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace bench {
namespace fs = std::filesystem;
using namespace talvir::literals;

namespace {

fs::path scratch()
{
    // The folder is named once per process, so every base, copy and removeAll share the same root.
    static const fs::path root =
        fs::temp_directory_path() / ("talvir-bench-" + std::to_string(::getpid()));
    return root;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed open, a short write or a failed close all throw.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f))
        throw std::runtime_error("cannot write " + path.string());
}

// Everyday words that a learned key or a grown copy of a key takes on.
const std::vector<std::string>& everydayWords()
{
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w;
        // Each word is turned from UTF-8 into Windows-1251, the base's encoding. The order
        // matters: there are 36 words, and grown keys and learned keys pick among them by index
        // modulo 36.
        for (const char* word :
             {"ДОМ",    "РАБОТА", "ДРУГ",   "ВЕЧЕР",    "УТРО",    "ДОРОГА",   "ГОРОД",   "ЧАЙ",
              "КНИГА",  "МУЗЫКА", "ПОГОДА", "КОШКА",    "СОБАКА",  "ЛЕТО",     "ЗИМА",    "ОКНО",
              "МАШИНА", "ШКОЛА",  "СЕМЬЯ",  "ПРАЗДНИК", "ОТПУСК",  "ДОЖДЬ",    "СОЛНЦЕ",  "ПОЕЗД",
              "МОРЕ",   "ЛЕС",    "ОБЕД",   "КИНО",     "ТЕЛЕФОН", "ВЫХОДНЫЕ", "МАГАЗИН", "СОСЕД",
              "ДЕТИ",   "ПАРК",   "СПОРТ",  "ИГРА"})
            w.push_back(*talvir::cp1251::fromUtf8(word));
        return w;
    }();
    return words;
}

// The delivered base's blocks: a line that answers at depth 0 and the branch lines below it.
const std::vector<std::vector<std::string>>& deliveredBlocks()
{
    static const std::vector<std::vector<std::string>> blocks = [] {
        std::ifstream in(fs::path(TALVIR_SOURCE_DIR) / "data/Base/Words.Dat", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::vector<std::string>> b;
        std::size_t at = 0;
        while (at < bytes.size()) {
            // Lines end at CR LF. A last line without one runs to the end, and at = end + 2 then
            // passes the size and ends the loop.
            std::size_t end = bytes.find("\r\n", at);
            if (end == std::string::npos)
                end = bytes.size();
            std::string line = bytes.substr(at, end - at);
            at = end + 2;
            if (line.empty())
                continue;
            // A line starting with '_' is a branch line and joins the current block; any other
            // line opens a new block. For example, "A^x;", "_b^y;", "C^z;" give the blocks [A, _b]
            // and [C].
            if (line.front() != '_' || b.empty())
                b.emplace_back();
            b.back().push_back(std::move(line));
        }
        return b;
    }();
    return blocks;
}

// The delivered blocks in file order, then again and again with every depth-0 key grown by
// one or two everyday words (so a key of the first copy is a run of its later copies, as
// keys learned from longer phrases are) and the branch keys repeated as they stand. After
// every fortieth block come two learned keys, one still without answers and one that has
// been given an answer.
std::map<long, long> g_learnedKeys; // by the base's lines: the learned keys it holds

std::string wordsWithLines(long lines)
{
    const auto& blocks = deliveredBlocks();
    const auto& words = everydayWords();
    std::string out;
    out.reserve(static_cast<size_t>(lines) * 110);
    long n = 0;
    long learned = 0;
    const auto emit = [&](const std::string& line) {
        out += line;
        out += "\r\n";
        ++n;
    };
    for (std::size_t copy = 0; n < lines; ++copy) {
        for (std::size_t b = 0; b < blocks.size() && n < lines; ++b) {
            for (const std::string& line : blocks[b]) {
                if (n >= lines)
                    break;
                const std::size_t caret = line.find('^');
                // The first copy is emitted as delivered. In later copies, branch lines and lines
                // without a caret are repeated unchanged.
                if (copy == 0 || line.front() == '_' || caret == std::string::npos) {
                    emit(line);
                    continue;
                }
                // The word goes between the key and the caret. With 36 words, copy 1 adds
                // words[1]. From copy 36 on, a second word follows: copy 37 adds words[1], then
                // words[(37 / 36) % 36] = words[1].
                std::string grown = line.substr(0, caret) + " " + words[copy % words.size()];
                if (copy >= words.size())
                    grown += " " + words[(copy / words.size()) % words.size()];
                emit(grown + line.substr(caret));
            }
            // The pair is emitted after blocks 39, 79 and so on of each copy, and only when both
            // lines fit, so the count always matches whole pairs. Numbering runs on across copies.
            if (b % 40 == 39 && n + 2 <= lines) {
                ++learned;
                emit(learnedKey(learned) + "^");
                emit(learnedKey(learned) + "^"_cp + "Запомнил.;"_cp);
            }
        }
    }
    // phraseCandidates reads this to find the last answered learned key; a base too short for any
    // pair records 0.
    g_learnedKeys[lines] = learned;
    return out;
}

void ageTree(const fs::path& root)
{
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            age(entry.path());
}

} // namespace

std::string learnedKey(long number)
{
    const auto& words = everydayWords();
    char digits[24];
    // Zero-padded to six digits, so learnedKey(7) ends in "000007", and its word is words[7 % 36],
    // "ЧАЙ".
    std::snprintf(digits, sizeof digits, "%06ld", number);
    return "ЗАПОМНЕННАЯ ФРАЗА ПРО "_cp + words[static_cast<size_t>(number) % words.size()] + " " +
           digits;
}

std::vector<KeyAnswer> depthZeroKeys(long lines)
{
    std::vector<KeyAnswer> keys;
    // Building or reusing the base here means the file exists before it is read.
    const fs::path file = baseWithLines(lines) / "Base/Words.Dat";
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t caret = line.find('^');
        // The answer is the text from after the caret up to the first ';'. "ДОМ^Уютно;Тепло;"
        // gives the key "ДОМ" and the answer "Уютно"; a learned key without answers gives "".
        if (!line.empty() && line.front() != '_' && caret != std::string::npos && caret > 0)
            keys.push_back(
                {line.substr(0, caret), line.substr(caret + 1, line.find(';', caret) - caret - 1)});
    }
    return keys;
}

std::vector<PhraseCandidate> phraseCandidates(long lines)
{
    std::vector<PhraseCandidate> out;
    const auto& blocks = deliveredBlocks();
    // Blocks near the start, the middle and the end of what the base holds of the delivered
    // file.
    const std::size_t held = std::min<std::size_t>(blocks.size(), static_cast<size_t>(lines / 9));
    // The scans start at block 1, at the middle and at the second-to-last held block, each
    // covering up to 30 blocks but never past held. For held = 555, they start at 1, 277 and 553;
    // when held is 2 or less, the last scan starts at 0.
    for (std::size_t pick : {std::size_t{1}, held / 2, held > 2 ? held - 2 : 0}) {
        for (std::size_t b = pick; b < std::min(held, pick + 30); ++b) {
            const auto& block = blocks[b];
            const std::string key = block.front().substr(0, block.front().find('^'));
            // An empty key or a key holding '_' cannot be used as a whole-key phrase, so it is
            // skipped.
            if (key.empty() || key.find('_') != std::string::npos)
                continue;
            out.push_back({Kind::WholeKey, "ну "_cp + key + "!", ""});
            const std::size_t space = key.find(' ');
            // "ЖЕ" is inserted after the first word, for example "ДОБРОЕ УТРО" becomes "ДОБРОЕ ЖЕ
            // УТРО", so only the key's words apart can match.
            if (space != std::string::npos)
                out.push_back(
                    {Kind::KeyWords, key.substr(0, space) + " ЖЕ"_cp + key.substr(space), ""});
            // Up to three branch lines are taken. The phrase drops the leading '_' and stops at
            // the caret, and the lead is the whole-key phrase of its block.
            for (std::size_t i = 1; i < block.size() && i < 4; ++i) {
                const std::string& branch = block[i];
                const std::size_t caret = branch.find('^');
                if (caret != std::string::npos && caret > 1)
                    out.push_back(
                        {Kind::Branch, branch.substr(1, caret - 1), "ну "_cp + key + "!"});
            }
        }
    }
    // The last learned key that has an answer: a whole key far down the file.
    baseWithLines(lines);
    // The baseWithLines call above runs wordsWithLines when needed, which fills this entry before
    // it is read.
    const long learned = g_learnedKeys[lines];
    if (learned > 0) {
        out.push_back({Kind::WholeKey, "я говорю: "_cp + learnedKey(learned), ""});
        // Inserts "МНОЙ" into the key's text and appends the number with its leading space, for
        // example " 000007".
        out.push_back({Kind::KeyWords,
                       "ЗАПОМНЕННАЯ МНОЙ ФРАЗА ПРО "_cp +
                           everydayWords()[static_cast<size_t>(learned) % everydayWords().size()] +
                           learnedKey(learned).substr(learnedKey(learned).rfind(' ')),
                       ""});
    }
    // Made-up letter runs meant to match no key, giving the Nothing kind.
    for (const char* nothing : {"ЪЪЪ ЬЬЬ ЫЫЫ", "ЩЩЩ ЦЦЦ ЪЪЪ 987654"})
        out.push_back({Kind::Nothing, *talvir::cp1251::fromUtf8(nothing), ""});
    return out;
}

std::string unknownPhrase(long number)
{
    // Numbers of one width, so that no learned phrase holds the words of a later one.
    char digits[24];
    // Seven digits, for example 42 becomes "0000042".
    std::snprintf(digits, sizeof digits, "%07ld", number);
    return "новая мысль номер "_cp + digits;
}

void age(const fs::path& file)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    // Both the access and the modification time become a minute before now, since times[1] copies
    // times[0].
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

std::size_t linesIn(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::size_t n = 0;
    // Counts CR LF pairs only, so a last line without one is not counted.
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
         at = bytes.find("\r\n", at + 2))
        ++n;
    return n;
}

const fs::path& baseWithLines(long lines)
{
    static std::map<long, fs::path> made;
    // A cached reference stays valid because std::map never moves its nodes.
    if (auto it = made.find(lines); it != made.end())
        return it->second;
    const fs::path root = scratch() / ("base-" + std::to_string(lines));
    fs::create_directories(root.parent_path());
    // The whole delivered data folder is copied first, then its Words.Dat is replaced with the
    // generated one.
    fs::copy(fs::path(TALVIR_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
    writeFile(root / "Base/Words.Dat", wordsWithLines(lines));
    ageTree(root);
    return made[lines] = root;
}

fs::path freshCopy(long lines)
{
    static long copies = 0;
    // Each call takes a new number, and remove_all clears anything left under that name.
    const fs::path copy = scratch() / ("copy-" + std::to_string(++copies));
    fs::remove_all(copy);
    fs::copy(baseWithLines(lines), copy, fs::copy_options::recursive);
    ageTree(copy);
    return copy;
}

fs::path programDirWithLines(long lines)
{
    const fs::path dir = scratch() / ("program-" + std::to_string(lines));
    // An existing folder is reused as it stands, including whatever earlier runs wrote into it.
    if (!fs::exists(dir)) {
        fs::copy(baseWithLines(lines), dir, fs::copy_options::recursive);
        ageTree(dir);
    }
    return dir;
}

void removeAll()
{
    std::error_code ec;
    // The error_code overload keeps a missing folder from throwing.
    fs::remove_all(scratch(), ec);
}

double nowMs()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double readMs(const fs::path& file, std::string& buffer)
{
    const double start = nowMs();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    // The buffer is resized to the file's size. Since resize keeps the capacity, a reused buffer
    // is not allocated again.
    buffer.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        // The loop stops at the end of the file or on an error; any shortfall then throws below.
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != buffer.size())
        throw std::runtime_error("cannot read " + file.string());
    return nowMs() - start;
}

double appendMs(const fs::path& file, const std::string& line)
{
    const double start = nowMs();
    // O_APPEND writes at the end, and the fsync counts toward the timed cost.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
        ::fsync(fd) != 0)
        throw std::runtime_error("cannot append to " + file.string());
    ::close(fd);
    return nowMs() - start;
}

double writeMs(const fs::path& file, const std::string& bytes)
{
    const double start = nowMs();
    // The temporary file sits in the target's own folder, for example ".Words.Dat.floor", so the
    // rename stays within one file system.
    const fs::path temp = file.parent_path() / ("." + file.filename().string() + ".floor");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            throw std::runtime_error("cannot write the floor file");
        done += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), file.c_str());
    // Syncing the folder makes the rename itself durable, and this is part of the timed cost.
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
    return nowMs() - start;
}

} // namespace bench
