/*
 * Text helpers for a turn: the phrase tidied for showing, the punctuation-free upper-case key it
 * is learned under, and the key part of a knowledge-base line.
 */
#include "talvir/dialogue/PhraseText.h"

#include "common/Cp1251.h"

namespace talvir {

std::string normalisePhrase(std::string_view phrase)
{
    std::string text(phrase);
    // An empty phrase returns at once, before front() and back() are touched.
    if (text.empty())
        return text;
    if (cp1251::isLowerRussian(text.front()))
        text.front() = cp1251::capitalOfRussian(text.front());
    switch (text.back()) {
    case ',':
        text.back() = '.';
        break;
    case '.':
    case '!':
    case '?':
        break;
    default:
        text.push_back('.');
    }
    return text;
}

std::string keyForm(std::string_view text)
{
    std::string key;
    key.reserve(text.size());
    for (const char c : text) {
        if (c != ',' && c != '.' && c != '!' && c != '?')
            key.push_back(cp1251::toUpper(c));
    }
    return key;
}

bool lineKey(std::string_view line, std::string_view& key)
{
    const auto caret = line.find('^');
    // Without a caret the key argument keeps its old value.
    if (caret == std::string_view::npos)
        return false;
    key = line.substr(0, caret);
    return true;
}

} // namespace talvir
