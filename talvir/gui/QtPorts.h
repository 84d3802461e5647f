#pragma once

#include "talvir/core/Ports.h"

#include <QColor>
#include <QFont>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class QTextEdit;
class QWidget;

namespace talvir::gui {

class CueOutput;

// Window timers: QTimers with the intervals the main window sets, never faster than 10 ms.
class QtTimers final : public TimerControl {
public:
    explicit QtTimers(QObject* owner);
    void arm(Timer timer) override;
    void disarm(Timer timer) override;
    void setInterval(Timer timer, int milliseconds) override;
    bool armed(Timer timer) const override;
    int interval(Timer timer) const override;

    QTimer& timer(Timer t) { return *m_timers[static_cast<size_t>(t) - 1]; }

    // A timer whose work follows events rather than ticks: arming it raises its flag and
    // calls `onArm`, disarming lowers it and calls `onDisarm`; its QTimer never runs, so
    // an idle program does not wake up for it.
    void followEvents(Timer t, std::function<void()> onArm = {},
                      std::function<void()> onDisarm = {});

    // An armed timer whose ticks cannot change anything until something outside happens
    // (the intro waits for a settings switch): its QTimer stops, it stays armed for the
    // engine, and wake() starts it again. Arming or disarming it ends the pause.
    void park(Timer t);
    void wake(Timer t);
    bool parked(Timer t) const { return m_parked[at(t)]; }

private:
    static size_t at(Timer t) { return static_cast<size_t>(t) - 1; }
    std::array<QTimer*, kTimerCount> m_timers{};
    std::array<int, kTimerCount> m_intervals{};
    std::array<bool, kTimerCount> m_followed{};
    std::array<bool, kTimerCount> m_raised{};
    std::array<bool, kTimerCount> m_parked{};
    std::array<std::function<void()>, kTimerCount> m_onArm;
    std::array<std::function<void()>, kTimerCount> m_onDisarm;
};

// The two cue players, mixed into one stream by CueOutput, which is made at the first cue
// that can be heard. Without an audio device the cues are silent, said once
// on standard error and once to `noOutput`. Whether there is a device is asked at the first
// cue, of `outputPresent` when given (tests), otherwise of Qt Multimedia.
class QtSound final : public SoundOutput {
public:
    explicit QtSound(QObject* owner, std::function<void()> noOutput = {},
                     std::function<bool()> outputPresent = {});
    void play(Player player, const std::filesystem::path& file) override;
    void stop(Player player) override;
    bool audible() override;

private:
    QObject* m_owner;
    std::function<void()> m_noOutput;
    std::function<bool()> m_outputPresent;
    CueOutput* m_output = nullptr;
    bool m_noDevice = false;
    bool m_checked = false;
};

// The dialogue pane: every line centred, written with the attributes of its speaker.
class QtPane final : public DialoguePane {
public:
    struct Style {
        QColor colour;
        QFont font;
    };
    using StyleSource = std::function<Style(Speaker)>;

    explicit QtPane(StyleSource styles) : m_styles(std::move(styles)) {}
    // A message written before any line takes the pane's own font.
    void attach(QTextEdit* edit);
    void appendLine(const std::string& text, Speaker speaker) override;
    void appendMessage(const std::string& text, std::int32_t colour) override;
    void removeLastLine() override;
    void clear() override;
    int lineCount() const override { return m_lines; }

private:
    void append(const std::string& text, const QColor& colour, const QFont* font);
    QTextEdit* m_edit = nullptr;
    StyleSource m_styles;
    int m_lines = 0;
    QColor m_lastColour;
    QFont m_lastFont;
};

class QtCursor final : public BusyCursor {
public:
    void setBusy(bool busy) override;
    // The hourglass, and every shown window painted at once: the build that follows holds
    // the thread, so nothing else would paint until it ends.
    void longWorkAhead() override;

private:
    bool m_busy = false;
};

} // namespace talvir::gui
