#pragma once

#include "talvir/core/Ports.h"

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace talvir::gui {

// How the program's lines sound: a voice by its name (empty: the engine's own Russian voice),
// the rate from -10 (slowest) to 10 and the volume from 0 to 100.
struct SpeechChoice {
    QString voice;
    int rate = 0;
    int volume = 100;
    bool operator==(const SpeechChoice&) const = default;
};

// What the machine offers for saying lines.
struct SpeechOffer {
    enum class Status { Ready, NoEngine, NoRussianVoice };
    Status status = Status::NoEngine;
    QStringList voices; // the Russian voices, by name
};

// The voice behind the speech port: the lines, and what the window asks before it offers them.
class SpeechEngine : public LineSpeech {
public:
    // Whether any text-to-speech engine is installed at all; answered at once.
    virtual bool installed() const = 0;
    // Finds out which Russian voices the engine has, without waiting for it: `known` runs
    // once the answer is there, in `context`'s thread (at once when it is known already).
    virtual void probe(QObject* context, std::function<void(const SpeechOffer&)> known) = 0;
    // Takes the voice, rate and volume for the lines that follow.
    virtual void apply(const SpeechChoice& choice) = 0;
    // Where a failure of the engine is told, once for as long as the engine lives.
    virtual void onFailure(QObject* context, std::function<void(const QString&)> failed) = 0;
};

// What to install, in the user's words, when the offer has no Russian voice to speak with.
QString speechInstallHint(SpeechOffer::Status status);

} // namespace talvir::gui
