/*
 * Adapts Qt to the ports the rest of the program calls. QtTimers keeps one precise QTimer per
 * Timer value, plus per-timer flags. A timer can instead be "followed": arm and disarm then call
 * callbacks on each change of state and start no QTimer. A parked timer stops ticking but still
 * reads as armed until it is woken or disarmed. QtSound checks for an audio output on first use
 * and creates its CueOutput lazily. QtPane appends centred, coloured lines to a QTextEdit and
 * counts them so the last can be removed. QtCursor shows a wait cursor.
 */
#include "talvir/gui/QtPorts.h"

#include "qtplatform/QtText.h"
#include "talvir/gui/CueOutput.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <cstdio>

namespace talvir::gui {

QtTimers::QtTimers(QObject* owner)
{
    // Precise timers armed one after another fire in the order they were armed.
    for (auto& t : m_timers) {
        t = new QTimer(owner);
        t->setTimerType(Qt::PreciseTimer);
    }
}

// The real QTimer is stopped so that only the callbacks represent this timer from now on.
void QtTimers::followEvents(Timer t, std::function<void()> onArm, std::function<void()> onDisarm)
{
    timer(t).stop();
    m_followed[at(t)] = true;
    m_onArm[at(t)] = std::move(onArm);
    m_onDisarm[at(t)] = std::move(onDisarm);
}

void QtTimers::arm(Timer t)
{
    // A followed timer calls onArm only when going from lowered to raised, so a repeated arm does
    // nothing.
    if (m_followed[at(t)]) {
        if (m_raised[at(t)])
            return;
        m_raised[at(t)] = true;
        if (m_onArm[at(t)])
            m_onArm[at(t)]();
        return;
    }
    // Starting only an inactive timer means re-arming a running one keeps its current countdown.
    m_parked[at(t)] = false;
    if (!timer(t).isActive())
        timer(t).start();
}

// Only a running timer is parked, so parking a disarmed timer leaves it disarmed rather than
// armed.
void QtTimers::park(Timer t)
{
    if (m_followed[at(t)] || !timer(t).isActive())
        return;
    timer(t).stop();
    m_parked[at(t)] = true;
}

void QtTimers::wake(Timer t)
{
    // Only a parked timer restarts, so a disarmed or already running timer is left as it is.
    if (!m_parked[at(t)])
        return;
    m_parked[at(t)] = false;
    timer(t).start();
}

void QtTimers::disarm(Timer t)
{
    if (m_followed[at(t)]) {
        if (!m_raised[at(t)])
            return;
        m_raised[at(t)] = false;
        if (m_onDisarm[at(t)])
            m_onDisarm[at(t)]();
        return;
    }
    m_parked[at(t)] = false;
    timer(t).stop();
}

void QtTimers::setInterval(Timer t, int milliseconds)
{
    // The requested value is kept as given; for example, setInterval(t, 5) makes interval() return
    // 5 while the QTimer ticks every 10 ms.
    m_intervals[at(t)] = milliseconds;
    // Window timers never tick faster than 10 ms; an armed timer restarts its countdown.
    timer(t).setInterval(std::max(10, milliseconds));
    if (timer(t).isActive())
        timer(t).start();
}

bool QtTimers::armed(Timer t) const
{
    // A parked timer counts as armed even though its QTimer is stopped.
    return m_followed[at(t)] ? m_raised[at(t)] : m_timers[at(t)]->isActive() || m_parked[at(t)];
}

int QtTimers::interval(Timer t) const
{
    return m_intervals[at(t)];
}

QtSound::QtSound(QObject* owner, std::function<void()> noOutput,
                 std::function<bool()> outputPresent)
    : m_owner(owner), m_noOutput(std::move(noOutput)), m_outputPresent(std::move(outputPresent))
{
}

bool QtSound::audible()
{
    // The device check runs once, so m_noOutput fires at most once and an output added later is
    // not noticed.
    if (!m_checked) {
        m_checked = true;
        m_noDevice = m_outputPresent ? !m_outputPresent() : QMediaDevices::audioOutputs().isEmpty();
        if (m_noDevice) {
            std::fputs("talvir: no audio output found; sound cues are silent\n", stderr);
            if (m_noOutput)
                m_noOutput();
        }
    }
    return !m_noDevice;
}

void QtSound::play(Player player, const std::filesystem::path& file)
{
    if (!audible())
        return;
    if (!m_output)
        m_output = new CueOutput(m_owner);
    m_output->play(player, file);
}

void QtSound::stop(Player player)
{
    if (m_output)
        m_output->stop(player);
}

void QtPane::attach(QTextEdit* edit)
{
    m_edit = edit;
    m_lastFont = edit->font();
}

void QtPane::append(const std::string& text, const QColor& colour, const QFont* font)
{
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    QTextCharFormat format;
    format.setForeground(colour);
    if (font) {
        format.setFont(*font);
        m_lastFont = *font;
    } else {
        format.setFont(m_lastFont);
    }
    m_lastColour = colour;
    // The first line reuses the document's existing empty block, so no blank line is left above
    // it.
    if (m_lines == 0) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(format);
    } else {
        cursor.insertBlock(block, format);
    }
    // The text edit itself tells the accessibility bus what was inserted, so a screen reader
    // hears the new line while the focus stays in the input line (tools/a11y-check.py).
    cursor.insertText(toQt(text), format);
    ++m_lines;
    // Scrolls to the bottom so the newest line stays in view.
    m_edit->verticalScrollBar()->setValue(m_edit->verticalScrollBar()->maximum());
}

void QtPane::appendLine(const std::string& text, Speaker speaker)
{
    const Style style = m_styles(speaker);
    append(text, style.colour, &style.font);
}

void QtPane::appendMessage(const std::string& text, std::int32_t colour)
{
    // The colour is packed with red in the low byte; for example, 0x0000FF gives pure red.
    append(text, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF), nullptr);
}

void QtPane::removeLastLine()
{
    if (m_lines == 0)
        return;
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    // With a single line there is no block separator before it to remove, so the whole edit is
    // cleared.
    if (m_lines == 1) {
        m_edit->clear();
    } else {
        // Selects back to the block start and then over the separator before it, so the last block
        // disappears entirely.
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    --m_lines;
}

void QtPane::clear()
{
    m_edit->clear();
    m_lines = 0;
}

void QtCursor::setBusy(bool busy)
{
    // The guard keeps override cursors balanced: each set is matched by exactly one restore.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace talvir::gui

namespace talvir::gui {

void QtCursor::longWorkAhead()
{
    setBusy(true);
    // Visible top-level windows repaint at once, so they show the busy state before the caller's
    // work holds up the event loop.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->repaint();
    }
}

} // namespace talvir::gui
