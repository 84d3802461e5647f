#pragma once

// Reading the working directory that ships with the program (data/) for its tests. The byte
// form is checked strictly here, on its own: the program's line reader forgives a lone CR or
// LF and a missing last line end, the delivered files must not need that.
#include "common/Cp1251.h"
#include "common/LineFile.h"
#include "talvir/dialogue/ForwardMatch.h"
#include "talvir/dialogue/PhraseText.h"
#include "talvir/dialogue/Screening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace talvir::delivered {

namespace fs = std::filesystem;

inline const fs::path kData = fs::path(TALVIR_SOURCE_DIR) / "data";

inline std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path << " cannot be opened";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reports every line end that is not CR LF, a last line without one, control bytes and the
// one byte Windows-1251 leaves without a character (0x98).
inline void expectCrLfWindows1251(const std::string& bytes, const std::string& name)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n')
                << name << ": lone CR at byte " << i;
            ++i;
        } else if (c == '\n') {
            ADD_FAILURE() << name << ": lone LF at byte " << i;
        } else {
            EXPECT_FALSE(c < 0x20 || c == 0x7F || c == 0x98)
                << name << ": byte 0x" << std::hex << int(c) << " at " << std::dec << i;
        }
    }
    EXPECT_TRUE(bytes.empty() || (bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n"))
        << name << ": last line has no CR LF";
}

// A delivered text file (path relative to data/) checked byte by byte, then split into lines
// by the program's own reader.
inline Lines readLines(const std::string& rel)
{
    const std::string bytes = readBytes(kData / rel);
    expectCrLfWindows1251(bytes, rel);
    return parseLines(bytes);
}

inline bool hasAny(std::string_view s, std::string_view chars)
{
    return s.find_first_of(chars) != std::string_view::npos;
}

// A line the program says comes back as a phrase in self-talk, where it is shaped and
// screened like a typed one. Gives the censorship entry that would refuse it.
inline std::optional<std::string> censoredBy(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const std::string phrase = cp1251::upper(normalisePhrase(text));
    if (!Screening::censored(phrase))
        return std::nullopt;
    const auto& list = Screening::censorship();
    const auto entry = std::find_if(list.begin(), list.end(), [&](const std::string& e) {
        return forwardMatchUpper(phrase, e, 1) != 0;
    });
    return entry != list.end() ? *entry : std::string("(an entry of the list)");
}

} // namespace talvir::delivered
