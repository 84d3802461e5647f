/*
 * Checks that loadRussianTranslations installs Qt's Russian translator, so Qt's own message-box
 * buttons and its colour dialog show Russian captions instead of English ones.
 */
#include "qtplatform/Platform.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace talvir::gui {
namespace {

// Qt's own texts follow the programs' language: a Russian program whose message boxes say
// "Yes" and whose colour dialog says "Cancel" reads as unfinished.
TEST(PlatformTranslations, StandardButtonsAndDialogsSpeakRussian)
{
    // ASSERT ends the test here when the translations are absent, since every caption check below
    // would otherwise fail for that one reason.
    ASSERT_TRUE(loadRussianTranslations())
        << "Qt's Russian translations (qt6-translations-l10n) are not installed";
    EXPECT_TRUE(loadRussianTranslations()) << "asked again, the loaded translator stays";

    QMessageBox box(QMessageBox::Question, QStringLiteral("Тальвир"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const auto caption = [&](QMessageBox::StandardButton which) {
        // Mnemonic ampersands are stripped, so the comparison holds wherever the translation puts
        // its shortcut letter.
        return box.button(which)->text().remove(QLatin1Char('&')).toStdString();
    };
    EXPECT_EQ(caption(QMessageBox::Yes), "Да");
    EXPECT_EQ(caption(QMessageBox::No), "Нет");
    EXPECT_EQ(caption(QMessageBox::Cancel), "Отмена");

    QColorDialog colours;
    // Forces Qt's own widget dialog, whose texts come from Qt's translations and whose button box
    // findChild can reach.
    colours.setOption(QColorDialog::DontUseNativeDialog);
    auto* buttons = colours.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove('&').toStdString(),
              "Отмена");
    // Only the English default title is ruled out, so the check holds whatever Russian wording the
    // translation supplies.
    EXPECT_NE(colours.windowTitle().toStdString(), "Select Color");
}

} // namespace
} // namespace talvir::gui
