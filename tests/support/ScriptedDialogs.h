#pragma once

#include "qtplatform/DialogPort.h"

#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace talvir::test {

// Answers the colour and font dialogs and the questions from a script (nullopt: the user
// cancels) and records what each dialog was opened with. A dialog opened past its script fails the
// test.
class ScriptedDialogs final : public gui::DialogPort {
public:
    std::optional<QColor> chooseColour(const QColor& initial) override
    {
        colourShown.push_back(initial);
        if (colours.empty()) {
            ADD_FAILURE() << "colour dialog opened without an answer";
            return std::nullopt;
        }
        auto answer = colours.front();
        colours.pop_front();
        return answer;
    }
    std::optional<QFont> chooseFont(const QFont& initial, gui::FontSizes sizes) override
    {
        fontShown.push_back(initial);
        fontSizes.push_back(sizes);
        if (fonts.empty()) {
            ADD_FAILURE() << "font dialog opened without an answer";
            return std::nullopt;
        }
        auto answer = fonts.front();
        fonts.pop_front();
        return answer;
    }

    bool confirm(const QString& title, const QString& text) override
    {
        questions.push_back(title + QStringLiteral(": ") + text);
        if (confirmations.empty()) {
            ADD_FAILURE() << "question asked without an answer: " << text.toStdString();
            return false;
        }
        const bool answer = confirmations.front();
        confirmations.pop_front();
        return answer;
    }
    void inform(const QString& title, const QString& text) override
    {
        messages.push_back(title + QStringLiteral(": ") + text);
    }

    std::deque<bool> confirmations; // the answers to questions, in order
    std::vector<QString> questions; // "title: text" of every question asked
    std::vector<QString> messages;  // "title: text" of every message shown
    std::deque<std::optional<QColor>> colours;
    std::deque<std::optional<QFont>> fonts;
    std::vector<QColor> colourShown;
    std::vector<QFont> fontShown;
    std::vector<gui::FontSizes> fontSizes;
};

} // namespace talvir::test
