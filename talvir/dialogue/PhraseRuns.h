#pragma once

#include <bitset>
#include <cstddef>
#include <string_view>

namespace talvir {

// The characters of a phrase and the pairs of neighbours in it. A text the forward matcher
// finds is a run of the phrase, so its first two characters are such a pair: one look at a
// text's first bytes passes over nearly every text that cannot fit.
//
// Pairs are kept as bits of a small table by a hash of the pair, so that building the filter
// costs a turn little: a pair that shares a bit with one of the phrase's is let through (the
// matcher then refuses it), a pair of the phrase never is refused.
class PhraseRuns {
public:
    explicit PhraseRuns(std::string_view phrase)
    {
        for (std::size_t i = 0; i < phrase.size(); ++i) {
            m_chars.set(byte(phrase[i]));
            if (i + 1 < phrase.size())
                m_pairs.set(pairBit(phrase[i], phrase[i + 1]));
        }
    }
    // Whether a text starting with these characters, `single` when it is one character
    // long, can be a run of the phrase.
    bool mayHold(char first, char second, bool single) const
    {
        return single ? m_chars.test(byte(first)) : m_pairs.test(pairBit(first, second));
    }
    // Whether this text can be a run of the phrase (an empty text never fits).
    bool mayHold(std::string_view text) const
    {
        return !text.empty() &&
               mayHold(text[0], text.size() > 1 ? text[1] : '\0', text.size() == 1);
    }

private:
    static constexpr unsigned kPairBits = 12;
    static unsigned byte(char c) { return static_cast<unsigned char>(c); }
    static unsigned pairBit(char first, char second)
    {
        return ((byte(first) << 8 | byte(second)) * 0x9E3779B1u) >> (32 - kPairBits);
    }
    std::bitset<256> m_chars;
    std::bitset<1u << kPairBits> m_pairs;
};

} // namespace talvir
