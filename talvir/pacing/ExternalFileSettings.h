#pragma once

#include <string>
#include <string_view>

namespace talvir {

struct Context;

// The rules of the editor window "Редактор", which holds the external phrase file's
// path, the reading variant and the period. The window shows what these give back.
class ExternalFileSettings {
public:
    explicit ExternalFileSettings(Context& ctx) : m_ctx(ctx) {}

    struct Fields {
        std::string path;
        int spin = 1;
    };

    // Opening: the path from the "Adres" row of the settings as last loaded and the
    // period 1; the main window's state timer stops. A settings list too short for that
    // row throws before anything has changed, and the window stays closed.
    Fields open();

    // "Хорошо": "Adres" is stored in Config.ini, reloaded under its lock first so that
    // what the configuration tool saved meanwhile stays. An empty path keeps the row with
    // an empty value: removing it would move every later row and leave the editor unable
    // to open again. Gives the period in milliseconds that the field shows from now on
    // and starts the state timer again. When Config.ini cannot be written this throws, the
    // period stays unconverted and the window stays open; the new row is kept in memory
    // and written by the next successful save.
    int confirm(const std::string& path, std::string_view spinText);

    // "Отмена", and closing the window by any other way: nothing is stored or converted.
    void cancel();

private:
    Context& m_ctx;
};

} // namespace talvir
