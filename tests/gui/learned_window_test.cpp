/*
 * Exercises the window that lists what the program has learned, grouped by dialogue, and the
 * undoing of chosen changes. The fixture copies the shipped Config.ini, writes a learning base and
 * fixes the dialogue id, so the list's heading is predictable. teach runs a scripted dialogue
 * through speak, feeding each turn's random draws and failing if a draw is left over or an error
 * is reported. knowledge snapshots the three base files as raw bytes, so an undo can be checked to
 * restore them exactly. open triggers the main window's menu action and finds the window by its
 * object name.
 */
#include "support/LearnedWorld.h"
#include "support/MainWindowParts.h"
#include "support/WindowWorld.h"
#include "talvir/gui/LearnedWindow.h"
#include "talvir/gui/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace talvir {
namespace {
using test::u;

struct LearnedWindowTest : ::testing::Test, test::WindowWorld {
    std::unique_ptr<MainWindow> form;

    void SetUp() override
    {
        std::filesystem::copy_file(std::filesystem::path(TALVIR_SOURCE_DIR) / "data/Config.ini",
                                   work.path() / "Config.ini");
        test::writeLearningBase(work);
        form = std::make_unique<MainWindow>(services());
        // Set after construction and before any turn, so the changes are recorded under this id,
        // which the dialogue heading shows.
        form->context().state.dialogueId = "20261215-140509-4242-1";
    }
    void say(const char* utf8, const std::vector<int>& draws)
    {
        for (const int d : draws)
            random.push(d);
        test::parts::inputLine(*form)->setText(QString::fromUtf8(utf8));
        form->speak();
        // Every pushed draw must be consumed; a leftover means the turn took another path than the
        // script expects.
        ASSERT_EQ(random.remaining(), 0u) << utf8;
        // front() is streamed only when the assertion fails, so it is never called on an empty
        // list.
        ASSERT_TRUE(errors.messages.empty()) << errors.messages.front();
    }
    void teach()
    {
        for (const auto& t : test::teachingDialogue())
            say(t.phrase, t.draws);
    }
    LearnedWindow& open()
    {
        test::parts::learnedAction(*form)->trigger();
        auto* window = form->findChild<LearnedWindow*>(QStringLiteral("LearnedWindow"));
        // EXPECT is used here because ASSERT can only appear in functions returning void, and open
        // returns a reference.
        EXPECT_NE(window, nullptr);
        return *window;
    }
    std::map<std::string, std::string> knowledge() const
    {
        std::map<std::string, std::string> files;
        // Read as bytes, not lines, so the undo test compares the files exactly, line endings
        // included.
        for (const char* name : {"Base/Words.Dat", "Base/W1.Dat", "Base/W2.Dat"})
            files[name] = work.readBytes(name);
        return files;
    }
};

TEST_F(LearnedWindowTest, IsTheLastItemOfServiceAndListsTheDialogueNewestFirst)
{
    const auto actions = test::parts::serviceMenu(*form)->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.back(), test::parts::learnedAction(*form));
    EXPECT_EQ(test::parts::learnedAction(*form)->text(), QStringLiteral("Выученное..."));

    LearnedWindow& window = open();
    // Before any teaching the list is empty, the nothing-learned message shows, and undo is
    // disabled.
    EXPECT_EQ(window.m_list->topLevelItemCount(), 0);
    EXPECT_EQ(window.m_count->text(), QStringLiteral("Программа пока ничему не научилась."));
    EXPECT_FALSE(window.m_undoButton->isEnabled());

    teach();
    test::parts::learnedAction(*form)->trigger(); // opened again: read again
    ASSERT_EQ(window.m_list->topLevelItemCount(), 1);
    const QTreeWidgetItem* dialogue = window.m_list->topLevelItem(0);
    EXPECT_EQ(dialogue->text(0),
              QStringLiteral("Диалог 2026-12-15 14:05:09, процесс 4242 — изменений: 12"));
    // Twelve changes under the one dialogue, newest first.
    ASSERT_EQ(dialogue->childCount(), 12);
    // The last turn's answer first, the second turn's pool line last.
    EXPECT_EQ(dialogue->child(0)->text(1), QStringLiteral("ответ к ключу"));
    EXPECT_EQ(dialogue->child(0)->text(3), QStringLiteral("Я САША ИЗ МОСКВЫ^И мне тоже приятно."));
    EXPECT_EQ(dialogue->child(11)->text(1), QStringLiteral("фраза в пул"));
    EXPECT_EQ(dialogue->child(11)->text(2), QStringLiteral("Base\\W2.Dat:3"));

    // The filter keeps the dialogue with only its 4 matching changes, and the count reads 4 of 12;
    // a filter that matches nothing removes the dialogue row as well.
    window.m_filter->setText(QStringLiteral("москв"));
    ASSERT_EQ(window.m_list->topLevelItemCount(), 1);
    EXPECT_EQ(window.m_list->topLevelItem(0)->childCount(), 4);
    EXPECT_EQ(window.m_count->text(), QStringLiteral("Изменений: 4 из 12"));
    window.m_filter->setText(QStringLiteral("нет такого"));
    EXPECT_EQ(window.m_list->topLevelItemCount(), 0);
}

TEST_F(LearnedWindowTest, OpensOverTheMiddleOfTheMainWindow)
{
    form->move(40, 60);
    form->show();
    const LearnedWindow& list = open();
    const QPoint off = list.frameGeometry().center() - form->frameGeometry().center();
    // The centres must lie within 4 pixels of each other in Manhattan length.
    EXPECT_LE(off.manhattanLength(), 4) << off.x() << "," << off.y();
}

TEST_F(LearnedWindowTest, ChoosingTheDialogueAndUndoLeavesTheKnowledgeBaseByteForByteAsBefore)
{
    const auto before = knowledge();
    teach();
    LearnedWindow& window = open();
    // Selecting the dialogue row chooses all 12 of its changes.
    window.m_list->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(window.m_undoButton->isEnabled());
    ASSERT_EQ(window.chosen().size(), 12u);

    // The fake dialogs answer the confirmation with No first; that click must leave the files
    // changed.
    dialogs.confirmations = {false};
    window.m_undoButton->click();
    EXPECT_NE(knowledge(), before) << "a \"Нет\" takes nothing back";

    dialogs.confirmations = {true};
    window.m_undoButton->click();
    // After Yes the three files equal the snapshot byte for byte. The question asked lists each
    // deletion with its file, and the list is emptied.
    EXPECT_EQ(knowledge(), before);
    ASSERT_EQ(dialogs.questions.size(), 2u);
    const QString& question = dialogs.questions.back();
    for (const char* named : {"Будет удалено:", "ключ «И МНЕ ТОЖЕ ПРИЯТНО» (Base\\Words.Dat)",
                              "ответ «Я Саша из Москвы.» ключа «ПРИВЕТ» (Base\\Words.Dat)",
                              "фраза «А ты кто такой?» (Base\\W1.Dat)"})
        EXPECT_TRUE(question.contains(QString::fromUtf8(named))) << named;
    EXPECT_EQ(window.m_list->topLevelItemCount(), 0);
    EXPECT_TRUE(errors.messages.empty());

    // The copy of the knowledge base the window keeps sees the undo: the phrase is
    // unknown again and learned again.
    say("я Саша из Москвы", {1, 1, 0});
    // Learned again, the phrase is appended as a key with an empty answer at the end of Words.Dat.
    EXPECT_EQ(work.readUtf8Lines("Base/Words.Dat").back(), "Я САША ИЗ МОСКВЫ^");
}

TEST_F(LearnedWindowTest, SingleChangesAreChosenOneByOne)
{
    teach();
    LearnedWindow& window = open();
    QTreeWidgetItem* dialogue = window.m_list->topLevelItem(0);
    dialogue->child(0)->setSelected(true); // the newest answer
    dialogue->child(3)->setSelected(true);
    // chosen gives the changes in tree order, so chosen[0] is child 0, the newest answer.
    const auto chosen = window.chosen();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(u(chosen[0].text), "Я САША ИЗ МОСКВЫ^И мне тоже приятно.");
    dialogs.confirmations = {true};
    window.m_undoButton->click();
    // 12 changes minus the two undone leaves 10.
    EXPECT_EQ(window.m_list->topLevelItem(0)->childCount(), 10);
}

TEST_F(LearnedWindowTest, WhyThisAnswerNamesTheRuleTheKeyAndItsLine)
{
    // The three draws fix which answer the turn gives; the message must then name its key and the
    // key's line in Words.Dat.
    say("ну привет", {2, 1, 1});
    test::parts::whyAction(*form)->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QString& text = dialogs.messages[0];
    EXPECT_TRUE(text.startsWith(QStringLiteral("Почему такой ответ?: Ключ:")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Base\\Words.Dat, строка 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ключ: ПРИВЕТ"))) << text.toStdString();
}

} // namespace
} // namespace talvir
