#pragma once

// Recorders and scripted sources that stand in for the windows and the world in tests.
#include "common/Clock.h"
#include "common/ErrorReporter.h"
#include "common/LineFile.h"
#include "common/Random.h"
#include "common/WorkDir.h"
#include "talvir/core/Context.h"
#include "talvir/core/Ports.h"

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace talvir::test {

// Draws come from a script; a draw past the script, or outside [a, b], fails the test.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<int> draws) : m_draws(draws) {}
    void push(int value) { m_draws.push_back(value); }
    void push(std::initializer_list<int> values) { m_draws.insert(m_draws.end(), values); }
    void reseed() override { ++reseeds; }
    int draw(int a, int b) override;
    size_t remaining() const { return m_draws.size(); }

    int reseeds = 0;
    std::vector<std::pair<int, int>> ranges; // every range asked for, in order

private:
    std::deque<int> m_draws;
};

class FixedClock final : public Clock {
public:
    std::string longTime() override { return time; }
    std::string shortDate() override { return date; }
    std::string stamp() override { return stampText; }
    std::string time = "14:05:09";
    std::string date = "15.12.2026";
    std::string stampText = "2026-12-15 14:05:09";
};

class FakeTimers final : public TimerControl {
public:
    void arm(Timer t) override { m_armed[t] = true; }
    void disarm(Timer t) override { m_armed[t] = false; }
    void setInterval(Timer t, int ms) override { m_interval[t] = ms; }
    bool armed(Timer t) const override;
    int interval(Timer t) const override;

private:
    std::map<Timer, bool> m_armed;
    std::map<Timer, int> m_interval;
};

class FakeSound final : public SoundOutput {
public:
    struct Event {
        Player player;
        std::string file; // file name only, "" for a stop
    };
    void play(Player player, const std::filesystem::path& file) override
    {
        events.push_back({player, file.filename().string()});
    }
    void stop(Player player) override { events.push_back({player, ""}); }
    bool audible() override { return audio; }
    std::vector<Event> events;
    bool audio = true; // whether the machine has an audio output
};

// Every call of the speech port, in order: "say:<text as UTF-8>" or "stop".
class FakeSpeech final : public LineSpeech {
public:
    void say(const std::string& text) override;
    void stop() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
};

class FakePane final : public DialoguePane {
public:
    struct Line {
        std::string text;
        bool isMessage = false;
        Speaker speaker = Speaker::User;
        std::int32_t colour = 0;
    };
    void appendLine(const std::string& text, Speaker speaker) override
    {
        lines.push_back({text, false, speaker, 0});
    }
    void appendMessage(const std::string& text, std::int32_t colour) override
    {
        lines.push_back({text, true, Speaker::User, colour});
    }
    void removeLastLine() override
    {
        if (!lines.empty())
            lines.pop_back();
    }
    void clear() override { lines.clear(); }
    int lineCount() const override { return static_cast<int>(lines.size()); }
    std::vector<std::string> texts() const;
    std::vector<Line> lines;
};

class FakeCursor final : public BusyCursor {
public:
    void setBusy(bool b) override { busy = b; }
    void longWorkAhead() override
    {
        ++longWork;
        busyForLongWork = busy;
    }
    bool busy = false;
    int longWork = 0;             // times long work was announced
    bool busyForLongWork = false; // whether the hourglass already showed then
};

class RecordingReporter final : public ErrorReporter {
public:
    void report(const std::string& message) override
    {
        messages.push_back(message);
        details.emplace_back();
    }
    void reportWithDetail(const std::string& message, const std::string& detail) override
    {
        messages.push_back(message);
        details.push_back(detail);
    }
    std::vector<std::string> messages;
    std::vector<std::string> details; // one per message, empty where none was given
};

// A fresh working directory, removed afterwards. Files are written as given (bytes).
class TempWorkDir {
public:
    TempWorkDir();
    // In memory (/dev/shm) where the system has it: for tests of many small turns, which a
    // disk would only slow down.
    struct InMemory {};
    explicit TempWorkDir(InMemory);
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    WorkDir& dir() { return m_dir; }
    // Writes lines with CR LF after each; texts are UTF-8 in the test source and are
    // stored as Windows-1251.
    void writeUtf8Lines(const std::string& name, const std::vector<std::string>& utf8Lines);
    void writeBytes(const std::string& name, const std::string& bytes);
    // The file's lines turned back into UTF-8.
    std::vector<std::string> readUtf8Lines(const std::string& name) const;
    std::string readBytes(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Waits until the last change of the named files or folders (paths here, "" for the
    // folder itself) lies beyond the clock tick of a look made now, so a copy read next is
    // trusted: at most a few hundredths of a second.
    void waitUntilSettled(const std::vector<std::string>& names) const;

private:
    std::filesystem::path m_path;
    WorkDir m_dir;
};

// Every port of the engine, recorded, with a context that uses them.
struct EngineFixture {
    TempWorkDir work;
    ScriptedRandom random;
    FixedClock clock;
    FakeTimers timers;
    FakeSound sound;
    FakePane pane;
    FakeCursor cursor;
    RecordingReporter errors;
    Context ctx{work.dir(), random, clock, timers, sound, pane, cursor, errors};
};

// "текст" in the test source as the program's Windows-1251 bytes, and back.
std::string w(const std::string& utf8);
std::string u(const std::string& cp1251);
std::vector<std::string> u(const std::vector<std::string>& cp1251Lines);

} // namespace talvir::test
