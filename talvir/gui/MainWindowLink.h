#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <string>

class QObject;

namespace talvir {

struct Context;

// What the auxiliary windows (the editor, the about window, the keyboard) ask of the main
// window, one call per job. They hold this and never the main window's widgets, so the
// main window may arrange its controls as it likes.
class MainWindowLink {
public:
    // The input line's text, and writing it as typing would (the line's change handling
    // runs as for any change).
    virtual QString inputText() const = 0;
    virtual void setInputText(const QString& text) = 0;
    // Whether F5 appends a completion now, and switching the main window's F5 on or off.
    virtual bool completionKeyOffered() const = 0;
    virtual void enableCompletionKey(bool on) = 0;
    // The line after accepting the completion tail as F5 does.
    virtual std::string acceptCompletionTail(const std::string& line, const std::string& tail) = 0;
    // A turn with the input line, exactly as "Сказать" takes it.
    virtual void speak() = 0;
    // Back from a window that stopped the controls' state polling: polling armed again and
    // the main window enabled.
    virtual void giveBackControl() = 0;
    // Back from a window that left the polling running: the main window enabled.
    virtual void enableMainWindow() = 0;
    // The fields of the editor were changed by hand: the restore mark goes off.
    virtual void clearRestoreMark() = 0;
    // The font the main window was built with.
    virtual QFont mainFont() const = 0;
    virtual Context& context() = 0;
    // Calls changed, for as long as receiver lives, whenever the input line's text changes or
    // a status panel is given new text.
    virtual void onInputChanged(QObject* receiver, std::function<void()> changed) = 0;
    virtual void onStatusPanelChanged(QObject* receiver, std::function<void()> changed) = 0;

protected:
    ~MainWindowLink() = default;
};

} // namespace talvir
