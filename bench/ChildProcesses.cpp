#include "ChildProcesses.h"

#include "BenchFiles.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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
            const fs::path& folder)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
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

IdleFigures idleFigures(const std::string& probe, const std::string& which, const fs::path& folder,
                        double settleSeconds, double seconds)
{
    const Child child = start(probe, {which, "idle"}, folder);
    const std::string line = readLine(child.output);
    if (line.empty()) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
        throw std::runtime_error("the probe painted nothing");
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
    const auto before = usageOf(child.pid);
    const double from = nowMs();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto after = usageOf(child.pid);
    const double elapsedMs = nowMs() - from;
    // Threads that ended meanwhile (Qt's pool lets idle ones go) count until their end is
    // unknown, so only the threads still there are counted, from their start if new.
    double switches = 0;
    double cpuMs = 0;
    for (const auto& [tid, now] : after) {
        const auto was = before.find(tid);
        switches += now.switches - (was == before.end() ? 0 : was->second.switches);
        cpuMs += now.cpuMs - (was == before.end() ? 0 : was->second.cpuMs);
    }
    ::kill(child.pid, SIGTERM);
    ::waitpid(child.pid, nullptr, 0);
    ::close(child.output);
    IdleFigures f;
    f.wakeUpsPerSecond = switches / (elapsedMs / 1e3);
    f.cpuPercent = 100.0 * cpuMs / elapsedMs;
    f.threads = static_cast<double>(after.size());
    return f;
}

} // namespace bench
