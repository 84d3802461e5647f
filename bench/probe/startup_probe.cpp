// Starts a window and prints, on standard output, the monotonic time in milliseconds at
// which its first paint was done: Talvir's real main window in the working directory, or a
// Qt Widgets hello world. With "paint" it ends right after; with "idle" it stays, so that
// the benchmark can watch how often an idle program wakes up.
//
//     talvir_startup_probe talvir|hello paint|idle
#include "common/Clock.h"
#include "common/ErrorReporter.h"
#include "common/Random.h"
#include "common/TextFiles.h"
#include "qtplatform/Platform.h"
#include "qtplatform/ProgramStart.h"
#include "talvir/gui/Program.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <time.h>

namespace {

double nowMs()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class StderrReporter final : public talvir::ErrorReporter {
public:
    void report(const std::string& message) override
    {
        std::fprintf(stderr, "talvir_startup_probe: %s\n", message.c_str());
    }
};

// Notes the end of the first paint of the window's widgets.
class FirstPaint final : public QObject {
public:
    FirstPaint(QWidget* window, bool quit) : m_window(window), m_quit(quit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window) {
            m_seen = true;
            // Runs once the update that holds this paint is done.
            QTimer::singleShot(0, [this] {
                std::printf("%.3f\n", nowMs());
                std::fflush(stdout);
                if (m_quit)
                    QApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_quit;
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: talvir_startup_probe talvir|hello paint|idle\n", stderr);
        return 2;
    }
    const bool hello = std::strcmp(argv[1], "hello") == 0;
    const bool quit = std::strcmp(argv[2], "paint") == 0;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::unique_ptr<FirstPaint> watch;
    if (hello) {
        QLabel label(QStringLiteral("Hello, world"));
        watch = std::make_unique<FirstPaint>(&label, quit);
        app.installEventFilter(watch.get());
        label.show();
        return app.exec();
    }
    // The same assembly as the program's own main().
    talvir::gui::setUpApplication();
    talvir::gui::setDesktopIdentity("talvir", "talvir");
    const auto root = std::filesystem::current_path();
    const talvir::WorkDir dir(root);
    talvir::recoverFolder(dir, root);
    talvir::recoverFolder(dir, dir.resolve("Base"));
    talvir::SystemRandom random;
    talvir::SystemClock clock;
    StderrReporter reporter;
    talvir::Program program({dir, random, clock, reporter});
    watch = std::make_unique<FirstPaint>(&program.mainWindow, quit);
    app.installEventFilter(watch.get());
    program.start();
    talvir::gui::restCaretWhenIdle();
    return app.exec();
}
