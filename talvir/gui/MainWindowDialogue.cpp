#include "talvir/gui/LearnedWindow.h"
#include "talvir/gui/MainWindow.h"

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

void MainWindow::updateControls()
{
    applyControlState(true);
}

void MainWindow::applyControlState(bool armLookup)
{
    const UiState s = computeUiState(!m_inputLine->text().isEmpty(), m_pane.lineCount(),
                                     m_completionAction->isChecked(), completionKeyOffered());
    m_speakButton->setEnabled(s.speakEnabled);
    m_layoutButton->setEnabled(s.speakEnabled);
    m_enterButton->setEnabled(s.speakEnabled);
    m_cancelButton->setEnabled(s.cancelEnabled);
    m_undoAction->setEnabled(s.cancelEnabled);
    // Only the user's events start a lookup: after a tick of the lookup itself that would
    // poll the line for ever.
    if (s.armCompletion && armLookup)
        m_timers.arm(Timer::Completion);
    m_completeAction->setEnabled(s.completionKeyEnabled);
    m_inputLine->setFocus();
}

void MainWindow::showLoadCount()
{
    // The load runs once: a missing knowledge base is reported once and the input line
    // stays read-only until "Новый диалог" loads again.
    m_timers.disarm(Timer::LoadMessage);
    showInPanel0(Panel0::Loading, QStringLiteral("Идёт загрузка подождите..."));
    m_inputLine->setReadOnly(true);
    m_speakButton->setEnabled(false);
    setStatusPanel(1, toQt(knowledgeCountText(m_ctx.dir, m_ctx.knowledgeBase)));
    m_inputLine->setReadOnly(false);
    m_speakButton->setEnabled(true);
    showInPanel0(Panel0::Loaded, QStringLiteral("Загрузка окончена"));
}

void MainWindow::enterPressed()
{
    // In Cpu\Cpu the ENTER key takes the phrase from the external file, whatever Speak
    // shows.
    if (m_ctx.mode == DialogueMode::CpuCpu) {
        m_selfTalk.enterPressed(m_ctx.editorFields.path,
                                [this](const std::string& file) { takeTurn(file); });
        return;
    }
    if (m_speakButton->isEnabled())
        speak();
}

void MainWindow::speak()
{
    // In Cpu\Cpu the reply goes to the external file the editor names.
    takeTurn(m_ctx.mode == DialogueMode::CpuCpu ? m_ctx.editorFields.path : std::string());
}

void MainWindow::takeTurn(const std::string& externalFile)
{
    switch (m_replyEngine.send(gui::fromQtLossy(m_inputLine->text()), externalFile)) {
    case ReplyEngine::Sent::Refused:
        m_dialoguePane->setEnabled(false);
        m_inputLine->clear();
        break;
    case ReplyEngine::Sent::Turn:
        m_inputLine->clear();
        break;
    case ReplyEngine::Sent::NoTurn:
        break;
    }
}

void MainWindow::guardReservedCharacters()
{
    if (m_reservedGuard.tick(gui::fromQtLossy(m_inputLine->text()))) {
        m_dialoguePane->setEnabled(false);
        m_inputLine->clear();
    }
}

// The guard's ticks over the whole line at once: it stops at the first reserved
// character, or after one pass leaves its scan position where it stood.
void MainWindow::guardInput()
{
    if (!m_timers.armed(Timer::ReservedGuard))
        return;
    const std::string text = gui::fromQtLossy(m_inputLine->text());
    for (size_t tick = 0; tick < text.size(); ++tick) {
        if (m_reservedGuard.tick(text)) {
            m_dialoguePane->setEnabled(false);
            m_inputLine->clear();
            return;
        }
    }
}

void MainWindow::removeLastLine()
{
    m_pane.removeLastLine();
    m_ctx.log.removeLast();
    m_timers.arm(Timer::IntroShake);
}

void MainWindow::undoLastLine()
{
    if (m_cancelButton->isEnabled())
        removeLastLine();
}

void MainWindow::inputChanged()
{
    m_output.playCue(Player::MP, "Sound\\KeyBoard.wav");
    m_completion.inputChanged();
}

void MainWindow::explainLastLine()
{
    m_dialogs.inform(QStringLiteral("Почему такой ответ?"), toQt(m_ctx.state.lastReason.explain()));
}

void MainWindow::showLearned()
{
    if (!m_learnedWindow) {
        m_learnedWindow = new LearnedWindow(
            m_ctx.dir, m_ctx.clock, m_dialogs, m_services.errors,
            [this] { return m_ctx.state.dialogueId; }, this);
        connect(m_learnedWindow, &LearnedWindow::undone, this, [this] {
            // Lines may have moved: a branch is looked for below the answered line no more.
            m_ctx.state.branchDepth = 0;
        });
        // First shown over the middle of the main window, as a dialog of it is.
        m_learnedWindow->move(frameGeometry().center() - m_learnedWindow->rect().center());
    }
    m_learnedWindow->refresh();
    m_learnedWindow->show();
    m_learnedWindow->raise();
    m_learnedWindow->activateWindow();
}

} // namespace talvir
