// TalvirSetup: the configuration tool that edits Config.ini for Talvir.
#include "common/TextFiles.h"
#include "qtplatform/DialogPort.h"
#include "qtplatform/MessageBoxReporter.h"
#include "qtplatform/Platform.h"
#include "qtplatform/ProgramStart.h"
#include "setup/gui/SetupWindow.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#ifndef TALVIR_SETUP_APP_ID
// Used for the desktop identity unless the build defines it otherwise.
#define TALVIR_SETUP_APP_ID "talvir-setup"
#endif
#ifndef TALVIR_APP_ID
#define TALVIR_APP_ID "talvir"
#endif

namespace {

// Self-pipe for stop signals: the handler writes one byte to the write end, and a notifier on the
// read end turns it into a call inside the event loop, where closing the window is allowed.
int g_stopPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    // The result is discarded because a signal handler has nowhere to report a failed write.
    [[maybe_unused]] const auto n = ::write(g_stopPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    using talvir::gui::ProgramOptions;
    ProgramOptions options("talvir-setup",
                           QStringLiteral("TalvirSetup, the configuration tool of Talvir: the "
                                          "colours, fonts and effect switches of Config.ini."));
    // Each step gives an exit status when the program must end there, and that status is returned
    // at once.
    if (const auto leave = options.readCommandLine(argc, argv))
        return *leave;
    // Checked before QApplication is built, so a missing display ends with a message instead of a
    // failure inside Qt.
    if (const auto leave = options.requireDisplay("start TalvirSetup from a desktop session"))
        return *leave;
    QApplication app(argc, argv);
    if (const auto leave = options.readApplicationArguments(app.arguments()))
        return *leave;
    talvir::gui::setUpApplication();
    talvir::gui::setDesktopIdentity(TALVIR_SETUP_APP_ID, TALVIR_APP_ID);

    // Config.ini is named relative to the working directory, made ready first.
    const auto root = talvir::gui::prepareWorkDirectory("talvir-setup", options.workdir());
    if (!root)
        return EXIT_FAILURE;
    if (::chdir(root->c_str()) != 0) {
        std::fprintf(stderr, "talvir-setup: cannot enter the working directory %s\n",
                     root->c_str());
        return EXIT_FAILURE;
    }
    talvir::recoverFolder(talvir::WorkDir(*root), *root);

    talvir::gui::MessageBoxReporter reporter;
    talvir::gui::QtDialogs dialogs;
    setup::SetupWindow window(talvir::WorkDir(*root), reporter, dialogs);
    reporter.setParent(&window);
    dialogs.setParent(&window);

    // A polite stop (logout, kill) closes the window as "Выход" does; nothing is pending.
    if (::pipe(g_stopPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, &window);
        QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
            char byte;
            // Draining the byte keeps the notifier from firing again for the same signal.
            [[maybe_unused]] const auto n = ::read(g_stopPipe[0], &byte, 1);
            window.exitProgram();
        });
        // The handlers are installed only after the notifier is connected, so every byte written
        // has a reader.
        std::signal(SIGTERM, onStopSignal);
        std::signal(SIGINT, onStopSignal);
    }

    window.show();
    return app.exec();
}
