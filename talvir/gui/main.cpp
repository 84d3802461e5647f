// Talvir: a Russian-language conversation partner that learns as it talks.
#include "common/Clock.h"
#include "common/Random.h"
#include "common/TextFiles.h"
#include "qtplatform/MessageBoxReporter.h"
#include "qtplatform/Platform.h"
#include "talvir/gui/Program.h"
#include "talvir/gui/QtPorts.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    if (!talvir::gui::displayAvailable()) {
        std::fputs("talvir: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "start Talvir from a desktop session\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    talvir::gui::setUpApplication();

    // Files are named relative to the working directory the program starts in.
    const auto root = std::filesystem::current_path();
    const talvir::WorkDir dir(root);
    talvir::removeStaleTemporaries(root);
    talvir::removeStaleTemporaries(dir.resolve("Base"));

    talvir::SystemRandom random;
    talvir::SystemClock clock;
    talvir::gui::MessageBoxReporter reporter;
    talvir::Program program({dir, random, clock, reporter});
    reporter.setParent(&program.form1);
    program.start();
    talvir::gui::restCaretWhenIdle();
    return app.exec();
}
