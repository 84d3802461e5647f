/*
 * Word completion over a dictionary read from Base\dictionary.dat. lookup finds the next entry
 * whose start matches the last word of the input, keyDown steps through the list, and accept
 * appends a tail to the line. m_suggestionIndex is shared by all three; inputChanged resets it to
 * -1, so the next lookup starts at the first entry. The Completion timer is armed while a search
 * should go on and disarmed once a suggestion, or none, is found.
 */
#include "talvir/input_aids/WordCompletion.h"

#include "common/Cp1251.h"
#include "common/TextFiles.h"

#include <cstdint>

namespace talvir {
namespace {
using namespace talvir::literals;

// The text shown when there is nothing to suggest.
const char* const kNone = "[NONE]";

// The first n characters of the entry equal the word, both upper-cased; an entry shorter
// than the word never matches.
bool beginsWith(const std::string& entry, const std::string& upperWord)
{
    if (entry.size() < upperWord.size())
        return false;
    for (size_t i = 0; i < upperWord.size(); ++i)
        if (cp1251::toUpper(entry[i]) != upperWord[i])
            return false;
    return true;
}

} // namespace

bool WordCompletion::isSeparator(char c)
{
    return c == ' ' || c == ',' || c == '.' || c == '!' || c == '?';
}

std::string WordCompletion::toggle()
{
    // Read afresh on each toggle, whether turning on or off.
    m_speedWord = readLines(m_ctx.dir, "Base\\dictionary.dat");
    m_on = !m_on;
    m_suggestionShown = false;
    if (m_on) {
        m_ctx.timers.arm(Timer::Completion);
        return kNone;
    }
    m_ctx.timers.disarm(Timer::Completion);
    return "Загрузка окончена"_cp;
}

std::string WordCompletion::noSuggestion()
{
    m_suggestionIndex = -1;
    m_suggestionShown = false;
    m_ctx.timers.disarm(Timer::Completion);
    return kNone;
}

std::string WordCompletion::lookup(const std::string& input)
{
    if (input.empty() || isSeparator(input.back()))
        return noSuggestion(); // the tail of the last suggestion stays
    size_t start = input.size();
    while (start > 0 && !isSeparator(input[start - 1]))
        --start;
    const std::string word = cp1251::upper(std::string_view(input).substr(start));
    // Signed, so an index of -1 compares as below the count.
    const auto count = static_cast<std::int64_t>(m_speedWord.size());
    // Each call resumes after the last match, so repeated calls on the same word walk through its
    // matches; past the end the index returns to -1 and the search starts over.
    for (;;) {
        ++m_suggestionIndex;
        m_completionTail.clear();
        if (m_suggestionIndex >= count)
            return noSuggestion();
        const std::string& entry = m_speedWord[static_cast<size_t>(m_suggestionIndex)];
        if (beginsWith(entry, word)) {
            // Entry "GOOD" for the word "GO" leaves the tail "OD".
            m_completionTail = entry.substr(word.size());
            m_suggestionShown = true;
            m_ctx.timers.disarm(Timer::Completion);
            return entry;
        }
    }
}

std::optional<std::string> WordCompletion::keyDown(Key key)
{
    if (m_speedWord.empty() || !m_on)
        return std::nullopt;
    // Up steps back two, Down forward one, and any other key not at all. The index is then clamped
    // into the list, so Up at entry 0 stays at 0.
    if (key == Key::Up)
        m_suggestionIndex -= 2;
    else if (key == Key::Down)
        m_suggestionIndex += 1;
    m_ctx.cursor.setBusy(true);
    const int count = static_cast<int>(m_speedWord.size());
    if (m_suggestionIndex >= count)
        m_suggestionIndex = count - 1;
    if (m_suggestionIndex < 0)
        m_suggestionIndex = 0;
    std::string shown = m_speedWord[static_cast<size_t>(m_suggestionIndex)];
    // An empty dictionary line counts as nothing shown.
    m_suggestionShown = !shown.empty();
    m_ctx.timers.arm(Timer::Completion);
    m_ctx.cursor.setBusy(false);
    return shown;
}

void WordCompletion::inputChanged()
{
    m_suggestionIndex = -1;
    if (m_on)
        m_ctx.timers.arm(Timer::Completion);
    else
        m_ctx.timers.disarm(Timer::Completion);
}

std::string WordCompletion::accept(const std::string& input, const std::string& tail)
{
    std::string line = input;
    for (char c : tail)
        line += cp1251::toLower(c);
    m_ctx.timers.arm(Timer::Completion);
    return line;
}

} // namespace talvir
