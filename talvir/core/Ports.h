#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The small interfaces through which the engine reaches the windows and the world.
// The main window implements them with Qt; tests implement them with recorders.
namespace talvir {

enum class Timer { T1 = 1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12, T13 };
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
};

enum class Speaker { User, Program };

// The dialogue pane RE1.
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
};

} // namespace talvir
