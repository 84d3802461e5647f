/*
 * Checks that the speech settings live in an INI file at talvir/talvir.conf under XDG_CONFIG_HOME,
 * that save and load round-trip, and that a missing file or bad values give the defaults.
 * ConfigHomeVariable points the variable at a temporary directory for one test, so it must be
 * created before any call to path, load or save.
 */
#include "talvir/gui/SpeechSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace talvir {
namespace {

// Sets XDG_CONFIG_HOME for its lifetime and puts back the value read at construction when
// destroyed.
class ConfigHomeVariable {
public:
    explicit ConfigHomeVariable(const QByteArray& value) : m_old(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", value);
    }
    ~ConfigHomeVariable() { qputenv("XDG_CONFIG_HOME", m_old); }

private:
    QByteArray m_old;
};

TEST(SpeechSettings, SavedUnderTheUsersConfigHomeAndReadBack)
{
    QTemporaryDir home;
    const ConfigHomeVariable variable(home.path().toLocal8Bit());
    const QString conf = home.path() + QStringLiteral("/talvir/talvir.conf");
    EXPECT_EQ(gui::SpeechSettings::path(), conf);
    EXPECT_EQ(gui::SpeechSettings::load(), gui::SpeechSettings{}); // no file: off, defaults

    // Every field differs from the defaults, so a round trip that lost any one of them would fail
    // the equality.
    const gui::SpeechSettings chosen{true, {QStringLiteral("Russian+female2"), -4, 65}};
    chosen.save();
    EXPECT_TRUE(QFile::exists(conf));
    EXPECT_EQ(gui::SpeechSettings::load(), chosen);
    // Nothing else is written beside it.
    EXPECT_EQ(QDir(home.path() + QStringLiteral("/talvir")).entryList(QDir::Files),
              QStringList{QStringLiteral("talvir.conf")});
}

TEST(SpeechSettings, ValuesOutOfRangeFallBackToTheDefaults)
{
    QTemporaryDir home;
    const ConfigHomeVariable variable(home.path().toLocal8Bit());
    {
        // The inner scope destroys the QSettings, which writes the file before load reads it.
        QSettings file(gui::SpeechSettings::path(), QSettings::IniFormat);
        // A rate of 11 is outside the accepted range and the volume is not a number, so load must
        // give 0 and 100 for them instead of failing.
        file.setValue(QStringLiteral("Speech/Rate"), 11);
        file.setValue(QStringLiteral("Speech/Volume"), QStringLiteral("громко"));
    }
    const gui::SpeechSettings read = gui::SpeechSettings::load();
    EXPECT_EQ(read.choice.rate, 0);
    EXPECT_EQ(read.choice.volume, 100);
}

TEST(SpeechSettings, AnEmptyOrRelativeConfigHomeMeansDotConfig)
{
    const QString expected = QDir::homePath() + QStringLiteral("/.config/talvir/talvir.conf");
    // A null value and a relative path are both ignored in favour of the home directory's .config.
    for (const QByteArray& value : {QByteArray(), QByteArray("relative/dir")}) {
        const ConfigHomeVariable variable(value);
        EXPECT_EQ(gui::SpeechSettings::path(), expected) << value.constData();
    }
}

} // namespace
} // namespace talvir
