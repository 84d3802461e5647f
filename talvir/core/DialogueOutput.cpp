#include "talvir/core/DialogueOutput.h"

#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/TextFiles.h"
#include "settings/Values.h"
#include "talvir/core/Draw.h"
#include "talvir/core/WavFile.h"

#include <system_error>

namespace talvir {

void DialogueOutput::playCue(Player player, std::string_view file)
{
    switch (settings::readSwitch(m_ctx.configFile.readRowOrEmpty(settings::row::SoundEffect))) {
    case settings::Switch::No:
        m_ctx.sound.stop(player);
        return;
    case settings::Switch::Other:
        return;
    case settings::Switch::Yes:
        break;
    }
    const auto path = m_ctx.dir.resolve(file);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return; // a missing cue is silent
    int error = 0;
    const auto bytes = readWholeFile(m_ctx.dir.calls(), path, error);
    if (!bytes)
        throw TalvirError("Cannot play file " + std::string(file), readFailure(error));
    if (!isPlayableWav(*bytes))
        throw TalvirError("Cannot play file " + std::string(file),
                          "It is not a WAV file of PCM sound.");
    m_ctx.sound.play(player, path);
}

std::string DialogueOutput::userLogLine(const std::string& text)
{
    return "[" + m_ctx.clock.longTime() + "] USER:     " + text;
}

std::string DialogueOutput::programLogLine(const std::string& text)
{
    return "[" + m_ctx.clock.longTime() + "] CPU:     " + text;
}

void DialogueOutput::showUserLine(const std::string& text)
{
    playCue(Player::MP, "Sound\\Button3.wav");
    // The user has moved on: the program's previous line is not finished over them.
    if (m_ctx.speech)
        m_ctx.speech->stop();
    m_ctx.pane.appendLine(text, Speaker::User);
    m_ctx.log.add(userLogLine(text));
}

void DialogueOutput::showProgramLine(const std::string& text, Player player, CueOrder order)
{
    if (order == CueOrder::Before)
        playCue(player, "Sound\\CpuSound.wav");
    m_ctx.pane.appendLine(text, Speaker::Program);
    if (m_ctx.speech) {
        m_ctx.speech->stop(); // a new line cuts off the one still being said
        m_ctx.speech->say(text);
    }
    m_ctx.log.add(programLogLine(text));
    if (order == CueOrder::After)
        playCue(player, "Sound\\CpuSound.wav");
}

std::string DialogueOutput::applyRepeatSuffix(const std::string& candidate)
{
    if (cp1251::upper(candidate) != cp1251::upper(m_ctx.state.previousAnswer))
        return candidate;
    const Lines suffixes = readLines(m_ctx.dir, "Base\\CPUpvt.dat");
    return candidate + "     " + drawLine(m_ctx.random, suffixes);
}

} // namespace talvir
