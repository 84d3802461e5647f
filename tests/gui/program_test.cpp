// The program as main() assembles it: its four windows, and its end when the main window
// closes, whatever auxiliary window is open at that moment.
#include "support/CaseNames.h"
#include "support/InstalledConfig.h"
#include "support/MainWindowParts.h"
#include "support/WindowWorld.h"
#include "talvir/gui/Program.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace talvir {
namespace {

TEST(ProgramWindows, TheMainWindowCannotBeMaximisedAndTheOthersHaveCaptionsWithoutButtons)
{
    test::WindowWorld world;
    world.work.writeUtf8Lines("Config.ini", test::installedConfig());
    world.work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;"});
    Program program(world.services());
    const Qt::WindowFlags main = program.mainWindow.windowFlags();
    EXPECT_FALSE(main & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(main & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(main & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(main & Qt::WindowSystemMenuHint);
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             &program.editorWindow, &program.aboutWindow, &program.keyboardWindow}) {
        const Qt::WindowFlags flags = w->windowFlags();
        const std::string name = w->objectName().toStdString();
        // Without CustomizeWindowHint the window system adds its usual buttons.
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << name;
        EXPECT_TRUE(flags & Qt::WindowTitleHint) << name;
        EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinMaxButtonsHint))
            << name;
    }
}

// Each auxiliary window opened by its own command: the main window disabled, it shown.
QWidget* openEditor(Program& p)
{
    test::parts::editorAction(p.mainWindow)->trigger();
    return &p.editorWindow;
}
QWidget* openAbout(Program& p)
{
    p.mainWindow.showAbout();
    return &p.aboutWindow;
}
QWidget* openKeyboard(Program& p)
{
    p.mainWindow.openKeyboard();
    return &p.keyboardWindow;
}

// The close box, the system menu and Alt+F4 all reach the window as the window system's
// close request.
void windowManagerClose(MainWindow& form)
{
    QCloseEvent request;
    QCoreApplication::sendEvent(form.windowHandle(), &request);
}
// A line ending in "@" arms the farewell; its last tick chooses "В&ыход".
void farewell(MainWindow& form)
{
    for (int tick = 0; tick < Farewell::kExitTick && form.isVisible(); ++tick)
        form.farewellTick();
}

struct EndCase {
    const char* name;
    QWidget* (*open)(Program&);
    void (*closeMain)(MainWindow&);
};

class ProgramEnd : public ::testing::TestWithParam<EndCase>, public test::WindowWorld {};

TEST_P(ProgramEnd, ClosingTheMainWindowEndsTheEventLoopWithAnAuxiliaryWindowOpen)
{
    const EndCase& c = GetParam();
    auto config = test::installedConfig();
    config[2] = "Visual effect=No";
    config[3] = "Sound effect=No";
    work.writeUtf8Lines("Config.ini", config);
    work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;"});
    work.writeBytes("Base/Log.dat", "");
    Program program(services());
    program.mainWindow.show();
    QWidget* auxiliary = c.open(program);
    ASSERT_TRUE(auxiliary->isVisible());
    ASSERT_FALSE(program.mainWindow.isEnabled());

    QTimer::singleShot(0, &program.mainWindow, [&] { c.closeMain(program.mainWindow); });
    // Only a guard against hanging: a program that outlives its main window fails here.
    constexpr int kStillRunning = 99;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
    guard.start(10'000);
    const int exitCode = QApplication::exec();

    EXPECT_EQ(exitCode, 0) << "the program went on running without its main window";
    EXPECT_FALSE(program.mainWindow.isVisible());
    EXPECT_FALSE(auxiliary->isVisible());
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}
INSTANTIATE_TEST_SUITE_P(
    Program, ProgramEnd,
    ::testing::Values(EndCase{"EditorOpenWindowManagerClose", openEditor, windowManagerClose},
                      EndCase{"EditorOpenFarewell", openEditor, farewell},
                      EndCase{"AboutOpenWindowManagerClose", openAbout, windowManagerClose},
                      EndCase{"AboutOpenFarewell", openAbout, farewell},
                      EndCase{"KeyboardOpenWindowManagerClose", openKeyboard, windowManagerClose},
                      EndCase{"KeyboardOpenFarewell", openKeyboard, farewell}),
    test::CaseName());

} // namespace
} // namespace talvir
