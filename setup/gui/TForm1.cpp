/*
 * Builds the configuration window at a fixed design size and wires each check box, flat button and
 * menu item to a handler that writes one Config.ini key through Config, a ConfigEditor. The
 * constructor builds the controls and the menu, fixes the window size, then runs FormCreate under
 * guarded, which loads the file and sets both boxes from rows 3 and 4. CD and FD hold the last
 * confirmed colour and font, and the next dialog opens on them. Keys and values come from
 * SettingRules, and a click that yields no key still saves.
 */
#include "setup/gui/TForm1.h"

#include "qtplatform/Platform.h"

#include "common/Error.h"
#include "qtplatform/DialogPort.h"
#include "qtplatform/QtText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

namespace setup {
namespace {

// An 8-point face requested by name; where the system lacks it another face is matched.
QFont designFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    // Set outright, so controls inside a group with a bold caption stay regular.
    f.setBold(false);
    f.setItalic(false);
    return f;
}

QToolButton* flatButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setAutoRaise(true);
    // No focus at all: a click leaves the focus where it was, and Tab never stops on a button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(designFont());
    b->setGeometry(geometry);
    return b;
}

QComboBox* selectionList(QWidget* parent, const char* name, const QStringList& items,
                         QRect geometry)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // The text stays exactly as typed: a completer would turn "user" into the item "User"
    // when the list loses focus, and the buttons compare the text exactly.
    c->setCompleter(nullptr);
    c->addItems(items);
    c->setCurrentIndex(0);
    c->setFont(designFont());
    c->setGeometry(geometry);
    return c;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    // Only the caption is bold; the children set the regular designFont themselves.
    QFont bold = designFont();
    bold.setBold(true);
    g->setFont(bold);
    g->setGeometry(geometry);
    return g;
}

// A face name that Windows-1251 cannot spell is refused rather than written as "?".
ChosenFont toChosen(const QFont& font, bool needFace)
{
    ChosenFont chosen;
    const auto face = talvir::gui::fromQt(font.family());
    // needFace is true only for the Font attribute; otherwise an unspellable face just leaves face
    // empty.
    if (!face && needFace)
        throw talvir::TalvirError(
            talvir::gui::fromQtLossy(QStringLiteral("Имя шрифта нельзя записать в Config.ini")));
    chosen.face = face.value_or(std::string());
    // pointSize is -1 for a pixel-sized font, and the matched font's point size is used instead.
    chosen.points = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    chosen.bold = font.bold();
    chosen.italic = font.italic();
    chosen.underline = font.underline();
    chosen.strikeOut = font.strikeOut();
    return chosen;
}

} // namespace

TForm1::TForm1(talvir::WorkDir dir, talvir::ErrorReporter& errors, DialogPort& dialogs,
               QWidget* parent)
    : QMainWindow(parent), CD(Qt::black), FD(designFont()), Config(std::move(dir)),
      m_errors(errors), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("-=ТАЛЬВИР=-   Конфигурация программы   [v1.00]"));
    setFont(designFont());
    QPalette p = palette();
    // The window background uses the palette's button colour, painted because autoFillBackground
    // is on.
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    setAutoFillBackground(true);

    buildControls();
    buildMenu();

    talvir::gui::fixMainWindow(*this, 593, 154);

    // Runs after every control and connection exists; a failed load or switch write is handled by
    // the same guard as a click.
    guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    central->setFixedSize(593, 154);
    setCentralWidget(central);

    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, 593, 154);

    CheckBox1 = new QCheckBox(QStringLiteral("Визуальные эффекты"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(11, 8, 134, 17);
    // Both boxes start checked, so FormCreate writes a switch only when its row is not "YES".
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("Звуковые эффекты"), Panel1);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(264, 8, 129, 17);
    CheckBox2->setChecked(true);
    // The substituted face runs wider than the original one: a caption never gets clipped.
    for (auto* box : {CheckBox1, CheckBox2})
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());

    GroupBox1 = group(Panel1, "GroupBox1", QStringLiteral("Настройки фона:"), {8, 32, 281, 113});
    SB1 = flatButton(GroupBox1, "SB1", QStringLiteral("Цвет основного фона"), {8, 32, 265, 22});
    SB2 = flatButton(GroupBox1, "SB2", QStringLiteral("Цвет фона поля вывода реплик"),
                     {8, 56, 265, 22});
    SB3 = flatButton(GroupBox1, "SB3", QStringLiteral("Цвет фона поля ввода реплик"),
                     {8, 80, 265, 22});

    GroupBox2 =
        group(Panel1, "GroupBox2", QStringLiteral("Настройки шрифта: "), {304, 32, 281, 113});
    // Shared by ComboBox2 and ComboBox3, matching the items colourKey and fontSetting expect.
    const QStringList targets{QStringLiteral("User"), QStringLiteral("Cpu"),
                              QStringLiteral("My String")};
    SB4 = flatButton(GroupBox2, "SB4", QStringLiteral("Цвет шрифтов кнопок"), {8, 32, 177, 22});
    ComboBox1 = selectionList(
        GroupBox2, "ComboBox1",
        {QStringLiteral("To speak"), QStringLiteral("Cansel"), QStringLiteral("En/Rus")},
        {192, 32, 81, 21});
    SB5 = flatButton(GroupBox2, "SB5", QStringLiteral("Цвет реплик"), {8, 56, 177, 22});
    ComboBox2 = selectionList(GroupBox2, "ComboBox2", targets, {192, 56, 81, 21});
    SB6 = flatButton(GroupBox2, "SB6", QStringLiteral("Параметры шрифта"), {8, 80, 113, 22});
    ComboBox3 = selectionList(GroupBox2, "ComboBox3", targets, {128, 80, 81, 21});
    ComboBox4 =
        selectionList(GroupBox2, "ComboBox4",
                      {QStringLiteral("Font"), QStringLiteral("Style"), QStringLiteral("Size")},
                      {216, 80, 57, 21});

    // Tab runs from CheckBox1 through ComboBox1 to ComboBox4, then to CheckBox2; the buttons take
    // no focus and are outside this chain.
    setTabOrder(CheckBox1, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, ComboBox3);
    setTabOrder(ComboBox3, ComboBox4);
    setTabOrder(ComboBox4, CheckBox2);

    // A change of state runs the click handler, whether the user or FormCreate made it.
    connect(CheckBox1, &QCheckBox::toggled, this,
            [this] { guarded([this] { CheckBox1Click(); }); });
    connect(CheckBox2, &QCheckBox::toggled, this,
            [this] { guarded([this] { CheckBox2Click(); }); });
    // Each button handler reads its list's current text at click time.
    connect(SB1, &QToolButton::clicked, this, [this] { guarded([this] { SB1Click(); }); });
    connect(SB2, &QToolButton::clicked, this, [this] { guarded([this] { SB2Click(); }); });
    connect(SB3, &QToolButton::clicked, this, [this] { guarded([this] { SB3Click(); }); });
    connect(SB4, &QToolButton::clicked, this, [this] { guarded([this] { SB4Click(); }); });
    connect(SB5, &QToolButton::clicked, this, [this] { guarded([this] { SB5Click(); }); });
    connect(SB6, &QToolButton::clicked, this, [this] { guarded([this] { SB6Click(); }); });
}

void TForm1::buildMenu()
{
    // No ampersand, so the menu and its item get no Alt mnemonic.
    N1 = menuBar()->addMenu(QStringLiteral("Система"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = N1->addAction(QStringLiteral("Выход"));
    N2->setObjectName(QStringLiteral("N2"));
    // Exit is not guarded; N2Click only closes the window.
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
}

void TForm1::guarded(const std::function<void()>& handler)
{
    talvir::runGuarded(m_errors, handler);
}

void TForm1::FormCreate()
{
    // A failed load throws before startSwitches, so no box changes and nothing is written.
    Config.load();
    // Setting a box runs its click handler here and now, so a failed write ends the start-up
    // like any other failure.
    const auto apply = [](QCheckBox* box, bool checked, void (TForm1::*click)(), TForm1* self) {
        // A box already in its row's state causes no write.
        if (box->isChecked() == checked)
            return;
        {
            // Signals are blocked so the toggled connection does not run the handler again through
            // guarded; the direct call lets a failed write end FormCreate.
            const QSignalBlocker quiet(box);
            box->setChecked(checked);
        }
        (self->*click)();
    };
    // Example: row 3 "no" and row 4 "Yes" uncheck CheckBox1, which writes "Visual effect" = "No";
    // CheckBox2 stays as it is.
    const auto switches = Config.startSwitches();
    apply(CheckBox1, switchChecked(switches.visual), &TForm1::CheckBox1Click, this);
    apply(CheckBox2, switchChecked(switches.sound), &TForm1::CheckBox2Click, this);
}

void TForm1::CheckBox1Click()
{
    // The value follows the box's state after the toggle.
    Config.change(std::string(kVisualEffectKey), switchValue(CheckBox1->isChecked()));
}

void TForm1::CheckBox2Click()
{
    Config.change(std::string(kSoundEffectKey), switchValue(CheckBox2->isChecked()));
}

void TForm1::colourClick(ColourButton button, const QComboBox* list)
{
    // A cancel returns with CD and the file untouched.
    const auto chosen = m_dialogs.chooseColour(CD);
    if (!chosen)
        return;
    // Kept even if no key results, so the next dialog opens on it.
    CD = *chosen;
    // SB1 to SB3 pass no list; their keys are fixed, so the empty text is ignored.
    const auto key = colourKey(button, list ? talvir::gui::fromQtLossy(list->currentText()) : "");
    // With no key it still saves, writing changes left waiting by an earlier failed save.
    if (key)
        Config.change(*key, colourValue(CD.red(), CD.green(), CD.blue()));
    else
        Config.save();
}

void TForm1::SB1Click()
{
    colourClick(ColourButton::MainBackground, nullptr);
}
void TForm1::SB2Click()
{
    colourClick(ColourButton::PaneBackground, nullptr);
}
void TForm1::SB3Click()
{
    colourClick(ColourButton::InputBackground, nullptr);
}
void TForm1::SB4Click()
{
    colourClick(ColourButton::ButtonCaption, ComboBox1);
}
void TForm1::SB5Click()
{
    colourClick(ColourButton::LineColour, ComboBox2);
}

void TForm1::SB6Click()
{
    // Opens on FD; a cancel changes nothing.
    const auto chosen = m_dialogs.chooseFont(FD, {});
    if (!chosen)
        return;
    // Stored before toChosen, so even a refused face becomes the next starting font.
    FD = *chosen;
    const std::string target = talvir::gui::fromQtLossy(ComboBox3->currentText());
    const std::string attribute = talvir::gui::fromQtLossy(ComboBox4->currentText());
    // Example: ComboBox3 "Cpu" and ComboBox4 "Style" with bold only give "Style 2" = "[fsBold]";
    // adding underline gives no key, and only a save.
    const auto setting = fontSetting(target, attribute, toChosen(FD, attribute == "Font"));
    if (setting)
        Config.change(setting->key, setting->value);
    else
        Config.save();
}

void TForm1::N2Click()
{
    // Closes the window only; nothing is written here.
    close();
}

} // namespace setup
