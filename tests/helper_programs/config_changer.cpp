// Changes COUNT keys of Config.ini one after another, each by a locked read, set and save,
// as the configuration tool does for every change. Two of these started at once play the
// configuration tool and the chat program saving the settings at the same moment.
// Usage: config_changer WORKDIR PREFIX COUNT
#include "common/Error.h"
#include "settings/SettingsList.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: config_changer WORKDIR PREFIX COUNT\n");
        return 2;
    }
    const talvir::WorkDir dir(argv[1]);
    talvir::settings::SettingsList list;
    const int count = std::atoi(argv[3]);
    try {
        for (int i = 0; i < count; ++i)
            list.updateKey(dir, std::string(argv[2]) + " " + std::to_string(i), "set");
    } catch (const talvir::TalvirError& e) {
        std::fprintf(stderr, "config_changer: %s\n", e.what());
        return 1;
    }
    return 0;
}
