#include "talvir/input_aids/LayoutConverter.h"

#include "common/Cp1251.h"

#include <array>

namespace talvir {
namespace {
using namespace talvir::literals;

struct Table {
    std::array<unsigned char, 256> result{};
    std::array<bool, 256> isSource{};

    // Sources and results pair up position by position.
    void add(const std::string& sources, const std::string& results)
    {
        for (size_t i = 0; i < sources.size(); ++i) {
            const auto s = static_cast<unsigned char>(sources[i]);
            result[s] = static_cast<unsigned char>(results.at(i));
            isSource[s] = true;
        }
    }

    Table()
    {
        // The letter keys, and the keys that carry letters in the Russian layout.
        add("`qwertyuiop[]asdfghjkl;zxcvbnm"_cp, "ёйцукенгшщзхъфывапролджячсмить"_cp);
        add("~QWERTYUIOP{}ASDFGHJKL:ZXCVBNM"_cp, "ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЯЧСМИТЬ"_cp);
        // Shifted signs as the Russian layout places them; "<" and ">" give lower-case
        // letters, and the backslash stays a backslash.
        add("\"<>/@#$^&\\|"_cp, "Эбю.\"№;:?\\/"_cp);
    }
};

const Table& table()
{
    static const Table t;
    return t;
}

} // namespace

std::string convertLayout(std::string_view cp1251Text)
{
    const Table& t = table();
    std::string out(cp1251Text);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (t.isSource[b])
            c = static_cast<char>(t.result[b]);
    }
    return out;
}

} // namespace talvir
