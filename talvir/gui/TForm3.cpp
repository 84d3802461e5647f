#include "talvir/gui/TForm3.h"

namespace talvir {

TForm3::TForm3(TForm1& main, QWidget* parent) : QWidget(parent, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("О программе"));
}

} // namespace talvir
