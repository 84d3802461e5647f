/*
 * Builds the external phrase file editor as a fixed-size dialog with every control at an absolute
 * position, then connects each signal to its handler. The main window opens it through showWith
 * after disabling itself. leave enables the main window again and hides the editor. It is reached
 * from Хорошо once the settings are confirmed, from Отмена, and from a close by the window
 * manager. Any edit of the path or the period unchecks the main window's N13, except while
 * restoreFields holds m_restoring.
 */
#include "talvir/gui/TForm2.h"
#include "talvir/gui/WindowSystem.h"

#include "common/ErrorReporter.h"
#include "qtplatform/InputValidator.h"
#include "qtplatform/QtText.h"
#include "talvir/gui/SpinEdit.h"
#include "talvir/gui/TForm1.h"
#include "talvir/pacing/ExternalFileSettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace talvir {

namespace {
// The client size; Bevel1 covers all of it.
constexpr int kClientWidth = 305;
constexpr int kClientHeight = 185;
const char* const kDefaultPath = "D:\\Txt.Dat";

// Paints the field's background in the palette's highlighted-text colour.
void highlightTextBackground(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::HighlightedText));
    w->setPalette(p);
}
} // namespace

TForm2::TForm2(TForm1& main, QWidget* parent) : QWidget(parent, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Редактор"));
    // A caption bar without buttons: the window is left through its own two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(m_main.font());

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(0, 0, kClientWidth, kClientHeight);

    GroupBox1 = new QGroupBox(QStringLiteral("Путь файла для внешнего ввода-вывода:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 289, 49);
    Edit1 = new QLineEdit(QString::fromLatin1(kDefaultPath), GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 20, 273, 21);
    Edit1->setValidator(new gui::Cp1251Validator(Edit1));
    highlightTextBackground(Edit1);

    GroupBox2 = new QGroupBox(QStringLiteral("Считывание фразы из файла:"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 64, 289, 77);
    RB1 = new QRadioButton(QStringLiteral("По нажатию клавиши [ENTER]"), GroupBox2);
    RB1->setObjectName(QStringLiteral("RB1"));
    RB1->setGeometry(8, 18, 273, 17);
    // Reading on ENTER is the starting choice, so the period stays disabled until RB2 is clicked;
    // RB1Click and RB2Click keep that pairing.
    RB1->setChecked(true);
    RB2 = new QRadioButton(QStringLiteral("По таймеру  каждые:"), GroupBox2);
    RB2->setObjectName(QStringLiteral("RB2"));
    RB2->setGeometry(8, 44, 152, 17);
    SpinEdit1 = new gui::SpinEdit(GroupBox2);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(162, 41, 68, 22);
    SpinEdit1->setValue(1);
    SpinEdit1->setEnabled(false);
    highlightTextBackground(SpinEdit1);
    Label1 = new QLabel(QStringLiteral("сек."), GroupBox2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(236, 45, 40, 13);

    Button1 = new QPushButton(QStringLiteral("Хорошо"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(140, 150, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(222, 150, 75, 25);

    connect(RB1, &QRadioButton::clicked, this, [this] { RB1Click(); });
    connect(RB2, &QRadioButton::clicked, this, [this] { RB2Click(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(SpinEdit1, &gui::SpinEdit::textEdited, this, [this] { SpinEdit1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // Centred once on the primary screen; without one it keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm2::showWith(const QString& path, int spin)
{
    Edit1->setText(path);
    SpinEdit1->setValue(spin);
    show();
    setEnabled(true);
    raise();
    activateWindow();
}

void TForm2::restoreFields(const QString& path, int spin)
{
    // QLineEdit emits textChanged on setText as well, so this flag is what keeps Edit1Change from
    // unchecking N13 here. showWith sets no such flag, so opening the editor with a different path
    // does uncheck it.
    m_restoring = true;
    Edit1->setText(path);
    SpinEdit1->setValue(spin);
    m_restoring = false;
}

void TForm2::RB1Click()
{
    SpinEdit1->setEnabled(false);
}

void TForm2::RB2Click()
{
    SpinEdit1->setEnabled(true);
}

void TForm2::Edit1Change()
{
    // N13 is skipped while it is still null.
    if (!m_restoring && m_main.N13)
        m_main.N13->setChecked(false);
}

void TForm2::SpinEdit1Change()
{
    Edit1Change();
}

void TForm2::Button1Click()
{
    // A confirm that throws ends the lambda before leave, so the editor stays open with what was
    // typed.
    runGuarded(m_main.context().errors, [this] {
        const int period =
            ExternalFileSettings(m_main.context())
                .confirm(gui::fromQtLossy(Edit1->text()), gui::fromQtLossy(SpinEdit1->text()));
        // The spin shows the period that confirm returned, and the driver then reads that value
        // from the field.
        SpinEdit1->setValue(period);
        leave();
    });
}

void TForm2::Button2Click()
{
    // Nothing typed is checked: the settings are cancelled and the editor is left.
    ExternalFileSettings(m_main.context()).cancel();
    leave();
}

void TForm2::leave()
{
    // Re-enables the main window that N38Click disabled.
    m_main.setEnabled(true);
    hide();
}

void TForm2::closeEvent(QCloseEvent* event)
{
    gui::closeThroughOwnCommand(*this, event, [this] { Button2Click(); });
}

} // namespace talvir
