#include "qtplatform/DialogPort.h"
#include "qtplatform/Platform.h"
#include "support/CaseNames.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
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

struct UntouchedFontCase {
    const char* name;
    const char* family;
    int pointSize;
    bool bold;
    bool italic;
    int onlySize; // 0: any size
};

void PrintTo(const UntouchedFontCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialogPortUntouchedFont : public ::testing::TestWithParam<UntouchedFontCase> {};

// With Qt's texts in Russian, the dialog opens on the style of the font it was given, and
// OK without touching anything gives that font back: nothing turns bold or italic, a
// classic face keeps its name.
TEST_P(DialogPortUntouchedFont, OpensOnTheFontsStyleAndOkGivesTheSameFont)
{
    ASSERT_TRUE(loadRussianTranslations())
        << "Qt's Russian translations (qt6-translations-l10n) are not installed";
    const auto& c = GetParam();
    QFont initial(QString::fromUtf8(c.family));
    initial.setPointSize(c.pointSize);
    initial.setBold(c.bold);
    initial.setItalic(c.italic);
    whenDialogOpens(
        [&](QDialog& d) {
            auto* dialog = qobject_cast<QFontDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            const QFont opened = dialog->currentFont();
            EXPECT_EQ(opened.weight(), initial.weight())
                << "opened on " << opened.styleName().toStdString();
            EXPECT_EQ(opened.italic(), c.italic)
                << "opened on " << opened.styleName().toStdString();
        },
        true);
    const auto chosen = QtDialogs().chooseFont(initial, {.only = c.onlySize});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->family().toStdString(), c.family);
    EXPECT_EQ(chosen->weight(), initial.weight());
    EXPECT_EQ(chosen->bold(), c.bold);
    EXPECT_EQ(chosen->italic(), c.italic);
    EXPECT_EQ(chosen->pointSize(), c.onlySize > 0 ? c.onlySize : c.pointSize);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, DialogPortUntouchedFont,
    ::testing::Values(
        UntouchedFontCase{"regular", "Liberation Sans", 8, false, false, 0},
        UntouchedFontCase{"bold", "Liberation Sans", 10, true, false, 0},
        UntouchedFontCase{"italic", "Liberation Serif", 12, false, true, 0},
        UntouchedFontCase{"bold italic", "Liberation Sans", 8, true, true, 0},
        // Its styles are "Book" and "Oblique", not "Regular" and "Italic".
        UntouchedFontCase{"regular face named Book", "DejaVu Sans", 9, false, false, 0},
        UntouchedFontCase{"oblique face", "DejaVu Sans", 9, false, true, 0},
        // The classic faces of the settings, shown as the faces that stand in for them.
        UntouchedFontCase{"classic face regular", "MS Sans Serif", 8, false, false, 0},
        UntouchedFontCase{"classic face bold, one size", "Courier New", 12, true, false, 8}),
    test::CaseName());

// A style picked in the dialog comes back as weight and slant of the face the font had:
// the classic name stays, and no style name is left to outlive a later change of weight.
TEST(DialogPortRealFont, AStylePickedComesBackAsWeightAndSlantOfTheSameFace)
{
    ASSERT_TRUE(loadRussianTranslations());
    QFont initial(QStringLiteral("MS Sans Serif"));
    initial.setPointSize(8);
    whenDialogOpens(
        [](QDialog& d) {
            QListView* styles = nullptr;
            QModelIndex bold;
            for (auto* list : d.findChildren<QListView*>()) {
                const auto found =
                    list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                         QStringLiteral("Bold"), 1, Qt::MatchExactly);
                if (!found.isEmpty()) {
                    styles = list;
                    bold = found.front();
                }
            }
            ASSERT_NE(styles, nullptr) << "no style list offers Bold";
            styles->setCurrentIndex(bold);
        },
        true);
    auto chosen = QtDialogs().chooseFont(initial, {});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->family().toStdString(), "MS Sans Serif");
    EXPECT_TRUE(chosen->bold());
    EXPECT_FALSE(chosen->italic());
    EXPECT_EQ(chosen->pointSize(), 8);
    // Made regular again, it is drawn with the face's regular style.
    chosen->setBold(false);
    EXPECT_EQ(QFontInfo(*chosen).styleName().toStdString(),
              QFontInfo(initial).styleName().toStdString());
}

// The sample («Пример») shows its text in the chosen font, with no effects group beside it
// and in a dialog limited to one size.
TEST(DialogPortRealFont, TheSampleShowsItsText)
{
    for (const int onlySize : {0, 8}) {
        SCOPED_TRACE(onlySize ? "one size" : "any size");
        whenDialogOpens(
            [](QDialog& d) {
                QLineEdit* sample = nullptr;
                for (auto* edit : d.findChildren<QLineEdit*>())
                    if (qobject_cast<QGroupBox*>(edit->parentWidget()))
                        sample = edit;
                ASSERT_NE(sample, nullptr) << "the font dialog has no sample line";
                EXPECT_TRUE(sample->isVisible());
                EXPECT_TRUE(sample->isEnabled()) << "a greyed sample";
                EXPECT_FALSE(sample->text().isEmpty());
                EXPECT_GE(sample->height(), QFontMetrics(sample->font()).height())
                    << "a sample line " << sample->height() << " px high shows no text";
            },
            true);
        QFont initial(QStringLiteral("Liberation Sans"));
        initial.setPointSize(8);
        EXPECT_TRUE(QtDialogs().chooseFont(initial, {.only = onlySize}));
    }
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
