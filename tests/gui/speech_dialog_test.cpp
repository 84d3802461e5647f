/*
 * Checks the speech settings dialog against a fake engine: the dialog shows a kept choice of
 * voice, rate and volume, choice() reads its controls back, and the listen button hands what the
 * controls hold to the engine.
 */
#include "support/FakeSpeechEngine.h"
#include "talvir/gui/SpeechDialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

namespace talvir {
namespace {
using Calls = std::vector<std::string>;

TEST(SpeechDialog, ShowsTheKeptChoiceAndTriesWhatItHolds)
{
    test::FakeSpeechEngine engine;
    // The braced choice holds voice, rate and volume in that order, as the three checks below read
    // them back.
    gui::SpeechDialog dialog(engine.offer.voices, {QStringLiteral("Russian+female2"), 4, 60},
                             engine);
    // The engine's own voice first, then the Russian voices it offers.
    ASSERT_EQ(dialog.m_voiceBox->count(), 3);
    EXPECT_EQ(dialog.m_voiceBox->currentText(), QStringLiteral("Russian+female2"));
    EXPECT_EQ(dialog.m_rateSlider->value(), 4);
    EXPECT_EQ(dialog.m_volumeSlider->value(), 60);

    dialog.m_voiceBox->setCurrentIndex(0);
    dialog.m_rateSlider->setValue(-10);
    dialog.m_volumeSlider->setValue(100);
    // Index 0 is the engine's own voice, which the choice holds as an empty QString.
    EXPECT_EQ(dialog.choice(), (gui::SpeechChoice{QString(), -10, 100}));
    dialog.m_listenButton->click();
    // Listening records apply, then stop, then the fixed sample line; the empty voice leaves
    // nothing between "apply:" and the first slash.
    EXPECT_EQ(engine.calls,
              (Calls{"apply:/-10/100", "stop", "say:Так будут звучать мои реплики."}));
}

TEST(SpeechDialog, AVoiceNoLongerOfferedFallsBackToTheEnginesOwn)
{
    test::FakeSpeechEngine engine;
    gui::SpeechDialog dialog(engine.offer.voices, {QStringLiteral("Gone+voice"), 0, 100}, engine);
    EXPECT_EQ(dialog.choice().voice, QString());
}

TEST(SpeechDialog, EveryControlHasAName)
{
    test::FakeSpeechEngine engine;
    gui::SpeechDialog dialog(engine.offer.voices, {}, engine);
    EXPECT_EQ(dialog.m_voiceBox->accessibleName(), QStringLiteral("Голос"));
    EXPECT_EQ(dialog.m_rateSlider->accessibleName(), QStringLiteral("Скорость"));
    EXPECT_EQ(dialog.m_volumeSlider->accessibleName(), QStringLiteral("Громкость"));
}

} // namespace
} // namespace talvir
