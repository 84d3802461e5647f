/*
 * Looks up the main window's widgets, menus and actions by their object names through findChild,
 * with each accessor giving a readable name for a fixed object name. A missing object records a
 * non-fatal test failure naming it and returns null, so callers must check the pointer, for
 * example with ASSERT_TRUE, before using it. The search is recursive, so an object is found
 * wherever it sits among the window's descendants.
 */
#pragma once

// The main window's controls, found by the object names they keep, as a test reaches them.
#include "talvir/gui/MainWindow.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace talvir::test::parts {

// The template argument also filters by type: an object with the right name but a different class
// counts as missing, so find<QMenu> on "N2" fails wherever N2 is a QAction.
template <class T> T* find(const MainWindow& window, const QString& name)
{
    // If several descendants share the name, Qt returns the one nearest the window, so each name
    // must be unique for an accessor to reach the intended object.
    T* found = window.findChild<T*>(name);
    if (!found)
        ADD_FAILURE() << "the main window has no " << name.toStdString();
    return found;
}

inline QFrame* panePanel(const MainWindow& w)
{
    // Panels are found as QFrame, and since findChild casts to T, any QFrame subclass with this
    // name matches.
    return find<QFrame>(w, QStringLiteral("TabControl1"));
}
inline QTextEdit* dialoguePane(const MainWindow& w)
{
    return find<QTextEdit>(w, QStringLiteral("RE1"));
}
inline QFrame* inputPanel(const MainWindow& w)
{
    return find<QFrame>(w, QStringLiteral("TabControl2"));
}
inline QLineEdit* inputLine(const MainWindow& w)
{
    return find<QLineEdit>(w, QStringLiteral("Input"));
}
inline QToolButton* cancelButton(const MainWindow& w)
{
    // Cancel is looked up as a QToolButton while enterButton expects a QPushButton; asking for the
    // wrong class reports the control as missing.
    return find<QToolButton>(w, QStringLiteral("Cancel"));
}
inline QToolButton* layoutButton(const MainWindow& w)
{
    return find<QToolButton>(w, QStringLiteral("EnRus"));
}
inline QToolButton* speakButton(const MainWindow& w)
{
    return find<QToolButton>(w, QStringLiteral("Speak"));
}
inline QPushButton* enterButton(const MainWindow& w)
{
    return find<QPushButton>(w, QStringLiteral("Talk"));
}
inline QAction* layoutShortcut(const MainWindow& w)
{
    // The layout shortcut is a QAction of its own, separate from the tool button that layoutButton
    // returns.
    return find<QAction>(w, QStringLiteral("EnRusKey"));
}
inline QMenu* systemMenu(const MainWindow& w)
{
    // Menus come back as QMenu and their items as QAction; a menu's own menuAction is a different
    // object and is not what these accessors return.
    return find<QMenu>(w, QStringLiteral("N1"));
}
inline QAction* newDialogueAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N2"));
}
inline QAction* completeAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N23"));
}
inline QMenu* statisticsMenu(const MainWindow& w)
{
    return find<QMenu>(w, QStringLiteral("N17"));
}
inline QAction* incomingAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N18"));
}
inline QAction* outgoingAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N19"));
}
inline QAction* totalAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N20"));
}
// Lookup goes by name only and does not check which menu holds an action, so an item moved to
// another menu is still found.
inline QAction* undoAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N3"));
}
inline QAction* exitAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N4"));
}
inline QMenu* settingsMenu(const MainWindow& w)
{
    return find<QMenu>(w, QStringLiteral("N5"));
}
inline QAction* windowColourAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N6"));
}
inline QAction* paneColourAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N21"));
}
inline QAction* inputColourAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N16"));
}
inline QAction* captionColourAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N9"));
}
inline QMenu* lineColourMenu(const MainWindow& w)
{
    return find<QMenu>(w, QStringLiteral("N7"));
}
// Colour and font actions for the same line kind use different suffixes: User1 and Cpu1 are
// colours while User2 and Cpu2 are fonts, but the input line reverses this, with Mystring2 as its
// colour and Mystring1 as its font.
inline QAction* userColourAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("User1"));
}
inline QAction* programColourAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("Cpu1"));
}
inline QAction* inputTextColourAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("Mystring2"));
}
inline QMenu* fontMenu(const MainWindow& w)
{
    return find<QMenu>(w, QStringLiteral("N10"));
}
inline QAction* userFontAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("User2"));
}
inline QAction* programFontAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("Cpu2"));
}
inline QAction* inputFontAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("Mystring1"));
}
inline QAction* restoreAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N13"));
}
inline QMenu* serviceMenu(const MainWindow& w)
{
    return find<QMenu>(w, QStringLiteral("N25"));
}
inline QAction* keyboardAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N22"));
}
inline QAction* completionAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N24"));
}
inline QAction* fullScreenAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N40"));
}
inline QMenu* modeMenu(const MainWindow& w)
{
    return find<QMenu>(w, QStringLiteral("N37"));
}
inline QAction* cpuUserAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("CpuUser1"));
}
inline QAction* cpuCpuAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("Cpu31"));
}
inline QAction* editorAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N38"));
}
inline QAction* whyAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("Why1"));
}
inline QAction* learnedAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("Learned1"));
}
inline QAction* speechAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("Speech1"));
}
inline QAction* voiceAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("Voice1"));
}
inline QMenu* helpMenu(const MainWindow& w)
{
    return find<QMenu>(w, QStringLiteral("N11"));
}
inline QAction* aboutAction(const MainWindow& w)
{
    return find<QAction>(w, QStringLiteral("N12"));
}
// Panel 0, 1 or 2 of the status bar.
inline QLabel* statusPanel(const MainWindow& w, int index)
{
    // arg fills %1, so index 2 looks up "SB1Panel2"; the index is not range-checked, and an index
    // with no panel records a failure and returns null.
    return find<QLabel>(w, QStringLiteral("SB1Panel%1").arg(index));
}

} // namespace talvir::test::parts
