/*
 * Keeps SpeechSettings in an INI file in the user's configuration directory, one key per field
 * under a Speech group. load() falls back to each field's default when a key is missing,
 * unreadable or out of range. save() writes every field and syncs before it returns.
 */
#include "talvir/gui/SpeechSettings.h"

#include <QDir>
#include <QSettings>

namespace talvir::gui {
namespace {

const QString kSpeakLines = QStringLiteral("Speech/SpeakLines");
const QString kVoice = QStringLiteral("Speech/Voice");
const QString kRate = QStringLiteral("Speech/Rate");
const QString kVolume = QStringLiteral("Speech/Volume");

// The ok flag is false for a missing or non-numeric value. A value outside the range also gives
// the fallback: Rate=15 with range -10..10 loads as 0.
int readInt(const QSettings& file, const QString& key, int fallback, int lowest, int highest)
{
    bool ok = false;
    const int value = file.value(key).toInt(&ok);
    return ok && value >= lowest && value <= highest ? value : fallback;
}

} // namespace

QString SpeechSettings::path()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is ignored: XDG_CONFIG_HOME=cfg gives the home directory's .config.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/talvir/talvir.conf");
}

SpeechSettings SpeechSettings::load()
{
    const QSettings file(path(), QSettings::IniFormat);
    SpeechSettings settings;
    settings.speakLines = file.value(kSpeakLines, false).toBool();
    settings.choice.voice = file.value(kVoice).toString();
    settings.choice.rate = readInt(file, kRate, 0, -10, 10);
    settings.choice.volume = readInt(file, kVolume, 100, 0, 100);
    return settings;
}

void SpeechSettings::save() const
{
    QSettings file(path(), QSettings::IniFormat);
    file.setValue(kSpeakLines, speakLines);
    file.setValue(kVoice, choice.voice);
    file.setValue(kRate, choice.rate);
    file.setValue(kVolume, choice.volume);
    file.sync();
}

} // namespace talvir::gui
