// Starts a window and prints, on standard output, the monotonic time in milliseconds at
// which its first paint was done: Talvir's real main window in the working directory, or a
// Qt Widgets hello world. With "paint" it ends right after; with "idle" it stays, so that
// the benchmark can watch how often an idle program wakes up. A third argument puts the
// idle window in a configuration first: "cpucpu" (the self-talk mode, reading on ENTER),
// "cpucpu-timer" (the same, reading on its timer), "speedword" (word completion on) or
// "keyboard" (the on-screen keyboard open); the sound and visual-effect switches are set
// in the working directory's Config.ini.
//
//     talvir_startup_probe talvir|hello paint|idle [cpucpu|cpucpu-timer|speedword|keyboard]
#include "common/Clock.h"
#include "common/ErrorReporter.h"
#include "common/Random.h"
#include "common/TextFiles.h"
#include "qtplatform/Platform.h"
#include "qtplatform/ProgramStart.h"
#include "talvir/gui/Program.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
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

// Triggers the window's command of this object name, as a click on the menu does.
void trigger(QWidget& window, const char* name)
{
    if (auto* action = window.findChild<QAction*>(QString::fromLatin1(name)))
        action->trigger();
    else
        std::fprintf(stderr, "talvir_startup_probe: no command %s\n", name);
}

// Clicks the button of this object name in the program's window of that name.
void click(const char* windowName, const char* name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != QLatin1String(windowName))
            continue;
        if (auto* button = top->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
            button->click();
            return;
        }
    }
    std::fprintf(stderr, "talvir_startup_probe: no button %s\n", name);
}

void configure(QWidget& window, const std::string& how)
{
    if (how == "speedword") {
        trigger(window, "N24");
    } else if (how == "keyboard") {
        trigger(window, "N22");
    } else if (how == "cpucpu" || how == "cpucpu-timer") {
        if (how == "cpucpu-timer") {
            trigger(window, "N38"); // the editor: the timer variant, then OK
            click("Form2", "RB2");
            click("Form2", "Button1");
        }
        trigger(window, "Cpu31");
    } else if (!how.empty()) {
        std::fprintf(stderr, "talvir_startup_probe: unknown configuration %s\n", how.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fputs("usage: talvir_startup_probe talvir|hello paint|idle [configuration]\n", stderr);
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
    if (argc == 4) {
        const std::string how = argv[3];
        QTimer::singleShot(500, &program.mainWindow,
                           [&program, how] { configure(program.mainWindow, how); });
    }
    return app.exec();
}
