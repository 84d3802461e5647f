#include "ChildProcesses.h"

#include "BenchFiles.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bench {
namespace fs = std::filesystem;

namespace {

struct Child {
    pid_t pid = -1;
    int output = -1; // the child's standard output
};

Child start(const std::string& program, const std::vector<std::string>& arguments,
            const fs::path& folder, int input = -1)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        if (input >= 0) {
            ::dup2(input, STDIN_FILENO);
            ::close(input);
        }
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

std::string readLine(int fd)
{
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

struct ThreadUsage {
    double cpuMs = 0;
    double switches = 0;
};

// Every thread's time on a processor (schedstat, nanoseconds) and voluntary switches.
std::map<std::string, ThreadUsage> usageOf(pid_t pid)
{
    std::map<std::string, ThreadUsage> threads;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(tasks, ec)) {
        ThreadUsage& u = threads[task.path().filename().string()];
        std::ifstream sched(task.path() / "schedstat");
        double ns = 0;
        if (sched >> ns)
            u.cpuMs = ns / 1e6;
        std::ifstream status(task.path() / "status");
        std::string key;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:")
                status >> u.switches;
        }
    }
    return threads;
}

} // namespace

double peakRssMbOfSelf(const std::vector<std::string>& arguments)
{
    // The run reports its own high-water mark: the one the system keeps for a child also
    // counts the copy of this process that it started as.
    const Child child = start("/proc/self/exe", arguments, {});
    const std::string line = readLine(child.output);
    ::close(child.output);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line.empty())
        throw std::runtime_error("a measuring run failed");
    return std::strtod(line.c_str(), nullptr) / 1024.0;
}

double ownPeakRssKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

double firstPaintMs(const std::string& probe, const std::string& which, const fs::path& folder)
{
    const double started = nowMs();
    const Child child = start(probe, {which, "paint"}, folder);
    const std::string line = readLine(child.output);
    ::close(child.output);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    if (line.empty())
        throw std::runtime_error("the probe painted nothing");
    return std::strtod(line.c_str(), nullptr) - started;
}

std::vector<IdleFigures> idleFigures(const std::vector<IdleRun>& runs, double settleSeconds,
                                     double seconds)
{
    std::vector<Child> children;
    for (const auto& run : runs)
        children.push_back(start(run.program, run.arguments, run.folder));
    std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
    std::vector<std::map<std::string, ThreadUsage>> before;
    for (const auto& child : children)
        before.push_back(usageOf(child.pid));
    const double from = nowMs();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double elapsedMs = nowMs() - from;
    std::vector<IdleFigures> figures;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto after = usageOf(children[i].pid);
        // Threads that ended meanwhile (Qt's pool lets idle ones go) count until their end
        // is unknown, so only the threads still there are counted, from their start if new.
        double switches = 0;
        double cpuMs = 0;
        for (const auto& [tid, now] : after) {
            const auto was = before[i].find(tid);
            switches += now.switches - (was == before[i].end() ? 0 : was->second.switches);
            cpuMs += now.cpuMs - (was == before[i].end() ? 0 : was->second.cpuMs);
        }
        IdleFigures f;
        f.wakeUpsPerSecond = switches / (elapsedMs / 1e3);
        f.cpuPercent = 100.0 * cpuMs / elapsedMs;
        f.threads = static_cast<double>(after.size());
        figures.push_back(f);
        ::kill(children[i].pid, SIGTERM);
        ::waitpid(children[i].pid, nullptr, 0);
        ::close(children[i].output);
    }
    return figures;
}

double highWaterMb(pid_t pid)
{
    std::ifstream status(fs::path("/proc") / std::to_string(pid) / "status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

ConsoleFigures consoleFigures(const std::string& program, const fs::path& workDir,
                              const std::vector<std::string>& utf8Phrases)
{
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0) // the child keeps only its standard input
        throw std::runtime_error("pipe");
    std::string text;
    for (const auto& p : utf8Phrases)
        text += p + "\n";
    if (::write(input[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("the phrases do not fit in a pipe");
    const double started = nowMs();
    const Child child =
        start(program, {"--workdir", workDir.string(), "--console"}, workDir, input[0]);
    ::close(input[0]);
    ConsoleFigures f;
    // Every phrase is answered by a line at least; the program's own high-water mark is
    // read while it still waits for more (the system's count for a finished child would
    // include the copy of this process it started as).
    // Lines end in a line feed; a read that ends without one is the end of the output.
    const auto lineEnds = [&] {
        char c;
        while (::read(child.output, &c, 1) == 1)
            if (c == '\n')
                return true;
        return false;
    };
    bool answering = lineEnds();
    f.firstAnswerMs = nowMs() - started;
    for (std::size_t answered = 1; answered < utf8Phrases.size() && answering; ++answered)
        answering = lineEnds();
    f.peakRssMb = highWaterMb(child.pid);
    ::close(input[1]);
    char rest[4096];
    while (::read(child.output, rest, sizeof rest) > 0) {
    }
    ::close(child.output);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    if (!answering || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("talvir --console gave no answer in " + workDir.string());
    return f;
}

} // namespace bench
