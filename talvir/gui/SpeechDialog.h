#pragma once

#include "talvir/gui/SpeechEngine.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QPushButton;
class QSlider;

namespace talvir::gui {

// "Голос для реплик": the Russian voice, the rate and the volume of the lines said aloud.
// "Прослушать" says a sample line with what the controls hold.
class SpeechDialog final : public QDialog {
    Q_OBJECT
public:
    SpeechDialog(const QStringList& voices, const SpeechChoice& choice, SpeechEngine& engine,
                 QWidget* parent = nullptr);

    SpeechChoice choice() const;
    void listen();

    QComboBox* m_voiceBox = nullptr;
    QSlider* m_rateSlider = nullptr;
    QSlider* m_volumeSlider = nullptr;
    QPushButton* m_listenButton = nullptr;
    QDialogButtonBox* m_buttons = nullptr;

private:
    SpeechEngine& m_engine;
};

} // namespace talvir::gui
