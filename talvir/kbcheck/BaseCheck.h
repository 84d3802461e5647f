#pragma once

#include "common/WorkDir.h"

#include <string>
#include <vector>

namespace talvir {

// One problem found in a file of the working directory.
struct CheckFinding {
    std::string file; // as the program names it: "Base/Words.Dat", "Config.ini"
    size_t line = 0;  // from 1; 0 when the problem concerns the whole file
    std::string problem;
};

// Reads every file of the working directory and reports what would make the program
// misread it or never use part of it: bytes that are no Windows-1251 text, line ends
// other than CR LF, and in the knowledge base the lines that break its form or can never
// answer; in Config.ini the rows that hold the wrong key or a value out of range. Last come
// the warnings about key words that stand inside many other words of Base/dictionary.dat
// (the key word "ЕШЬ" answers every phrase with a verb in "-ешь"), each with a few examples.
// Then what a copy that stopped while writing left behind: journals of turns cut short,
// journals that no copy completes, temporary files. Nothing is written, completed or removed.
// Findings come per file in line order, the key-word warnings, then what was left behind, last.
std::vector<CheckFinding> checkWorkingDirectory(const WorkDir& dir);

// "Base/Words.Dat:12: …" (UTF-8, for a terminal).
std::string describe(const CheckFinding& finding);

} // namespace talvir
