#include "qtplatform/MessageBoxReporter.h"
#include "support/Fakes.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::w;

// A failed write keeps its own message in the box; the system's reason is the box's
// detailed text.
TEST(MessageBoxReporter, TheBoxShowsTheMessageAndKeepsTheReasonAsItsDetail)
{
    const auto box = gui::MessageBoxReporter::errorBox(nullptr, "Cannot create file Base\\Log.dat",
                                                       "No space left on device");
    EXPECT_EQ(box->windowTitle(), QStringLiteral("ТАЛЬВИР"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->text(), QStringLiteral("Cannot create file Base\\Log.dat"));
    EXPECT_EQ(box->detailedText(), QStringLiteral("No space left on device"));

    // Windows-1251 texts are shown as the letters they are; no detail, no details area.
    const auto plain = gui::MessageBoxReporter::errorBox(nullptr, w("Файл"), "");
    EXPECT_EQ(plain->text(), QStringLiteral("Файл"));
    EXPECT_TRUE(plain->detailedText().isEmpty());
}

} // namespace
} // namespace talvir
