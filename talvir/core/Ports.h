#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The small interfaces through which the engine reaches the windows and the world.
// The main window implements them with Qt; tests implement them with recorders.
namespace talvir {

// The main window's timers. Each QTimer carries the catalogue name "T<value>" as its object
// name (Timer::TailLine is "T13"); docs/ARCHITECTURE.md lists them.
enum class Timer {
    ControlState = 1, // the enabled state of the controls and the focus
    IdleCount,        // seconds of silence for the idle prompt
    LoadMessage,      // the load message and the knowledge count, once
    Farewell,         // the farewell after a line ending in "@"
    ReservedGuard,    // the reserved-character guard of the input line
    SelfTalk,         // the self-talk driver (Cpu\Cpu)
    IntroShake,       // the intro shake, then the greeting
    Statistics,       // the knowledge-base statistics in the menu, once
    Remark,           // the remark after a reply
    Greeting,         // the greeting
    Completion,       // the word-completion lookup
    LogHeader,        // the log header, once
    TailLine,         // the tail line after a reply
};
inline constexpr int kTimerCount = 13;

class TimerControl {
public:
    virtual ~TimerControl() = default;
    // Arming an armed timer changes nothing; its countdown goes on.
    virtual void arm(Timer timer) = 0;
    virtual void disarm(Timer timer) = 0;
    // Restarts the countdown of an armed timer.
    virtual void setInterval(Timer timer, int milliseconds) = 0;
    virtual bool armed(Timer timer) const = 0;
    virtual int interval(Timer timer) const = 0;
};

enum class Player { MP, MP2 };

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Opens the file on the player, cutting off what it played, and starts it without
    // waiting. Throws TalvirError when the file exists but cannot be played.
    virtual void play(Player player, const std::filesystem::path& file) = 0;
    // Stops the player when it has a sound open.
    virtual void stop(Player player) = 0;
    // False when there is nothing to play on (no audio output): cues are then not even
    // looked at.
    virtual bool audible() { return true; }
};

// Reading the program's lines aloud. Texts are Windows-1251, as the pane gets them.
class LineSpeech {
public:
    virtual ~LineSpeech() = default;
    // Starts saying the line and returns at once; the voice goes on while the program does.
    virtual void say(const std::string& text) = 0;
    // Cuts off the line still being said; nothing happens when none is.
    virtual void stop() = 0;
};

enum class Speaker { User, Program };

// The dialogue pane.
class DialoguePane {
public:
    virtual ~DialoguePane() = default;
    // Appends a line in the speaker's style as the style dialogs hold it now.
    virtual void appendLine(const std::string& text, Speaker speaker) = 0;
    // Appends a line with the pane's current insertion attributes and the given colour
    // (0x00BBGGRR); for the mode messages, which are not dialogue lines.
    virtual void appendMessage(const std::string& text, std::int32_t colour) = 0;
    virtual void removeLastLine() = 0;
    virtual void clear() = 0;
    virtual int lineCount() const = 0;
};

// The hourglass shown while a handler works.
class BusyCursor {
public:
    virtual ~BusyCursor() = default;
    virtual void setBusy(bool busy) = 0;
    // Work long enough to be seen is about to start within the handler (the index of a
    // large knowledge base is built): the hourglass shows, and the windows show what they
    // hold now, the user's line included, before it starts.
    virtual void longWorkAhead() {}
};

} // namespace talvir
