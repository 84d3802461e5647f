/*
 * Builds the about window as a silver-filled fixed dialog of two raised panels. The upper panel
 * holds the picture, the credits and two buttons; the lower one holds a read-only history memo
 * that shows only when the height reaches down to it. The height is kept as an outer height in
 * m_outerHeight, and setOuterHeight turns it into a fixed client size. FormCreate fills the
 * picture. История reads ReadMe.Txt into the memo and moves the height on, while Закрыть and a
 * close by the window manager enable the main window and hide this one.
 */
#include "talvir/gui/TForm3.h"
#include "talvir/gui/WindowSystem.h"

#include "common/ErrorReporter.h"
#include "common/TextFiles.h"
#include "qtplatform/QtText.h"
#include "talvir/appearance/FallbackPicture.h"
#include "talvir/appearance/HistoryFold.h"
#include "talvir/gui/TForm1.h"
#include "talvir/gui/WidgetStyle.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <filesystem>

namespace talvir {

namespace {

// The window background and the memo's base colour.
const QColor kSilver(192, 192, 192);

// The development period, the version and what the program is made with. The tool's name
// is held together, so a narrow label wraps before it rather than inside it.
QString credits()
{
    return QStringLiteral("Программа написана в среде Qt\u00A06\u00A0/\u00A0C++20\n"
                          "Разработчик: Крамалев\n"
                          "04.2004г. - 03.2005г.\n"
                          "ВЕРСИЯ: 2.55");
}

// An 8-point font of the given family, used for the heading, the credits and the memo.
QFont face(const char* family, bool bold = false, bool italic = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSize(8);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFrame* frame(QWidget* parent, const char* name, QRect geometry, int style)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameStyle(style);
    f->setGeometry(geometry);
    return f;
}

} // namespace

TForm3::TForm3(TForm1& main, QWidget* parent) : QWidget(parent, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("О программе"));
    // A fixed dialog border whose caption has no system menu and so no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(gui::designFont());
    setCursor(Qt::ArrowCursor);
    QPalette p = palette();
    p.setColor(QPalette::Window, kSilver);
    setPalette(p);
    // Without auto-fill, the Window colour set above would not be painted behind the controls.
    setAutoFillBackground(true);

    TC1 = frame(this, "TC1", {0, 0, 377, 153}, QFrame::Panel | QFrame::Raised);
    Bevel1 = frame(TC1, "Bevel1", {3, 5, 371, 145}, QFrame::Box | QFrame::Sunken);

    Label2 = new QLabel(QStringLiteral("АВТОР ПРОДУКТА:"), TC1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(face("Courier New", true, true));
    Label2->move(44, 8);
    // Sized after its bold italic font is set, so the label fits its text in that font.
    Label2->adjustSize();

    Inform = new QLabel(TC1);
    Inform->setObjectName(QStringLiteral("Inform"));
    Inform->setGeometry(6, 24, 179, 109);
    // The picture is stretched to the 179 by 109 area, whatever its own size.
    Inform->setScaledContents(true);
    Inform->setToolTip(QStringLiteral("Здесь мне 5 лет."));

    Label1 = new QLabel(credits(), TC1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(187, 9, 182, 82);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setFont(face("Comic Sans MS"));
    gui::setTextColour(Label1, QPalette::WindowText, Qt::black);

    Button1 = new QPushButton(QStringLiteral("История"), TC1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(187, 96, 185, 25);
    Button1->setCursor(Qt::PointingHandCursor);
    Button2 = new QPushButton(QStringLiteral("Закрыть"), TC1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(187, 120, 185, 25);
    Button2->setCursor(Qt::PointingHandCursor);

    TC2 = frame(this, "TC2", {1, 154, 376, 148}, QFrame::Panel | QFrame::Raised);
    Memo1 = new QPlainTextEdit(TC2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(3, 4, 370, 140);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With wrapping off, both scroll bars always on let long history lines be scrolled across.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(face("Courier New"));
    Memo1->viewport()->setCursor(Qt::ForbiddenCursor);
    gui::setTextColour(Memo1, QPalette::Base, kSilver);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // Set before centring, so rect() already has the folded size when the centre is taken.
    setOuterHeight(historyFold::kFolded);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Runs last, once Inform exists to take the picture.
    FormCreate();
}

void TForm3::setOuterHeight(int height)
{
    m_outerHeight = height;
    // For example, 187, the folded height, gives a client height of 187 minus
    // historyFold::kFrameHeight at the fixed client width.
    setFixedSize(historyFold::kClientWidth, height - historyFold::kFrameHeight);
}

void TForm3::FormCreate()
{
    // The developer's picture, stretched to the area; without it a red gradient. A file that
    // is there but holds no picture Qt can read counts as missing.
    const std::filesystem::path file = m_main.context().dir.resolve("Images\\Foto.bmp");
    QImage picture;
    // A directory or a missing path is not loaded, and a failed load leaves the image null, so
    // both reach the fallback.
    if (std::filesystem::is_regular_file(file))
        picture.load(QString::fromStdString(file.string()));
    if (picture.isNull()) {
        const auto pixels = FallbackPicture::paint();
        picture = QImage(FallbackPicture::kWidth, FallbackPicture::kHeight, QImage::Format_RGB32);
        // The fallback's pixels are row-major: pixel (2, 1) is taken from index kWidth + 2.
        for (int y = 0; y < FallbackPicture::kHeight; ++y)
            for (int x = 0; x < FallbackPicture::kWidth; ++x)
                picture.setPixelColor(
                    x, y,
                    gui::fromColourValue(
                        pixels[static_cast<size_t>(y) * FallbackPicture::kWidth + x]));
    }
    Inform->setPixmap(QPixmap::fromImage(picture));
}

void TForm3::Button1Click()
{
    // A read that throws stops before the memo and the height change, so the window stays as it
    // was.
    runGuarded(m_main.context().errors, [this] {
        // Read anew at every press, folding in as well, so a changed file shows.
        const Lines lines = readLines(m_main.context().dir, "ReadMe.Txt");
        QStringList text;
        text.reserve(static_cast<qsizetype>(lines.size()));
        for (const auto& line : lines)
            text.push_back(gui::toQt(line));
        Memo1->setPlainText(text.join(QLatin1Char('\n')));
        // afterPress takes the current outer height, so each press starts from the height the last
        // one left.
        setOuterHeight(historyFold::afterPress(m_outerHeight));
    });
}

void TForm3::Button2Click()
{
    // Restarts the main window's state timer, which is stopped while this window is open.
    m_main.timers().arm(Timer::ControlState);
    m_main.setEnabled(true);
    hide();
}

void TForm3::closeEvent(QCloseEvent* event)
{
    gui::closeThroughOwnCommand(*this, event, [this] { Button2Click(); });
}

} // namespace talvir
