#include "talvir/console/ConsoleRun.h"

#include "common/Clock.h"
#include "common/Random.h"
#include "talvir/console/ConsoleSession.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace talvir::console {
namespace {

// Lines of a descriptor. A line longer than any phrase can be is cut (at a character
// boundary) and later refused as too long, so no input can make the buffer grow without
// bound. A byte-order mark before the first line is dropped.
class LineReader {
public:
    explicit LineReader(int fd) : m_fd(fd) {}

    // Reads what is there (blocking when nothing is); false at the end of input.
    bool fill()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_ended = true;
                return false;
            }
            for (ssize_t i = 0; i < n; ++i)
                add(buffer[i]);
            return true;
        }
    }

    std::optional<std::string> take()
    {
        if (m_ready.empty()) {
            if (!m_ended || (m_current.empty() && !m_cut))
                return std::nullopt;
            finishLine(); // the last line may lack its line end
        }
        std::string line = std::move(m_ready.front());
        m_ready.erase(m_ready.begin());
        return line;
    }

private:
    static constexpr size_t kLongest = 4096; // bytes; far more than 255 characters take

    void add(char c)
    {
        if (c == '\n') {
            finishLine();
            return;
        }
        if (m_current.size() < kLongest)
            m_current += c;
        else
            m_cut = true;
    }

    void finishLine()
    {
        std::string line = std::move(m_current);
        m_current.clear();
        if (m_cut) {
            // Back to the start of a character, so the line is refused for its length.
            while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80)
                line.pop_back();
            if (!line.empty() && static_cast<unsigned char>(line.back()) >= 0xC0)
                line.pop_back();
        }
        if (m_first && line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3);
        m_first = false;
        m_cut = false;
        m_ready.push_back(std::move(line));
    }

    int m_fd;
    std::string m_current;
    std::vector<std::string> m_ready;
    bool m_cut = false;
    bool m_first = true;
    bool m_ended = false;
};

int runPiped(ConsoleSession& session, LineReader& reader)
{
    session.settle();
    while (!session.left() && !session.outputGone()) {
        auto line = reader.take();
        if (!line && reader.fill())
            continue;
        if (!line)
            line = reader.take(); // a last line without its line end
        if (!line)
            break;
        session.say(*line);
        session.settle();
    }
    return session.finish();
}

int runInteractive(ConsoleSession& session, LineReader& reader, int fd)
{
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    bool ended = false;
    while (!ended) {
        session.runUntil(elapsed());
        if (session.left() || session.outputGone())
            break;
        int timeout = -1;
        if (const auto due = session.nextDue())
            timeout = static_cast<int>(std::clamp<long long>(*due - elapsed(), 0, INT_MAX));
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeout);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        ended = !reader.fill();
        while (auto line = reader.take()) {
            session.runUntil(elapsed());
            session.say(*line);
            if (session.left())
                break;
        }
    }
    return session.finish();
}

} // namespace

int runConsole(const WorkDir& dir, bool transcript, int inputFd, std::ostream& out,
               std::ostream& err, LineSpeech* speech)
{
    // A reader that goes away ends the session as the end of input does.
    std::signal(SIGPIPE, SIG_IGN);
    SystemRandom random;
    SystemClock clock;
    const bool interactive = ::isatty(inputFd) == 1;
    ConsoleSession session(dir, random, clock, out, err, {transcript, interactive, speech});
    session.start();
    LineReader reader(inputFd);
    return interactive ? runInteractive(session, reader, inputFd) : runPiped(session, reader);
}

} // namespace talvir::console
