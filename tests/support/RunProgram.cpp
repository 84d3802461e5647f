/*
 * Starts a program with its three standard streams on pipes, feeds it the input while draining
 * standard output and error in one poll loop, then reaps it for its exit status. Its environment
 * is the test's own with the run's changes laid over it. With a stop condition the loop wakes
 * every 50 ms to ask it; without one it blocks until both outputs reach end of file.
 */
#include "support/RunProgram.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace talvir::test {

namespace {

std::vector<std::string> environmentWith(const Environment& changes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        // A listed name is dropped whether it is set or removed, so a set value never appears
        // twice; an entry without "=" counts as a name of its whole text.
        if (!changes.contains(name))
            env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value)
            env.push_back(name + "=" + *value);
    return env;
}

} // namespace

Environment withoutDisplay()
{
    return {{"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"QT_QPA_PLATFORM", std::nullopt}};
}

ProgramResult runProgram(const ProgramRun& run)
{
    int in[2], out[2], err[2];
    // Close-on-exec keeps the parent's pipe ends out of the child, while dup2 onto 0, 1 and 2
    // gives the child copies without the flag. If a pipe cannot be made, the result keeps status
    // -1 and empty outputs.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (!run.cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, run.cwd.c_str());

    std::vector<char*> argv;
    for (const auto& a : run.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto env = environmentWith(run.env);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = -1;
    // argv[0] is taken as a path, not searched for in PATH, and a failure comes back as the return
    // value rather than in errno.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    // The parent then closes the child's ends, so its reads see end of file once the program drops
    // its copies.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ProgramResult result;
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        result.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return result;
    }

    // Feed the input while reading both outputs, so no pipe fills up and blocks.
    ::signal(SIGPIPE, SIG_IGN);
    std::string_view pending = run.input;
    int inFd = in[1];
    // Empty input closes standard input at once, so a program reading it sees end of file instead
    // of waiting.
    if (pending.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    bool stopped = false;
    const auto started = std::chrono::steady_clock::now();
    while (outOpen || errOpen) {
        // SIGTERM is sent once; the loop goes on reading until the program's outputs close.
        if (run.stopWhen && !stopped &&
            (run.stopWhen() ||
             std::chrono::steady_clock::now() - started > std::chrono::seconds(30))) {
            ::kill(pid, SIGTERM);
            stopped = true;
        }
        // A descriptor of -1 is left out of the poll.
        pollfd fds[3] = {{outOpen ? out[0] : -1, POLLIN, 0},
                         {errOpen ? err[0] : -1, POLLIN, 0},
                         {inFd, POLLOUT, 0}};
        if (::poll(fds, 3, run.stopWhen && !stopped ? 50 : -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents)
                continue;
            // A hang-up also sets revents; read then returns 0 and marks the stream closed, which
            // ends the loop once both are.
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            else
                (i == 0 ? outOpen : errOpen) = false;
        }
        if (inFd >= 0 && fds[2].revents) {
            // An early exit of the program closes its input; what is left is dropped.
            const ssize_t n = ::write(inFd, pending.data(), pending.size());
            if (n > 0)
                pending.remove_prefix(static_cast<size_t>(n));
            if (n < 0 || pending.empty()) {
                ::close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0)
        ::close(inFd);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    // A program ended by a signal leaves status at -1.
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

} // namespace talvir::test
