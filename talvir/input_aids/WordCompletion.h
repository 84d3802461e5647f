#pragma once

#include "common/LineFile.h"
#include "talvir/core/Context.h"

#include <optional>
#include <string>

namespace talvir {

// Word completion ("Speed Word"): the word list of "Base\dictionary.dat", the one-shot
// lookup of Timer::Completion, the browsing keys of the application-wide key hook and the accept
// command. The list is read only when the switch is used, never while typing.
class WordCompletion {
public:
    explicit WordCompletion(Context& ctx) : m_ctx(ctx) {}

    enum class Key { Up, Down, Other };

    // Reloads the list, then flips the switch; returns the text for status panel 0.
    // A list that cannot be read throws "Cannot open file Base\dictionary.dat" before
    // anything has changed, so the switch keeps its state.
    std::string toggle();
    bool on() const { return m_on; }

    // One lookup (a tick of Timer::Completion) for the input line as it is now; returns the text
    // for status panel 0: the whole entry found, or "[NONE]". Disarms Timer::Completion.
    std::string lookup(const std::string& input);

    // One key-down anywhere in the program, before the focused control gets it: Up goes
    // two entries back, Down one forward, any other key stays, then the index is clamped
    // into the list and Timer::Completion is armed. Returns the entry for panel 0, or nothing while
    // the switch is off or the list is empty.
    std::optional<std::string> keyDown(Key key);

    // Every change of the input line: the next lookup scans from the first entry.
    void inputChanged();

    // The line with the completion appended in lower case; arms Timer::Completion. The main
    // window's F5 passes completionTail, the keyboard's F5 the copy it took when it opened.
    std::string accept(const std::string& input, const std::string& tail);

    int suggestionIndex() const { return m_suggestionIndex; }
    const std::string& completionTail() const { return m_completionTail; }
    // Whether the text last returned for panel 0 is a suggestion (an entry of the list)
    // rather than "[NONE]" or the switch's message.
    bool suggestionShown() const { return m_suggestionShown; }
    const Lines& SpeedWord() const { return m_speedWord; }

    // A word ends at one of these; what follows the last of them is the typed word.
    static bool isSeparator(char c);

private:
    std::string noSuggestion();

    Context& m_ctx;
    Lines m_speedWord;
    bool m_on = false;
    int m_suggestionIndex = -1;
    std::string m_completionTail;
    bool m_suggestionShown = false;
};

} // namespace talvir
