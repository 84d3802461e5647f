#include "qtplatform/DialogPort.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace talvir::gui {
namespace {

// Runs once the modal dialog is up, then closes it with the given result.
void whenDialogOpens(std::function<void(QDialog&)> look, bool accept)
{
    QTimer::singleShot(0, [look = std::move(look), accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        look(*dialog);
        accept ? dialog->accept() : dialog->reject();
    });
}

TEST(DialogPortRealFont, OffersNoUnderlineOrStrikeOutAndKeepsTheStyleItWasGiven)
{
    QtDialogs dialogs;
    QFont initial(QStringLiteral("MS Sans Serif"));
    initial.setPointSize(8);
    initial.setBold(true);
    whenDialogOpens(
        [](QDialog& d) {
            // The dialog has its underline and strike-out boxes; both must be out of sight.
            const auto boxes = d.findChildren<QCheckBox*>();
            ASSERT_GE(boxes.size(), 2) << "the font dialog has no effect boxes to hide";
            for (auto* box : boxes)
                EXPECT_FALSE(box->isVisibleTo(&d)) << box->text().toStdString();
        },
        true);
    const auto chosen = dialogs.chooseFont(initial, {});
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->bold());
    EXPECT_FALSE(chosen->underline());
    EXPECT_FALSE(chosen->strikeOut());
    EXPECT_EQ(chosen->pointSize(), 8);
    EXPECT_FALSE(chosen->family().isEmpty());
}

TEST(DialogPortRealFont, LimitedToOneSizeOffersNoOtherAndGivesThatSize)
{
    QtDialogs dialogs;
    QFont initial(QStringLiteral("MS Sans Serif"));
    initial.setPointSize(12);
    initial.setItalic(true);
    whenDialogOpens(
        [](QDialog& d) {
            // The only size the user can reach is the one shown; face and style stay open.
            int openLists = 0;
            for (auto* list : d.findChildren<QListView*>()) {
                if (!list->isEnabled())
                    continue;
                ++openLists;
                const auto* model = list->model();
                bool allNumbers = model->rowCount() > 0;
                for (int r = 0; r < model->rowCount(); ++r) {
                    bool number = false;
                    model->index(r, 0).data().toString().toInt(&number);
                    allNumbers = allNumbers && number;
                }
                EXPECT_FALSE(allNumbers) << "a list of sizes is open";
            }
            EXPECT_EQ(openLists, 2); // faces and styles
            for (auto* edit : d.findChildren<QLineEdit*>())
                EXPECT_TRUE(!edit->isEnabled() || edit->isReadOnly());
        },
        true);
    const auto chosen = dialogs.chooseFont(initial, {.only = 8});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->pointSize(), 8);
    EXPECT_TRUE(chosen->italic());
}

TEST(DialogPortReal, CancelGivesNothing)
{
    QtDialogs dialogs;
    whenDialogOpens([](QDialog&) {}, false);
    EXPECT_FALSE(dialogs.chooseFont(QFont(), {}));
    whenDialogOpens([](QDialog&) {}, false);
    EXPECT_FALSE(dialogs.chooseColour(Qt::black));
}

// A question asked from a window other than the main one (the list of what was learned)
// stands over that window, so it stays in front and gets the focus back.
TEST(DialogPortReal, AQuestionStandsOverTheWindowTheUserWorksIn)
{
    QWidget main;
    QWidget list;
    QtDialogs dialogs(&main);
    main.show();
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QWidget* owner = nullptr;
    whenDialogOpens([&](QDialog& d) { owner = d.parentWidget(); }, true);
    dialogs.confirm(QStringLiteral("Выученное"), QStringLiteral("?"));
    EXPECT_EQ(owner, &list);
}

} // namespace
} // namespace talvir::gui
