#pragma once

#include <string>

namespace talvir {

// The rules of the on-screen keyboard: every key edits the end of the input line, never
// the caret; the letter keys follow the keyboard's own Caps Lock, which outlives hiding
// and showing the window.
class VirtualKeyboard {
public:
    // The letter keys' lower-case letters in the order of their keys: а … п on the first
    // row, р … я on the second.
    static const std::string& letters();
    static constexpr int kFirstRowLetters = 17;

    // A letter key: the lower-case letter while Caps Lock is off, its capital while it is on.
    std::string typeLetter(const std::string& input, char lowerCaseLetter) const;
    // A sign key or the space bar: its character, whatever Caps Lock says.
    static std::string typeSign(const std::string& input, char sign);
    // "Bcksp": the line without its last character.
    static std::string backspace(const std::string& input);

    // The Caps Lock key: flips the state; returns the key's new caption.
    std::string toggleCapsLock();
    bool capsLock() const { return m_capsLock; }
    std::string capsLockCaption() const;

    // What the keyboard's timer keeps in step: "Bcksp" and "[Enter]" act only on a line
    // with text; the main window's F5 only while the main window offers it
    // (offersCompletionKey).
    struct Keys {
        bool editKeysEnabled = false;
        bool completionKeyEnabled = false;
    };
    static Keys keys(const std::string& input, bool completionKeyOffered);

private:
    bool m_capsLock = false;
};

} // namespace talvir
