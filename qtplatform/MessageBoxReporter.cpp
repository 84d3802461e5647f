/*
 * Reports an error twice: the message, with its detail when there is one, goes as one line on
 * standard error, then into a modal critical box that errorBox builds and exec() runs. report is
 * reportWithDetail with an empty detail. Texts arrive in Windows-1251 and pass through toQt.
 */
#include "qtplatform/MessageBoxReporter.h"

#include "qtplatform/QtText.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>

namespace talvir::gui {

std::unique_ptr<QMessageBox>
MessageBoxReporter::errorBox(QWidget* parent, const std::string& message, const std::string& detail)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("ТАЛЬВИР"),
                                             toQt(message), QMessageBox::Ok, parent);
    if (!detail.empty())
        box->setDetailedText(toQt(detail));
    return box;
}

void MessageBoxReporter::report(const std::string& message)
{
    reportWithDetail(message, {});
}

void MessageBoxReporter::reportWithDetail(const std::string& message, const std::string& detail)
{
    // Standard error first: a box may wait for a user who is not there.
    QString line = QCoreApplication::applicationName() + QStringLiteral(": ") + toQt(message);
    if (!detail.empty())
        line += QStringLiteral(": ") + toQt(detail);
    // Example: application name "prog", message "no file" and detail "denied" print "prog: no
    // file: denied". The flush puts the line out before the box blocks.
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
    errorBox(m_parent, message, detail)->exec();
}

} // namespace talvir::gui
