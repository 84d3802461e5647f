/*
 * Builds the configuration window at its fixed design size and wires every control so that one
 * user action writes one Config.ini key through ConfigEditor. The constructor lays out the
 * controls, then the menu, fixes the window size, and only then runs initialise, so the switch
 * handlers find their boxes built. Every signal reaches its handler through guarded, which passes
 * it to runGuarded with the window's ErrorReporter. The colour and font buttons share m_colour and
 * m_font, which carry the last confirmed dialog choice into the next dialog. The key written comes
 * from SettingRules, and a click that yields no key still saves.
 */
#include "setup/gui/SetupWindow.h"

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
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

namespace setup {
namespace {

// One font for every control: an 8-point face requested by name, so where the system lacks it
// another face is matched in its place.
QFont designFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    // Set outright, so controls inside a group with a bold caption stay regular.
    f.setBold(false);
    f.setItalic(false);
    return f;
}

// Creates a flat, auto-raised tool button with the design font at a fixed position inside parent,
// which owns it.
QToolButton* flatButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setAutoRaise(true);
    // A click leaves the focus where it is; Tab reaches the button and Space presses it.
    b->setFocusPolicy(Qt::TabFocus);
    b->setFont(designFont());
    b->setGeometry(geometry);
    return b;
}

// An editable list that never adds typed text as an item and starts on its first item.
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

// Only the caption font is made bold; each child sets its own regular font through the helpers
// above.
QGroupBox* group(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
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
    // needFace is true only when the face itself is to be written; for Style or Size an
    // unspellable face just leaves face empty and goes unused.
    if (!face && needFace)
        throw talvir::TalvirError(
            talvir::gui::fromQtLossy(QStringLiteral("Имя шрифта нельзя записать в Config.ini")));
    chosen.face = face.value_or(std::string());
    // pointSize is -1 for a font given in pixels; the size then comes from the font actually
    // matched.
    chosen.points = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    chosen.bold = font.bold();
    chosen.italic = font.italic();
    chosen.underline = font.underline();
    chosen.strikeOut = font.strikeOut();
    return chosen;
}

} // namespace

SetupWindow::SetupWindow(talvir::WorkDir dir, talvir::ErrorReporter& errors, DialogPort& dialogs,
                         QWidget* parent)
    : QMainWindow(parent), m_colour(Qt::black), m_font(designFont()), m_config(std::move(dir)),
      m_errors(errors), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("-=ТАЛЬВИР=-   Конфигурация программы   [v1.00]"));
    setFont(designFont());
    // The window background takes the palette's button colour; autoFillBackground makes the window
    // paint it.
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    setAutoFillBackground(true);

    buildControls();
    buildMenu();

    // 593 by 154 matches the central widget and panel made in buildControls.
    talvir::gui::fixMainWindow(*this, 593, 154);

    // Runs last, so the boxes and their connections exist; a failure in loading or in a switch
    // write goes through the same guard as any handler.
    guarded([this] { initialise(); });
}

SetupWindow::~SetupWindow() = default;

void SetupWindow::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    // The central widget and the raised panel over it both have the fixed design size, and every
    // control below is placed in absolute coordinates.
    central->setFixedSize(593, 154);
    setCentralWidget(central);

    m_panel = new QFrame(central);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel->setGeometry(0, 0, 593, 154);

    m_visualEffectBox = new QCheckBox(QStringLiteral("Визуальные эффекты"), m_panel);
    m_visualEffectBox->setObjectName(QStringLiteral("CheckBox1"));
    m_visualEffectBox->setGeometry(11, 8, 134, 17);
    // Both boxes start checked, so initialise writes a switch only when its row reads other than
    // "YES".
    m_visualEffectBox->setChecked(true);
    m_soundEffectBox = new QCheckBox(QStringLiteral("Звуковые эффекты"), m_panel);
    m_soundEffectBox->setObjectName(QStringLiteral("CheckBox2"));
    m_soundEffectBox->setGeometry(264, 8, 129, 17);
    m_soundEffectBox->setChecked(true);
    // The substituted face runs wider than the original one: a caption never gets clipped.
    for (auto* box : {m_visualEffectBox, m_soundEffectBox})
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());

    m_backgroundBox =
        group(m_panel, "GroupBox1", QStringLiteral("Настройки фона:"), {8, 32, 281, 113});
    m_mainBackgroundButton =
        flatButton(m_backgroundBox, "SB1", QStringLiteral("Цвет основного фона"), {8, 32, 265, 22});
    m_paneBackgroundButton = flatButton(
        m_backgroundBox, "SB2", QStringLiteral("Цвет фона поля вывода реплик"), {8, 56, 265, 22});
    m_inputBackgroundButton = flatButton(
        m_backgroundBox, "SB3", QStringLiteral("Цвет фона поля ввода реплик"), {8, 80, 265, 22});

    m_fontBox =
        group(m_panel, "GroupBox2", QStringLiteral("Настройки шрифта: "), {304, 32, 281, 113});
    // The same three targets feed both the line colour list and the font target list, matching the
    // items colourKey and fontSetting compare against.
    const QStringList targets{QStringLiteral("User"), QStringLiteral("Cpu"),
                              QStringLiteral("My String")};
    m_captionColourButton =
        flatButton(m_fontBox, "SB4", QStringLiteral("Цвет шрифтов кнопок"), {8, 32, 177, 22});
    m_captionList = selectionList(
        m_fontBox, "ComboBox1",
        {QStringLiteral("To speak"), QStringLiteral("Cansel"), QStringLiteral("En/Rus")},
        {192, 32, 81, 21});
    m_lineColourButton =
        flatButton(m_fontBox, "SB5", QStringLiteral("Цвет реплик"), {8, 56, 177, 22});
    m_lineColourList = selectionList(m_fontBox, "ComboBox2", targets, {192, 56, 81, 21});
    m_fontButton =
        flatButton(m_fontBox, "SB6", QStringLiteral("Параметры шрифта"), {8, 80, 113, 22});
    m_fontTargetList = selectionList(m_fontBox, "ComboBox3", targets, {128, 80, 81, 21});
    m_fontPartList =
        selectionList(m_fontBox, "ComboBox4",
                      {QStringLiteral("Font"), QStringLiteral("Style"), QStringLiteral("Size")},
                      {216, 80, 57, 21});

    // Names for a screen reader where a list has no caption of its own.
    m_captionList->setAccessibleName(QStringLiteral("Кнопка для цвета шрифта"));
    m_lineColourList->setAccessibleName(QStringLiteral("Реплики для цвета"));
    m_fontTargetList->setAccessibleName(QStringLiteral("Реплики для шрифта"));
    m_fontPartList->setAccessibleName(QStringLiteral("Что менять в шрифте"));
    m_fontPartList->setAccessibleDescription(QStringLiteral("Начертание, стиль или размер"));
    // The lists are editable: their text field is what a screen reader lands on.
    for (QComboBox* list : {m_captionList, m_lineColourList, m_fontTargetList, m_fontPartList})
        list->lineEdit()->setAccessibleName(list->accessibleName());

    // Tab walks the window as it reads: the switches, then each group row by row.
    QWidget* const order[] = {
        m_visualEffectBox,      m_soundEffectBox,        m_mainBackgroundButton,
        m_paneBackgroundButton, m_inputBackgroundButton, m_captionColourButton,
        m_captionList,          m_lineColourButton,      m_lineColourList,
        m_fontButton,           m_fontTargetList,        m_fontPartList};
    // Links each widget to the next: twelve widgets, eleven calls, ending at the font part list.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // A change of state runs the click handler, whether the user or initialise made it.
    connect(m_visualEffectBox, &QCheckBox::toggled, this,
            [this] { guarded([this] { toggleVisualEffect(); }); });
    connect(m_soundEffectBox, &QCheckBox::toggled, this,
            [this] { guarded([this] { toggleSoundEffect(); }); });
    // A tool button reports only the click; the handler reads its list's current text at that
    // moment.
    connect(m_mainBackgroundButton, &QToolButton::clicked, this,
            [this] { guarded([this] { chooseMainBackground(); }); });
    connect(m_paneBackgroundButton, &QToolButton::clicked, this,
            [this] { guarded([this] { choosePaneBackground(); }); });
    connect(m_inputBackgroundButton, &QToolButton::clicked, this,
            [this] { guarded([this] { chooseInputBackground(); }); });
    connect(m_captionColourButton, &QToolButton::clicked, this,
            [this] { guarded([this] { chooseCaptionColour(); }); });
    connect(m_lineColourButton, &QToolButton::clicked, this,
            [this] { guarded([this] { chooseLineColour(); }); });
    connect(m_fontButton, &QToolButton::clicked, this,
            [this] { guarded([this] { chooseFont(); }); });
}

void SetupWindow::buildMenu()
{
    // The ampersands give the menu and its item Alt mnemonics.
    m_systemMenu = menuBar()->addMenu(QStringLiteral("&Система"));
    m_systemMenu->setObjectName(QStringLiteral("N1"));
    m_exitAction = m_systemMenu->addAction(QStringLiteral("&Выход"));
    m_exitAction->setObjectName(QStringLiteral("N2"));
    // Exit bypasses guarded; exitProgram only closes the window.
    connect(m_exitAction, &QAction::triggered, this, [this] { exitProgram(); });
}

void SetupWindow::guarded(const std::function<void()>& handler)
{
    talvir::runGuarded(m_errors, handler);
}

void SetupWindow::initialise()
{
    // A failed load throws here, before startSwitches, so neither box changes and nothing is
    // written.
    m_config.load();
    // Setting a box runs its click handler here and now, so a failed write ends the start-up
    // like any other failure.
    const auto apply = [](QCheckBox* box, bool checked, void (SetupWindow::*click)(),
                          SetupWindow* self) {
        // A box already in the state of its row is left alone, and its row is not rewritten.
        if (box->isChecked() == checked)
            return;
        {
            // Blocking signals keeps the toggled connection from running the handler a second time
            // through guarded; the direct call below lets its exception leave initialise.
            const QSignalBlocker quiet(box);
            box->setChecked(checked);
        }
        (self->*click)();
    };
    // Example: rows 3 and 4 reading "No" and "yes" uncheck the visual box, which writes "Visual
    // effect" = "No"; the sound box stays checked and writes nothing.
    const auto switches = m_config.startSwitches();
    apply(m_visualEffectBox, switchChecked(switches.visual), &SetupWindow::toggleVisualEffect,
          this);
    apply(m_soundEffectBox, switchChecked(switches.sound), &SetupWindow::toggleSoundEffect, this);
}

void SetupWindow::toggleVisualEffect()
{
    // Reads the box after the change, so the value written is its new state.
    m_config.change(std::string(kVisualEffectKey), switchValue(m_visualEffectBox->isChecked()));
}

void SetupWindow::toggleSoundEffect()
{
    m_config.change(std::string(kSoundEffectKey), switchValue(m_soundEffectBox->isChecked()));
}

void SetupWindow::colourClick(ColourButton button, const QComboBox* list)
{
    // A cancelled dialog returns early: m_colour stays, and nothing is saved, not even waiting
    // changes.
    const auto chosen = m_dialogs.chooseColour(m_colour);
    if (!chosen)
        return;
    // Kept even when no key results, so the next colour dialog opens on this colour.
    m_colour = *chosen;
    // The background buttons pass no list and an empty text, which colourKey ignores for them.
    const auto key = colourKey(button, list ? talvir::gui::fromQtLossy(list->currentText()) : "");
    // With no key, save still runs, so changes whose earlier save failed are written now.
    if (key)
        m_config.change(*key, colourValue(m_colour.red(), m_colour.green(), m_colour.blue()));
    else
        m_config.save();
}

void SetupWindow::chooseMainBackground()
{
    colourClick(ColourButton::MainBackground, nullptr);
}
void SetupWindow::choosePaneBackground()
{
    colourClick(ColourButton::PaneBackground, nullptr);
}
void SetupWindow::chooseInputBackground()
{
    colourClick(ColourButton::InputBackground, nullptr);
}
void SetupWindow::chooseCaptionColour()
{
    colourClick(ColourButton::ButtonCaption, m_captionList);
}
void SetupWindow::chooseLineColour()
{
    colourClick(ColourButton::LineColour, m_lineColourList);
}

void SetupWindow::chooseFont()
{
    // The dialog opens on the last confirmed font of this run; a cancel leaves everything
    // unchanged.
    const auto chosen = m_dialogs.chooseFont(m_font, {});
    if (!chosen)
        return;
    // Stored before conversion, so a face that toChosen refuses still becomes the dialog's next
    // starting font.
    m_font = *chosen;
    const std::string target = talvir::gui::fromQtLossy(m_fontTargetList->currentText());
    const std::string attribute = talvir::gui::fromQtLossy(m_fontPartList->currentText());
    // Only the Font attribute demands a spellable face. Example: "My String" with "Font" and face
    // Arial gives "Font 3" = "Arial".
    const auto setting = fontSetting(target, attribute, toChosen(m_font, attribute == "Font"));
    if (setting)
        m_config.change(setting->key, setting->value);
    else
        m_config.save();
}

void SetupWindow::exitProgram()
{
    // Only closes the window: each handler has already written its key, and a change still waiting
    // after a failed save is not retried here.
    close();
}

} // namespace setup
