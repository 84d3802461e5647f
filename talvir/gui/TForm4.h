#pragma once

#include <QWidget>

namespace talvir {

class TForm1;

// "Виртуальная клавиатура": the on-screen Russian keyboard.
class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(TForm1& main, QWidget* parent = nullptr);

private:
    TForm1& m_main;
};

} // namespace talvir
