#include "talvir/gui/QtPorts.h"

#include "talvir/gui/CueOutput.h"
#include <QObject>

#include <gtest/gtest.h>

namespace talvir {
namespace {

// Without an audio output every cue is silent; the machine is asked once and the user is
// told once, however many cues of either player follow.
TEST(QtPorts, WithoutAnAudioOutputTheCuesAreSilentAndSaidOnce)
{
    QObject owner;
    int asked = 0;
    int notices = 0;
    gui::QtSound sound(
        &owner, [&] { ++notices; },
        [&] {
            ++asked;
            return false;
        });
    for (int cue = 0; cue < 5; ++cue) {
        sound.play(Player::MP, "Sound/KeyBoard.wav");
        sound.play(Player::MP2, "Sound/CpuSound.wav");
    }
    sound.stop(Player::MP);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(owner.findChildren<gui::CueOutput*>().isEmpty()) << "a player was made for nothing";
}

} // namespace
} // namespace talvir
