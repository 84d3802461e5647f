/*
 * Builds a dialog that edits a SpeechChoice: a voice list and rate and volume sliders in labelled
 * form rows, a sample button, and OK and Cancel. The constructor fills the controls from the given
 * choice, and choice() reads them back. listen() hands that reading to the engine, so the sample
 * always uses what the controls hold now, even before OK. Accepting or rejecting only closes the
 * dialog; nothing here applies the result to the engine.
 */
#include "talvir/gui/SpeechDialog.h"

#include "common/Cp1251.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace talvir::gui {
using namespace talvir::literals;

SpeechDialog::SpeechDialog(const QStringList& voices, const SpeechChoice& choice,
                           SpeechEngine& engine, QWidget* parent)
    : QDialog(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("SpeechDialog"));
    setWindowTitle(QStringLiteral("Голос для реплик"));

    m_voiceBox = new QComboBox(this);
    m_voiceBox->setObjectName(QStringLiteral("Voice"));
    // The default entry carries an empty QString as its data, which choice() returns as the voice,
    // meaning the engine's own Russian voice.
    m_voiceBox->addItem(QStringLiteral("Русский голос по умолчанию"), QString());
    for (const QString& voice : voices)
        m_voiceBox->addItem(voice, voice);
    // findData gives -1 when the saved voice is not among those offered, and std::max turns that
    // into index 0, the default entry; an empty saved voice matches that entry directly.
    m_voiceBox->setCurrentIndex(std::max(0, m_voiceBox->findData(choice.voice)));
    m_voiceBox->setAccessibleDescription(QStringLiteral("Русские голоса, которые предлагает "
                                                        "синтезатор речи"));

    // Builds each slider with a page step of 2; the volume slider's step is widened to 10
    // afterwards to suit its 0..100 range.
    auto slider = [this](const char* name, int lowest, int highest, int value,
                         const QString& description) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(lowest, highest);
        s->setValue(value);
        s->setPageStep(2);
        s->setAccessibleDescription(description);
        return s;
    };
    m_rateSlider = slider("Rate", -10, 10, choice.rate,
                          QStringLiteral("От −10 (медленнее всего) до 10 (быстрее всего)"));
    m_volumeSlider = slider("Volume", 0, 100, choice.volume, QStringLiteral("От 0 до 100"));
    m_volumeSlider->setPageStep(10);

    m_listenButton = new QPushButton(QStringLiteral("П&рослушать"), this);
    m_listenButton->setObjectName(QStringLiteral("Listen"));
    // Without this, Enter while the sample button has focus would say the sample instead of
    // pressing OK.
    m_listenButton->setAutoDefault(false);
    m_listenButton->setAccessibleDescription(
        QStringLiteral("Произносит пример реплики выбранным голосом"));
    connect(m_listenButton, &QPushButton::clicked, this, [this] { listen(); });

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("Buttons"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout();
    // The label's buddy makes the caption's & mnemonic move focus to the field. The accessible
    // name is the caption without '&' and its final colon, so "&Голос:" becomes "Голос".
    auto row = [this, form](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
        field->setAccessibleName(QString(caption).remove(QLatin1Char('&')).chopped(1));
    };
    row(QStringLiteral("&Голос:"), m_voiceBox);
    row(QStringLiteral("&Скорость:"), m_rateSlider);
    row(QStringLiteral("Г&ромкость:"), m_volumeSlider);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_listenButton, 0, Qt::AlignLeft);
    layout->addWidget(m_buttons);
    // The tab order follows the rows, then the sample, then OK and Cancel.
    setTabOrder(m_voiceBox, m_rateSlider);
    setTabOrder(m_rateSlider, m_volumeSlider);
    setTabOrder(m_volumeSlider, m_listenButton);
}

SpeechChoice SpeechDialog::choice() const
{
    // Reads the item data, not the shown text, so the default entry gives an empty voice.
    return {m_voiceBox->currentData().toString(), m_rateSlider->value(), m_volumeSlider->value()};
}

void SpeechDialog::listen()
{
    // The choice is applied first so the sample uses the current controls. Stopping before
    // speaking cuts off an earlier sample, so repeated clicks do not queue samples.
    m_engine.apply(choice());
    m_engine.stop();
    m_engine.say("Так будут звучать мои реплики."_cp);
}

} // namespace talvir::gui
