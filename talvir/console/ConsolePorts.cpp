#include "talvir/console/ConsolePorts.h"

#include "common/Cp1251.h"

namespace talvir::console {

void ConsolePane::appendLine(const std::string& text, Speaker speaker)
{
    m_new.push_back({text, speaker, false});
    // m_lines counts every line the pane holds, while takeNew empties only the queue.
    ++m_lines;
}

void ConsolePane::appendMessage(const std::string& text, std::int32_t)
{
    // The colour is dropped; isMessage alone marks the line.
    m_new.push_back({text, Speaker::Program, true});
    ++m_lines;
}

void ConsolePane::removeLastLine()
{
    // What is printed stays printed; only the count follows the pane.
    if (m_lines > 0)
        --m_lines;
}

void ConsolePane::clear()
{
    m_lines = 0;
}

std::vector<ConsolePane::Line> ConsolePane::takeNew()
{
    std::vector<Line> lines;
    lines.swap(m_new);
    return lines;
}

void StreamReporter::report(const std::string& message)
{
    std::string text = cp1251::toUtf8(message);
    // One report, one line.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    // endl flushes, so each report appears at once.
    m_err << "talvir: " << text << std::endl;
}

} // namespace talvir::console
