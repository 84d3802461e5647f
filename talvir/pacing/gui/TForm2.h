#pragma once

#include <QWidget>

namespace talvir {

class TForm1;

// "Редактор": the settings of the external phrase file.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(TForm1& main, QWidget* parent = nullptr);

private:
    TForm1& m_main;
};

} // namespace talvir
