#pragma once

// Runs a program to its end as a user would from a shell: arguments, text on standard
// input, changes to the environment, a working directory; collects standard output,
// standard error and the exit status.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace talvir::test {

using Environment = std::map<std::string, std::optional<std::string>>;

struct ProgramRun {
    ProgramRun(std::vector<std::string> args, std::string input = {}, Environment env = {},
               std::filesystem::path cwd = {})
        : args(std::move(args)), input(std::move(input)), env(std::move(env)), cwd(std::move(cwd))
    {
    }

    std::vector<std::string> args; // args[0] is the program's path
    std::string input;             // written to standard input, which is then closed
    // Variables set (a value) or removed (nullopt); the rest is inherited.
    Environment env;
    std::filesystem::path cwd; // empty: the test's own
    // For a program that runs until stopped: asked every 50 ms; once it is true the
    // program gets SIGTERM (after at most 30 s it gets it anyway).
    std::function<bool()> stopWhen;
};

struct ProgramResult {
    int status = -1; // the exit code; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

ProgramResult runProgram(const ProgramRun& run);

// Removes every variable that would give a program a display.
Environment withoutDisplay();

} // namespace talvir::test
