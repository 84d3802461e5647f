#include "talvir/dialogue/ReservedGuard.h"

namespace talvir {

bool ReservedGuard::isReserved(char c)
{
    // The line breaks and the NUL byte as well: in a file they would end the line, or the
    // text, that the phrase is written into.
    return c == '^' || c == '_' || c == ';' || c == '@' || c == '|' || c == '\r' || c == '\n' ||
           c == '\0';
}

bool ReservedGuard::holdsReserved(std::string_view text)
{
    for (const char c : text) {
        if (isReserved(c))
            return true;
    }
    return false;
}

std::string ReservedGuard::withoutReserved(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (!isReserved(c))
            kept.push_back(c);
    }
    return kept;
}

bool ReservedGuard::tick(std::string_view inputText)
{
    if (inputText.empty())
        return false;
    const auto length = static_cast<std::int32_t>(inputText.size());
    ++m_scanPosition;
    if (m_scanPosition > length)
        m_scanPosition = 1;
    if (isReserved(inputText[static_cast<size_t>(m_scanPosition - 1)]))
        return true;
    if (m_scanPosition == length)
        m_scanPosition = 0;
    return false;
}

} // namespace talvir
