#pragma once

// The figures that need a process of their own: peak memory of a turn, the time from a
// window program's start to its first paint, and how often an idle program wakes up.
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// Runs this benchmark program again with these arguments and returns the peak resident
// memory of that run in megabytes; a failed run throws.
double peakRssMbOfSelf(const std::vector<std::string>& arguments);
// This process's peak resident memory in kilobytes, for such a run to report.
double ownPeakRssKb();

// Milliseconds from starting the probe ("talvir" or "hello") in the folder to its first
// paint.
double firstPaintMs(const std::string& probe, const std::string& which,
                    const std::filesystem::path& folder);

struct IdleFigures {
    double wakeUpsPerSecond = 0; // the threads' voluntary context switches
    double cpuPercent = 0;       // of one core
    double threads = 0;
};
// A program to watch while it idles: its arguments and the folder it starts in.
struct IdleRun {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    std::filesystem::path folder;
};
// Starts every program at once, lets their start-up settle, then watches them together for
// the given seconds (they idle, so they do not disturb each other's figures).
std::vector<IdleFigures> idleFigures(const std::vector<IdleRun>& runs, double settleSeconds,
                                     double seconds);

struct ConsoleFigures {
    double firstAnswerMs = 0; // from the start of the process to its first line of output
    double peakRssMb = 0;
};
// Runs `talvir --console` in the working directory with these phrases (Windows-1251 text is
// turned into the terminal's UTF-8 by the program itself; phrases are given as UTF-8).
ConsoleFigures consoleFigures(const std::string& program, const std::filesystem::path& workDir,
                              const std::vector<std::string>& utf8Phrases);

} // namespace bench
