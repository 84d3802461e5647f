#include "talvir/gui/LearnedWindow.h"
#include "talvir/gui/TForm1.h"

#include "qtplatform/QtText.h"
#include "talvir/shell/MainWindowRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

// The main window's turn: the controls' state, the load, sending a phrase, the guard and undo.
namespace talvir {
using gui::toQt;

void TForm1::T1Timer()
{
    const UiState s = computeUiState(!Input->text().isEmpty(), m_pane.lineCount(), N24->isChecked(),
                                     gui::fromQtLossy(statusPanel(0)));
    Speak->setEnabled(s.speakEnabled);
    EnRus->setEnabled(s.speakEnabled);
    Talk->setEnabled(s.speakEnabled);
    Cancel->setEnabled(s.cancelEnabled);
    N3->setEnabled(s.cancelEnabled);
    if (s.armCompletion)
        m_timers.arm(Timer::Completion);
    N23->setEnabled(s.completionKeyEnabled);
    Input->setFocus();
}

void TForm1::T3Timer()
{
    // The load runs once: a missing knowledge base is reported once and the input line
    // stays read-only until "Новый диалог" loads again.
    m_timers.disarm(Timer::LoadMessage);
    setStatusPanel(0, QStringLiteral("Идёт загрузка подождите..."));
    Input->setReadOnly(true);
    Speak->setEnabled(false);
    setStatusPanel(1, toQt(knowledgeCountText(m_ctx.dir, m_ctx.knowledgeBase)));
    Input->setReadOnly(false);
    Speak->setEnabled(true);
    setStatusPanel(0, QStringLiteral("Загрузка окончена"));
}

void TForm1::TalkClick()
{
    // In Cpu\Cpu the ENTER key takes the phrase from the external file, whatever Speak
    // shows.
    if (m_ctx.mode == DialogueMode::CpuCpu) {
        m_selfTalk.enterPressed(editorFields().path, [this] { SpeakClick(); });
        return;
    }
    if (Speak->isEnabled())
        SpeakClick();
}

void TForm1::SpeakClick()
{
    switch (m_replyEngine.send(gui::fromQtLossy(Input->text()))) {
    case ReplyEngine::Sent::Refused:
        RE1->setEnabled(false);
        Input->clear();
        break;
    case ReplyEngine::Sent::Turn:
        Input->clear();
        break;
    case ReplyEngine::Sent::NoTurn:
        break;
    }
}

void TForm1::T5Timer()
{
    if (m_reservedGuard.tick(gui::fromQtLossy(Input->text()))) {
        RE1->setEnabled(false);
        Input->clear();
    }
}

// The guard's ticks over the whole line at once: it stops at the first reserved
// character, or after one pass leaves its scan position where it stood.
void TForm1::guardInput()
{
    if (!m_timers.armed(Timer::ReservedGuard))
        return;
    const std::string text = gui::fromQtLossy(Input->text());
    for (size_t tick = 0; tick < text.size(); ++tick) {
        if (m_reservedGuard.tick(text)) {
            RE1->setEnabled(false);
            Input->clear();
            return;
        }
    }
}

void TForm1::CancelClick()
{
    m_pane.removeLastLine();
    m_ctx.log.removeLast();
    m_timers.arm(Timer::IntroShake);
}

void TForm1::N3Click()
{
    if (Cancel->isEnabled())
        CancelClick();
}

void TForm1::InputChange()
{
    m_output.playCue(Player::MP, "Sound\\KeyBoard.wav");
    m_completion.inputChanged();
}

void TForm1::Why1Click()
{
    m_dialogs.inform(QStringLiteral("Почему такой ответ?"), toQt(m_ctx.state.lastReason.explain()));
}

void TForm1::Learned1Click()
{
    if (!Learned) {
        Learned = new LearnedWindow(
            m_ctx.dir, m_ctx.clock, m_dialogs, m_services.errors,
            [this] { return m_ctx.state.dialogueId; }, this);
        connect(Learned, &LearnedWindow::undone, this, [this] {
            // Lines may have moved: a branch is looked for below the answered line no more.
            m_ctx.state.branchDepth = 0;
        });
        // First shown over the middle of the main window, as a dialog of it is.
        Learned->move(frameGeometry().center() - Learned->rect().center());
    }
    Learned->refresh();
    Learned->show();
    Learned->raise();
    Learned->activateWindow();
}

} // namespace talvir
