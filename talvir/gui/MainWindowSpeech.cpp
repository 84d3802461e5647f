// The main window's lines said aloud: the switch in the menu "Сервис", the voice dialog, and
// handing the engine the speech port while the switch is on.
#include "talvir/gui/MainWindow.h"

#include "qtplatform/QtText.h"
#include "talvir/gui/SpeechDialog.h"
#include "talvir/gui/SystemSpeech.h"

#include <QAction>
#include <QMenu>

namespace talvir {

gui::SpeechEngine& MainWindow::speechEngine()
{
    if (m_services.speech)
        return *m_services.speech;
    if (!m_systemSpeech)
        m_systemSpeech = std::make_unique<gui::SystemSpeech>();
    return *m_systemSpeech;
}

void MainWindow::buildSpeech()
{
    m_speechSettings = gui::SpeechSettings::load();
    m_serviceMenu->setToolTipsVisible(true); // the switch says there what to install
    connect(m_speechAction, &QAction::toggled, this,
            [this](bool on) { guarded([this, on] { toggleSpeech(on); }); });
    connect(m_voiceAction, &QAction::triggered, this,
            [this] { guarded([this] { chooseVoice(); }); });
    connect(m_serviceMenu, &QMenu::aboutToShow, this, [this] { probeSpeech(); });

    gui::SpeechEngine& engine = speechEngine();
    if (!engine.installed()) {
        offerSpeech({gui::SpeechOffer::Status::NoEngine, {}});
        return;
    }
    engine.onFailure(this, [this](const QString& message) {
        m_services.errors.report(
            gui::fromQtLossy(QStringLiteral("Озвучивание реплик: ") + message));
    });
    if (m_speechSettings.speakLines) {
        const QSignalBlocker quiet(m_speechAction);
        m_speechAction->setChecked(true);
        probeSpeech();
    }
}

void MainWindow::probeSpeech()
{
    if (m_speechOffer)
        return;
    speechEngine().probe(this, [this](const gui::SpeechOffer& offer) { offerSpeech(offer); });
}

void MainWindow::offerSpeech(const gui::SpeechOffer& offer)
{
    m_speechOffer = offer;
    const bool ready = offer.status == gui::SpeechOffer::Status::Ready;
    const QString hint = gui::speechInstallHint(offer.status);
    for (QAction* action : {m_speechAction, m_voiceAction}) {
        action->setEnabled(ready);
        action->setToolTip(hint);
    }
    if (!ready) {
        // The saved wish stays: once a voice is installed, the lines are said again.
        const QSignalBlocker quiet(m_speechAction);
        m_speechAction->setChecked(false);
        m_ctx.speech = nullptr;
        return;
    }
    if (m_speechAction->isChecked()) {
        speechEngine().apply(m_speechSettings.choice);
        m_ctx.speech = &speechEngine();
    }
}

void MainWindow::toggleSpeech(bool on)
{
    m_speechSettings.speakLines = on;
    m_speechSettings.save();
    if (!on) {
        if (m_ctx.speech)
            m_ctx.speech->stop();
        m_ctx.speech = nullptr;
        return;
    }
    if (m_speechOffer)
        offerSpeech(*m_speechOffer);
    else
        probeSpeech(); // the lines are said once the engine has answered
}

void MainWindow::chooseVoice()
{
    if (!m_speechOffer) {
        speechEngine().probe(this, [this](const gui::SpeechOffer& offer) {
            offerSpeech(offer);
            if (offer.status == gui::SpeechOffer::Status::Ready)
                guarded([this] { chooseVoice(); });
        });
        return;
    }
    if (m_speechOffer->status != gui::SpeechOffer::Status::Ready)
        return;
    gui::SpeechEngine& engine = speechEngine();
    gui::SpeechDialog dialog(m_speechOffer->voices, m_speechSettings.choice, engine, this);
    if (dialog.exec() == QDialog::Accepted) {
        m_speechSettings.choice = dialog.choice();
        m_speechSettings.save();
    }
    // "Прослушать" may have tried another voice: the lines keep the one chosen.
    engine.stop();
    engine.apply(m_speechSettings.choice);
}

} // namespace talvir
