/*
 * Builds the transcript's records and runs the three steps of a dialogue's transcript.
 * writeLogHeader fills the log buffer with the separator, the start record and the knowledge
 * count. newDialogue resets the state and arms the start-up timers. appendToFile writes the buffer
 * to Base\Log.dat as a closed block.
 */
#include "talvir/pacing/DialogueLog.h"

#include "common/Cp1251.h"
#include "common/TextFiles.h"
#include "talvir/dialogue/KnowledgeBase.h"

namespace talvir {
using namespace talvir::literals;

const std::string& DialogueLog::separator()
{
    // Built once, on first use.
    static const std::string line(53, '=');
    return line;
}

std::string DialogueLog::stamp()
{
    return m_ctx.clock.shortDate() + "   |   " + "Время - "_cp + m_ctx.clock.longTime();
}

std::string DialogueLog::startRecord()
{
    return "Начало диалога: Дата - "_cp + stamp();
}

std::string DialogueLog::endRecord()
{
    return "Конец диалога: Дата - "_cp + stamp();
}

std::string DialogueLog::knowledgeCountLine(std::size_t lines)
{
    return "//Загружено фраз и выражений выученных программой: "_cp + std::to_string(lines);
}

void DialogueLog::writeLogHeader()
{
    m_ctx.timers.disarm(Timer::LogHeader);
    m_ctx.pane.clear();
    m_ctx.log.add(separator());
    m_ctx.log.add(startRecord());
    KnowledgeBase words(m_ctx.knowledgeBase);
    // The count comes from the file as it is read at this moment.
    words.refresh(m_ctx.dir, "Base\\Words.dat");
    m_ctx.log.add(knowledgeCountLine(words.size()));
    m_ctx.log.add("");
}

void DialogueLog::newDialogue()
{
    m_ctx.configFile.load(m_ctx.dir);
    m_ctx.state.previousUserPhrase.clear();
    m_ctx.state.previousAnswer.clear();
    m_ctx.dialogueLock.release();
    m_ctx.state.dialogueId = newDialogueId(m_ctx.clock);
    m_ctx.pane.clear();
    m_ctx.log.clear();
    m_ctx.timers.arm(Timer::LoadMessage);
    m_ctx.timers.arm(Timer::IntroShake);
    m_ctx.timers.arm(Timer::Greeting);
}

void DialogueLog::appendToFile()
{
    // The end stamp is taken once, before the file update begins.
    const std::string end = endRecord();
    // The block is an empty line, the buffer (which already starts with the separator and the
    // start record), an empty line, the end record and the separator.
    updateLinesCreating(m_ctx.dir, kFileName, [&](Lines& file) {
        file.push_back("");
        file.insert(file.end(), m_ctx.log.lines.begin(), m_ctx.log.lines.end());
        file.push_back("");
        file.push_back(end);
        file.push_back(separator());
        return true;
    });
}

} // namespace talvir
