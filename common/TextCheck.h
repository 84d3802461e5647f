#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace talvir {

// What makes a file's bytes unfit to be read, changed and written back. The line reader
// stops at a NUL byte, so a rewrite would drop everything after it; a file in another
// encoding would end up in two. Such a file is never written until it is mended.
struct TextDamage {
    enum class Kind {
        NulByte,       // a NUL byte: the reader sees nothing after it
        Utf8,          // UTF-8 text with Cyrillic letters (or a UTF-8 signature)
        UndefinedByte, // 0x98, which Windows-1251 leaves undefined
    };
    Kind kind;
    std::size_t offset; // of the first offending byte, from 0
    std::size_t line;   // that byte's line, from 1
};

// The first damage found in the bytes of a Windows-1251 text file, or nullopt when they are
// sound. Any byte but NUL and 0x98 is Windows-1251 text; a file that is valid UTF-8 and
// holds a Cyrillic letter in it is taken for UTF-8, which a Windows-1251 text of Russian words
// practically never is.
std::optional<TextDamage> findDamage(std::string_view bytes);

// Whether bytes handed over in pieces are sound, as findDamage would find the whole: for
// content written piece by piece, where every piece ends at a line end.
class SoundnessScan {
public:
    void feed(std::string_view piece);
    bool sound() const { return !m_unfit && !(m_validUtf8 && m_cyrillic); }

private:
    bool m_first = true;
    bool m_unfit = false; // a NUL byte, 0x98 or a UTF-8 signature
    bool m_validUtf8 = true;
    bool m_cyrillic = false;
};

// Throws the error that refuses to write the named file (Windows-1251 text for the box).
[[noreturn]] void refuseDamaged(std::string_view name, const TextDamage& damage);

// Throws that error when the bytes are damaged.
void requireRewritable(std::string_view bytes, std::string_view name);

} // namespace talvir
