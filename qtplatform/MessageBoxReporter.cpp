#include "qtplatform/MessageBoxReporter.h"

#include "qtplatform/QtText.h"

#include <QMessageBox>

namespace talvir::gui {

void MessageBoxReporter::report(const std::string& message)
{
    QMessageBox::critical(m_parent, QStringLiteral("ТАЛЬВИР"), toQt(message));
}

} // namespace talvir::gui
