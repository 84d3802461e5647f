/*
 * Checks the main window's switch for saying the program's lines aloud, with a fake speech engine
 * that records its calls and probes. Each test gets its own XDG configuration folder, so the
 * switch and the voice are saved there, and the checks can show that Config.ini in the working
 * folder never changes. The engine is handed to the window through the services before
 * construction. The offer test opens the service menu so the window asks the engine, then checks
 * which actions are enabled and what their tooltips name.
 */
#include "support/CaseNames.h"
#include "support/FakeSpeechEngine.h"
#include "support/MainWindowParts.h"
#include "support/WindowWorld.h"
#include "talvir/gui/MainWindow.h"
#include "talvir/gui/SpeechSettings.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace talvir {
namespace {
using Calls = std::vector<std::string>;

// A user's configuration folder of its own for each test, so no test reads or writes the
// real one.
class ConfigHome {
public:
    // The previous value is kept so the destructor can put it back.
    ConfigHome() : m_old(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    }
    // The destructor body runs before the members are destroyed, so the variable is restored
    // before the temporary folder is removed.
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", m_old); }
    QString conf() const { return m_dir.path() + QStringLiteral("/talvir/talvir.conf"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

struct SpeechWorld {
    // Declared first, so its folder exists before the world and the window are built and outlasts
    // both.
    ConfigHome home;
    test::SmallTalkWorld world{"ПРИВЕТ^Здравствуй!;", {}};
    test::FakeSpeechEngine engine;
    std::unique_ptr<MainWindow> form;

    void open()
    {
        Services services = world.services();
        // A copy of the world's services with the fake engine swapped in; it must be set before
        // the window is constructed.
        services.speech = &engine;
        form = std::make_unique<MainWindow>(services);
    }
    void send(const char* utf8)
    {
        test::parts::inputLine(*form)->setText(QString::fromUtf8(utf8));
        // updateControls enables sending for the new text before Return is pressed.
        form->updateControls();
        QTest::keyClick(test::parts::inputLine(*form), Qt::Key_Return);
    }
};

TEST(MainWindowSpeech, OffAtFirstStartAndTheEngineIsNotEvenAsked)
{
    SpeechWorld w;
    w.open();
    EXPECT_FALSE(test::parts::speechAction(*w.form)->isChecked());
    EXPECT_TRUE(test::parts::speechAction(*w.form)->isEnabled());
    EXPECT_EQ(test::parts::speechAction(*w.form)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    w.send("привет");
    EXPECT_EQ(test::parts::dialoguePane(*w.form)->toPlainText(),
              QStringLiteral("Привет.\nЗдравствуй!"));
    // With the switch off at first start the engine is neither probed nor called, and no user
    // settings file is written.
    EXPECT_EQ(w.engine.probes, 0);
    EXPECT_TRUE(w.engine.calls.empty());
    EXPECT_FALSE(QFile::exists(w.home.conf()));
}

struct OfferCase {
    const char* name;
    bool installed;
    gui::SpeechOffer::Status status;
    bool enabled;
    const char* hintMentions; // a package the tooltip names, "" for no tooltip
};
class MainWindowSpeechOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(MainWindowSpeechOffer, TheSwitchIsOfferedOnlyWithARussianVoice)
{
    const OfferCase& c = GetParam();
    SpeechWorld w;
    w.engine.isInstalled = c.installed;
    w.engine.offer.status = c.status;
    // Only a Ready engine keeps its voices.
    if (c.status != gui::SpeechOffer::Status::Ready)
        w.engine.offer.voices.clear();
    w.open();
    emit test::parts::serviceMenu(*w.form)
        ->aboutToShow(); // the engine is asked when the menu opens
    for (QAction* action :
         {test::parts::speechAction(*w.form), test::parts::voiceAction(*w.form)}) {
        EXPECT_EQ(action->isEnabled(), c.enabled) << action->objectName().toStdString();
        if (*c.hintMentions)
            EXPECT_TRUE(action->toolTip().contains(QLatin1String(c.hintMentions)))
                << action->toolTip().toStdString();
        else
            EXPECT_FALSE(action->toolTip().contains(QStringLiteral("установите")))
                << action->toolTip().toStdString();
    }
    // The probe runs when the menu opens, and only for an engine that reports itself installed.
    EXPECT_EQ(w.engine.probes, c.installed ? 1 : 0);
    // Nothing else changes: the turn goes on and is not said.
    w.send("привет");
    EXPECT_EQ(test::parts::dialoguePane(*w.form)->toPlainText(),
              QStringLiteral("Привет.\nЗдравствуй!"));
    EXPECT_TRUE(w.engine.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Offers, MainWindowSpeechOffer,
    ::testing::Values(OfferCase{"NoEngine", false, gui::SpeechOffer::Status::NoEngine, false,
                                "speech-dispatcher"},
                      OfferCase{"NoRussianVoice", true, gui::SpeechOffer::Status::NoRussianVoice,
                                false, "espeak-ng-data"},
                      OfferCase{"RussianVoice", true, gui::SpeechOffer::Status::Ready, true, ""}),
    test::CaseName());

TEST(MainWindowSpeech, SwitchedOnEveryLineIsSaidAndSwitchedOffNothingMore)
{
    SpeechWorld w;
    w.open();
    test::parts::speechAction(*w.form)->trigger();
    EXPECT_TRUE(test::parts::speechAction(*w.form)->isChecked());
    w.send("привет");
    // One turn with the switch on: the saved choice is applied, its three fields joined by slashes
    // with an empty voice, then two stops, then only the program's answer is said.
    EXPECT_EQ(w.engine.calls, (Calls{"apply:/0/100", "stop", "stop", "say:Здравствуй!"}));

    w.engine.calls.clear();
    test::parts::speechAction(*w.form)->trigger();
    EXPECT_FALSE(test::parts::speechAction(*w.form)->isChecked());
    EXPECT_EQ(w.engine.calls, (Calls{"stop"})); // the line still being said is cut off
    w.send("пока");
    EXPECT_EQ(w.engine.calls, (Calls{"stop"}));
}

TEST(MainWindowSpeech, TheSwitchIsKeptForTheUserAndNeverInConfigIni)
{
    SpeechWorld w;
    const std::string configBefore = w.world.work.readBytes("Config.ini");
    w.open();
    test::parts::speechAction(*w.form)->trigger();
    {
        // The switch is read back from the user's file in this test's own folder.
        const QSettings saved(w.home.conf(), QSettings::IniFormat);
        EXPECT_TRUE(saved.value(QStringLiteral("Speech/SpeakLines")).toBool());
    }
    EXPECT_EQ(w.world.work.readBytes("Config.ini"), configBefore);

    // The next start says its lines at once, with the voice kept.
    w.form.reset();
    gui::SpeechSettings kept = gui::SpeechSettings::load();
    kept.choice = {QStringLiteral("Russian+female2"), -3, 70};
    kept.save();
    w.engine.calls.clear();
    w.open();
    EXPECT_TRUE(test::parts::speechAction(*w.form)->isChecked());
    w.send("привет");
    EXPECT_EQ(w.engine.calls,
              (Calls{"apply:Russian+female2/-3/70", "stop", "stop", "say:Здравствуй!"}));
    EXPECT_EQ(w.world.work.readBytes("Config.ini"), configBefore);
}

TEST(MainWindowSpeech, AFailureOfTheEngineIsReportedByTheWindow)
{
    SpeechWorld w;
    w.open();
    // The window has set a failure callback on the engine. Calling it stands for an engine
    // failure, which the window reports with its own prefix.
    ASSERT_TRUE(w.engine.fail);
    w.engine.fail(QStringLiteral("нет связи"));
    ASSERT_EQ(w.world.errors.messages.size(), 1u);
    EXPECT_EQ(test::u(w.world.errors.messages[0]), "Озвучивание реплик: нет связи");
}

} // namespace
} // namespace talvir
