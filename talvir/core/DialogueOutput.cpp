/*
 * Puts each dialogue line on the pane, into the log and through speech, with sound cues governed
 * by the sound-effect setting, and appends a suffix to repeated answers. Cue lookups are cached by
 * file name together with the file's identity, so a cue is resolved and read again only when its
 * file changes; a failure found on reading is cached too and thrown again at each play.
 */
#include "talvir/core/DialogueOutput.h"

#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/TextFiles.h"
#include "settings/Values.h"
#include "talvir/core/Draw.h"
#include "talvir/core/WavFile.h"

#include <sys/stat.h>
#include <system_error>

namespace talvir {

void DialogueOutput::playCue(Player player, std::string_view file)
{
    // No stops whatever the player is sounding, any other value leaves it alone, and only Yes goes
    // on to play.
    switch (settings::readSwitch(m_ctx.configFile.readRowOrEmpty(settings::row::SoundEffect))) {
    case settings::Switch::No:
        m_ctx.sound.stop(player);
        return;
    case settings::Switch::Other:
        return;
    case settings::Switch::Yes:
        break;
    }
    // With the sound not audible the cue file is not looked up or read at all.
    if (!m_ctx.sound.audible())
        return;
    std::filesystem::path path;
    if (cueExists(file, path))
        m_ctx.sound.play(player, path);
}

bool DialogueOutput::cueExists(std::string_view file, std::filesystem::path& path)
{
    // The name is resolved again only when the file it led to is gone or changed.
    auto known = m_cues.find(file);
    StorageCalls& calls = m_ctx.dir.calls();
    const auto identityOf = [&calls](const std::filesystem::path& at) {
        struct stat st {};
        return calls.statusOf(at, st) ? LineCache::identityOf(st) : LineCache::Identity{};
    };
    // A cached entry is used only when the file still has the stored identity and that identity is
    // not the empty one of a missing file.
    if (known != m_cues.end() && identityOf(known->second.path) == known->second.identity &&
        known->second.identity != LineCache::Identity{}) {
        // A cached failure is thrown again without rereading the file.
        if (!known->second.failure.empty())
            throw TalvirError("Cannot play file " + std::string(file), known->second.failure);
        path = known->second.path;
        return true;
    }
    path = m_ctx.dir.resolve(file);
    // The time is taken before the file is looked at, so unsure() can tell whether a change could
    // have fallen within the same clock tick.
    const std::int64_t lookedAtNs = LineCache::nowNs();
    const LineCache::Identity identity = identityOf(path);
    // A missing file is not cached, so the name is resolved again at the next play.
    if (identity == LineCache::Identity{})
        return false; // a missing cue is silent
    int error = 0;
    const auto bytes = readWholeFile(calls, path, error);
    std::string failure;
    if (!bytes)
        failure = readFailure(error);
    else if (!isPlayableWav(*bytes))
        failure = "It is not a WAV file of PCM sound.";
    // A file changed within the clock tick of this look could keep its identity: such a
    // check is not kept.
    if (LineCache::unsure(identity, lookedAtNs))
        m_cues.erase(std::string(file));
    else
        m_cues[std::string(file)] = {path, identity, failure};
    // The failure is thrown only after the cache is updated, so a cached bad file keeps failing
    // without a reread.
    if (!failure.empty())
        throw TalvirError("Cannot play file " + std::string(file), failure);
    return true;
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
    // The click plays before the line appears, and any line still being said is stopped first.
    playCue(Player::MP, "Sound\\Button3.wav");
    // The user has moved on: the program's previous line is not finished over them.
    if (m_ctx.speech)
        m_ctx.speech->stop();
    m_ctx.pane.appendLine(text, Speaker::User);
    m_ctx.log.add(userLogLine(text));
}

void DialogueOutput::showProgramLine(const std::string& text, Player player, CueOrder order)
{
    // The cue order chooses whether the cue sounds before the line is shown or after it is shown,
    // spoken and logged.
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
    // Only an answer equal to the previous one, ignoring case in CP1251, gets five spaces and a
    // line drawn from the suffix file.
    if (cp1251::upper(candidate) != cp1251::upper(m_ctx.state.previousAnswer))
        return candidate;
    const Lines suffixes = readLines(m_ctx.dir, "Base\\CPUpvt.dat");
    return candidate + "     " + drawLine(m_ctx.random, suffixes);
}

} // namespace talvir
