#pragma once

// Working directories of the benchmark's sizes and the floors every figure is set beside:
// what merely reading, mapping or replacing the same file costs on this machine.
#include <filesystem>
#include <string>

namespace bench {

// The phrase whose key is the base's last line, and an unknown phrase per number.
std::string knownPhrase();
std::string unknownPhrase(long number);
// A phrase that no key fits whole and that the words of line 5 fit.
std::string wordPhrase();

// A working directory whose Words.Dat has this many lines of one pattern, made once per
// run; its files are dated a minute back, as files nobody touched for a while.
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

// Floors, in milliseconds for one run. The buffer of readFind is kept between runs.
double readFindMs(const std::filesystem::path& file, std::string& buffer);
double mmapFindMs(const std::filesystem::path& file);
// Writes the bytes to a temporary file beside the target, syncs it, renames it over the
// target and syncs the folder.
double writeMs(const std::filesystem::path& file, const std::string& bytes);

double nowMs();

} // namespace bench
