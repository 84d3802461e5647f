#pragma once

#include "common/ErrorReporter.h"
#include "talvir/core/Ports.h"

#include <ostream>
#include <string>
#include <vector>

namespace talvir::console {

// The dialogue pane of a session without a window: the lines a handler adds wait here
// until the handler is over, when the session prints them (it knows how: bare, or in the
// transcript's form).
class ConsolePane final : public DialoguePane {
public:
    struct Line {
        std::string text; // Windows-1251
        Speaker speaker = Speaker::Program;
        bool isMessage = false; // a mode message: shown, never logged
    };

    void appendLine(const std::string& text, Speaker speaker) override;
    void appendMessage(const std::string& text, std::int32_t colour) override;
    void removeLastLine() override;
    void clear() override;
    int lineCount() const override { return m_lines; }

    // The lines added since the last call.
    std::vector<Line> takeNew();

private:
    std::vector<Line> m_new;
    int m_lines = 0;
};

// No speakers at a console: cues are not played, nor their files looked at.
class SilentSound final : public SoundOutput {
public:
    void play(Player, const std::filesystem::path&) override {}
    void stop(Player) override {}
    bool audible() override { return false; }
};

class NoCursor final : public BusyCursor {
public:
    void setBusy(bool) override {}
};

// A failure is one line on standard error: "talvir: " and the message, in UTF-8, and after
// ": " the reason, when there is one.
class StreamReporter final : public ErrorReporter {
public:
    explicit StreamReporter(std::ostream& err) : m_err(err) {}
    void report(const std::string& message) override;
    void reportWithDetail(const std::string& message, const std::string& detail) override;

private:
    std::ostream& m_err;
};

} // namespace talvir::console
