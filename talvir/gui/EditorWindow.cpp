/*
 * Builds the fixed-size "Редактор" window for the external file's path and how phrases are read,
 * and keeps Context::editorFields in step with its fields. A change of the path text, of the timer
 * button's state or of typed period text republishes all three values, and the constructor
 * publishes once so the context holds the defaults from the start. Path and period edits also
 * clear the main window's restore mark, except while restoreFields sets them. "Хорошо" hands the
 * texts to ExternalFileSettings::confirm under the error guard, and "Отмена" and a window
 * manager's close go through ExternalFileSettings::cancel; both end by re-enabling the main window
 * and hiding this one.
 */
#include "talvir/gui/EditorWindow.h"
#include "talvir/gui/WindowSystem.h"

#include "common/ErrorReporter.h"
#include "qtplatform/InputValidator.h"
#include "qtplatform/QtText.h"
#include "talvir/core/Context.h"
#include "talvir/gui/MainWindowLink.h"
#include "talvir/gui/SpinEdit.h"
#include "talvir/pacing/ExternalFileSettings.h"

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
// Client size used both for the window and for the bevel frame that covers it edge to edge.
constexpr int kEditorClientWidth = 305;
constexpr int kEditorClientHeight = 185;
const char* const kDefaultPath = "D:\\Txt.Dat";

// Paints the field's background (Base) in the palette's HighlightedText colour.
void highlightTextBackground(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::HighlightedText));
    w->setPalette(p);
}
} // namespace

EditorWindow::EditorWindow(MainWindowLink& main, QWidget* parent)
    : QWidget(parent, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Редактор"));
    // A caption bar without buttons: the window is left through its own two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Fixed size, so the absolute geometries below never have to follow a resize.
    setFixedSize(kEditorClientWidth, kEditorClientHeight);
    setFont(m_main.mainFont());

    m_bevel = new QFrame(this);
    m_bevel->setObjectName(QStringLiteral("Bevel1"));
    m_bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_bevel->setGeometry(0, 0, kEditorClientWidth, kEditorClientHeight);

    m_pathBox = new QGroupBox(QStringLiteral("Путь файла для внешнего ввода-вывода:"), this);
    m_pathBox->setObjectName(QStringLiteral("GroupBox1"));
    m_pathBox->setGeometry(8, 8, 289, 49);
    m_pathEdit = new QLineEdit(QString::fromLatin1(kDefaultPath), m_pathBox);
    m_pathEdit->setObjectName(QStringLiteral("Edit1"));
    m_pathEdit->setAccessibleName(QStringLiteral("Путь файла для внешнего ввода-вывода"));
    m_pathEdit->setAccessibleDescription(
        QStringLiteral("Файл, из которого в режиме Cpu\\Cpu берутся фразы и куда пишутся ответы"));
    m_pathEdit->setGeometry(8, 20, 273, 21);
    m_pathEdit->setValidator(new gui::Cp1251Validator(m_pathEdit));
    highlightTextBackground(m_pathEdit);

    m_variantBox = new QGroupBox(QStringLiteral("Считывание фразы из файла:"), this);
    m_variantBox->setObjectName(QStringLiteral("GroupBox2"));
    m_variantBox->setGeometry(8, 64, 289, 77);
    m_enterVariant = new QRadioButton(QStringLiteral("По нажатию клавиши [ENTER]"), m_variantBox);
    m_enterVariant->setObjectName(QStringLiteral("RB1"));
    m_enterVariant->setGeometry(8, 18, 273, 17);
    // Enter is the starting variant, so the period field starts disabled to match; only clicks on
    // the radio buttons enable or disable it again.
    m_enterVariant->setChecked(true);
    m_timerVariant = new QRadioButton(QStringLiteral("По таймеру  каждые:"), m_variantBox);
    m_timerVariant->setObjectName(QStringLiteral("RB2"));
    m_timerVariant->setGeometry(8, 44, 152, 17);
    m_periodEdit = new gui::SpinEdit(m_variantBox);
    m_periodEdit->setObjectName(QStringLiteral("SpinEdit1"));
    m_periodEdit->setAccessibleName(QStringLiteral("Период таймера, секунд"));
    m_periodEdit->setGeometry(162, 41, 68, 22);
    m_periodEdit->setValue(1);
    m_periodEdit->setEnabled(false);
    highlightTextBackground(m_periodEdit);
    m_secondsLabel = new QLabel(QStringLiteral("сек."), m_variantBox);
    m_secondsLabel->setObjectName(QStringLiteral("Label1"));
    m_secondsLabel->setGeometry(236, 45, 40, 13);

    m_okButton = new QPushButton(QStringLiteral("Хорошо"), this);
    m_okButton->setObjectName(QStringLiteral("Button1"));
    m_okButton->setGeometry(140, 150, 75, 25);
    m_cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancelButton->setObjectName(QStringLiteral("Button2"));
    m_cancelButton->setGeometry(222, 150, 75, 25);

    // What self-talk reads follows the fields at every change, typed or set.
    connect(m_pathEdit, &QLineEdit::textChanged, this, [this] { publishFields(); });
    // toggled fires for the timer button whether it is switched on or off, so a click on either
    // variant republishes.
    connect(m_timerVariant, &QRadioButton::toggled, this, [this] { publishFields(); });
    connect(m_periodEdit, &gui::SpinEdit::textEdited, this, [this] { publishFields(); });
    connect(m_enterVariant, &QRadioButton::clicked, this, [this] { chooseEnterVariant(); });
    connect(m_timerVariant, &QRadioButton::clicked, this, [this] { chooseTimerVariant(); });
    // Qt calls slots in the order they were connected, so the fields are published before the
    // restore mark is cleared.
    connect(m_pathEdit, &QLineEdit::textChanged, this, [this] { pathChanged(); });
    connect(m_periodEdit, &gui::SpinEdit::textEdited, this, [this] { periodChanged(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    // Without this call the context would hold nothing until the first edit.
    publishFields();

    // Centred on the primary screen's free area; with no screen the window keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void EditorWindow::publishFields()
{
    // Path as converted by fromQtLossy, whether the timer variant is chosen, and the period's
    // value, as one aggregate.
    m_main.context().editorFields = {gui::fromQtLossy(m_pathEdit->text()),
                                     m_timerVariant->isChecked(), m_periodEdit->value()};
}

void EditorWindow::showWith(const QString& path, int spin)
{
    // setText emits textChanged, so opening republishes and, since m_restoring is false here,
    // clears the restore mark.
    m_pathEdit->setText(path);
    m_periodEdit->setValue(spin);
    show();
    setEnabled(true);
    raise();
    activateWindow();
}

void EditorWindow::restoreFields(const QString& path, int spin)
{
    // The flag lets the textChanged that setText emits publish the fields while pathChanged keeps
    // the restore mark.
    m_restoring = true;
    m_pathEdit->setText(path);
    m_periodEdit->setValue(spin);
    m_restoring = false;
}

void EditorWindow::chooseEnterVariant()
{
    m_periodEdit->setEnabled(false);
}

void EditorWindow::chooseTimerVariant()
{
    m_periodEdit->setEnabled(true);
}

void EditorWindow::pathChanged()
{
    if (!m_restoring)
        m_main.clearRestoreMark();
}

void EditorWindow::periodChanged()
{
    // A period edit follows the same rule as a path edit.
    pathChanged();
}

void EditorWindow::confirm()
{
    runGuarded(m_main.context().errors, [this] {
        // confirm returns the period it accepts, which is written back into the field; if it
        // throws, setValue and leave are skipped and the window stays open.
        const int period = ExternalFileSettings(m_main.context())
                               .confirm(gui::fromQtLossy(m_pathEdit->text()),
                                        gui::fromQtLossy(m_periodEdit->text()));
        m_periodEdit->setValue(period);
        leave();
    });
}

void EditorWindow::cancel()
{
    // Cancel runs without the error guard used by confirm.
    ExternalFileSettings(m_main.context()).cancel();
    leave();
}

void EditorWindow::leave()
{
    // The main window is re-enabled before this one is hidden.
    m_main.enableMainWindow();
    hide();
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    gui::closeThroughOwnCommand(*this, event, [this] { cancel(); });
}

} // namespace talvir
