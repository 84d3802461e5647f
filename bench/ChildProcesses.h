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
// Starts the probe, lets its start-up settle, then watches it for the given seconds.
IdleFigures idleFigures(const std::string& probe, const std::string& which,
                        const std::filesystem::path& folder, double settleSeconds, double seconds);

} // namespace bench
