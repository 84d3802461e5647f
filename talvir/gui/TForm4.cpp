#include "talvir/gui/TForm4.h"

namespace talvir {

TForm4::TForm4(TForm1& main, QWidget* parent) : QWidget(parent, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Виртуальная клавиатура"));
}

} // namespace talvir
