// Config.ini as both programs read it: rows, keys and the conversion of values.
#include "FuzzCheck.h"
#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/LineFile.h"
#include "settings/SettingsList.h"
#include "settings/Values.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace talvir;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first line is the key and value a change sets; the rest is the file.
    const auto cut = bytes.find('\n');
    const std::string change(bytes.substr(0, cut));
    const std::string_view file = cut == std::string_view::npos ? "" : bytes.substr(cut + 1);

    settings::SettingsList list;
    list.setLines(parseLines(file));
    for (int row = 1; row <= settings::row::Count; ++row) {
        const std::string value = list.readRowOrEmpty(row);
        try {
            const std::int32_t number = settings::toInt(value);
            // A number written back in decimal reads as the same number.
            FUZZ_CHECK(settings::toInt(std::to_string(number)) == number);
        } catch (const TalvirError& e) {
            FUZZ_CHECK(std::string(e.what()) == "'" + value + "' is not a valid integer value");
        }
        settings::recogniseStyle(value);
        settings::readSwitch(value);
    }

    // Setting a key changes one line at most, and the key then reads back its value.
    const auto eq = change.find('=');
    if (eq == std::string::npos || eq == 0 || change.find('\r') != std::string::npos)
        return 0;
    const std::string key = change.substr(0, eq);
    const std::string value = change.substr(eq + 1);
    const Lines before = list.lines();
    list.setKey(key, value, settings::SettingsList::EmptyValue::Keep);
    const Lines& after = list.lines();
    FUZZ_CHECK(after.size() == before.size() || after.size() == before.size() + 1);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i] ? 1 : 0;
    FUZZ_CHECK(changed <= 1);
    bool found = false;
    for (const auto& line : after) {
        const auto at = line.find('=');
        if (at != std::string::npos &&
            cp1251::upper(std::string_view(line).substr(0, at)) == cp1251::upper(key)) {
            FUZZ_CHECK(line == key + "=" + value);
            found = true;
            break;
        }
    }
    FUZZ_CHECK(found);
    return 0;
}
