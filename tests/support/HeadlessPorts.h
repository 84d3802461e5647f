#pragma once

// Every port of the engine in one object for programs without windows: the helper
// programs of the multi-process tests and the benchmarks. Timers only remember what they
// were told, cues are silent, the pane counts its lines, errors go to standard error.
#include "talvir/core/Context.h"

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace talvir::test {

struct HeadlessPorts final : TimerControl, SoundOutput, DialoguePane, BusyCursor, ErrorReporter {
    void arm(Timer t) override { m_armed[t] = true; }
    void disarm(Timer t) override { m_armed[t] = false; }
    void setInterval(Timer t, int ms) override { m_interval[t] = ms; }
    bool armed(Timer t) const override
    {
        const auto it = m_armed.find(t);
        return it != m_armed.end() && it->second;
    }
    int interval(Timer t) const override
    {
        const auto it = m_interval.find(t);
        return it == m_interval.end() ? 0 : it->second;
    }
    void play(Player, const std::filesystem::path&) override {}
    void stop(Player) override {}
    void appendLine(const std::string& text, Speaker speaker) override
    {
        ++m_lines;
        if (echo >= 0 && speaker == Speaker::Program)
            m_pending += text + '\n';
    }
    // The program's lines since the last call, written to `echo` with one write(2), as a
    // console turn's output goes out; nothing without an `echo` descriptor.
    bool writeOut()
    {
        const bool ok = m_pending.empty() || ::write(echo, m_pending.data(), m_pending.size()) ==
                                                 static_cast<ssize_t>(m_pending.size());
        m_pending.clear();
        return ok;
    }
    void appendMessage(const std::string&, std::int32_t) override { ++m_lines; }
    void removeLastLine() override { m_lines = m_lines > 0 ? m_lines - 1 : 0; }
    void clear() override { m_lines = 0; }
    int lineCount() const override { return m_lines; }
    void setBusy(bool) override {}
    void report(const std::string& message) override
    {
        if (!quiet)
            std::fprintf(stderr, "%s\n", message.c_str());
    }
    void reportWithDetail(const std::string& message, const std::string& detail) override
    {
        if (!quiet)
            std::fprintf(stderr, "%s: %s\n", message.c_str(), detail.c_str());
    }

    bool quiet = false;
    int echo = -1;

private:
    std::map<Timer, bool> m_armed;
    std::map<Timer, int> m_interval;
    int m_lines = 0;
    std::string m_pending;
};

// A context whose ports are all one HeadlessPorts.
inline Context headlessContext(WorkDir& dir, RandomSource& random, Clock& clock,
                               HeadlessPorts& ports)
{
    return Context(dir, random, clock, ports, ports, ports, ports, ports);
}

} // namespace talvir::test
