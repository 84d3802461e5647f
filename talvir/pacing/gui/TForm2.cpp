/*
 * Creates the editor as a top-level window that keeps a reference to the main window.
 */
#include "talvir/pacing/gui/TForm2.h"

namespace talvir {

TForm2::TForm2(TForm1& main, QWidget* parent) : QWidget(parent, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Редактор"));
}

} // namespace talvir
