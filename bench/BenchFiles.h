#pragma once

// Working directories of the benchmark's sizes and the floors every figure is set beside:
// what merely reading, mapping or replacing the same file costs on this machine.
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// An unknown phrase per number.
std::string unknownPhrase(long number);
// The key of the base's learned key line of this number.
std::string learnedKey(long number);

// What a phrase is meant to meet: a whole key, a key's words apart, a branch below the
// line its lead answered, or nothing at all.
enum class Kind { WholeKey, KeyWords, Branch, Nothing };
struct PhraseCandidate {
    Kind kind;
    std::string phrase; // Windows-1251
    std::string lead;   // for a branch: the phrase said before it
};
// Phrases of every kind for the base of this size; the benchmark keeps those whose answer
// gives the reason of their kind.
std::vector<PhraseCandidate> phraseCandidates(long lines);
// The lines that answer at depth 0, in file order: each key with its first answer.
struct KeyAnswer {
    std::string key;
    std::string answer;
};
std::vector<KeyAnswer> depthZeroKeys(long lines);

// A working directory of the delivered files whose Words.Dat has this many lines: the
// delivered blocks, then copies of them with grown keys and learned keys among them; made
// once per run, its files dated a minute back, as files nobody touched for a while.
const std::filesystem::path& baseWithLines(long lines);
// A fresh copy of it, to be learned into.
std::filesystem::path freshCopy(long lines);
// A working directory for the real program: the delivered data with that Words.Dat.
std::filesystem::path programDirWithLines(long lines);
void removeAll();

// Dates a file a minute back.
void age(const std::filesystem::path& file);
// The lines of a file, each ended by CR LF.
std::size_t linesIn(const std::filesystem::path& file);

// Floors, in milliseconds for one run. The buffer of the read is kept between runs.
double readMs(const std::filesystem::path& file, std::string& buffer);
// Appends one line to the file and syncs it.
double appendMs(const std::filesystem::path& file, const std::string& line);
// Writes the bytes to a temporary file beside the target, syncs it, renames it over the
// target and syncs the folder.
double writeMs(const std::filesystem::path& file, const std::string& bytes);

double nowMs();

} // namespace bench
