#pragma once

#include <QWidget>

namespace talvir {

class TForm1;

// "О программе": the picture and the program's history.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(TForm1& main, QWidget* parent = nullptr);

private:
    TForm1& m_main;
};

} // namespace talvir
