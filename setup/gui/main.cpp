// TalvirSetup: the configuration tool that edits Config.ini for Talvir.
#include "common/TextFiles.h"
#include "qtplatform/MessageBoxReporter.h"
#include "qtplatform/Platform.h"
#include "setup/gui/DialogPort.h"
#include "setup/gui/TForm1.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

int g_stopPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_stopPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (!talvir::gui::displayAvailable()) {
        std::fputs("talvir-setup: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "start TalvirSetup from a desktop session\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    talvir::gui::setUpApplication();

    // Config.ini is named relative to the working directory the tool starts in.
    const auto root = std::filesystem::current_path();
    talvir::removeStaleTemporaries(root);

    talvir::gui::MessageBoxReporter reporter;
    setup::QtDialogs dialogs;
    setup::TForm1 form1(talvir::WorkDir(root), reporter, dialogs);
    reporter.setParent(&form1);
    dialogs.setParent(&form1);

    // A polite stop (logout, kill) closes the window as "Выход" does; nothing is pending.
    if (::pipe(g_stopPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, &form1);
        QObject::connect(notifier, &QSocketNotifier::activated, &form1, [&form1] {
            char byte;
            [[maybe_unused]] const auto n = ::read(g_stopPipe[0], &byte, 1);
            form1.N2Click();
        });
        std::signal(SIGTERM, onStopSignal);
        std::signal(SIGINT, onStopSignal);
    }

    form1.show();
    return app.exec();
}
