/*
 * Builds the About window in code: a raised credits panel on top with the picture, credit text and
 * two buttons, and a history panel below that the fixed window height either shows or cuts off.
 * The constructor places every child at fixed coordinates, starts folded, centres the window and
 * loads the picture. История reloads ReadMe.Txt into the read-only memo and moves the height to
 * the fold's next state; Закрыть and a window-manager close both hand control back to the main
 * window and hide this one.
 */
#include "talvir/gui/AboutWindow.h"
#include "talvir/gui/WindowSystem.h"

#include "common/ErrorReporter.h"
#include "common/TextFiles.h"
#include "qtplatform/QtText.h"
#include "talvir/appearance/FallbackPicture.h"
#include "talvir/appearance/HistoryFold.h"
#include "talvir/core/Context.h"
#include "talvir/gui/MainWindowLink.h"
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

// Grey used both for the window background and for the history memo's base, so the memo blends
// with the panel.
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

// Every face is set at 8 points; only the family, bold and italic vary between callers.
QFont face(const char* family, bool bold = false, bool italic = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSize(8);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The frame is parented, so Qt deletes it with its parent; the geometry is in the parent's
// coordinates.
QFrame* frame(QWidget* parent, const char* name, QRect geometry, int style)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameStyle(style);
    f->setGeometry(geometry);
    return f;
}

} // namespace

AboutWindow::AboutWindow(MainWindowLink& main, QWidget* parent)
    : QWidget(parent, Qt::Window), m_main(main)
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
    setAutoFillBackground(true);

    // The credits panel fills the top 153 pixels and the history panel starts at y 154, so a
    // client height ending above that shows only the credits.
    m_creditsPanel = frame(this, "TC1", {0, 0, 377, 153}, QFrame::Panel | QFrame::Raised);
    m_bevel = frame(m_creditsPanel, "Bevel1", {3, 5, 371, 145}, QFrame::Box | QFrame::Sunken);

    m_authorLabel = new QLabel(QStringLiteral("АВТОР ПРОДУКТА:"), m_creditsPanel);
    m_authorLabel->setObjectName(QStringLiteral("Label2"));
    m_authorLabel->setFont(face("Courier New", true, true));
    m_authorLabel->move(44, 8);
    m_authorLabel->adjustSize();

    m_picture = new QLabel(m_creditsPanel);
    m_picture->setObjectName(QStringLiteral("Inform"));
    m_picture->setGeometry(6, 24, 179, 109);
    // The picture is stretched to the 179 by 109 area whatever its own size.
    m_picture->setScaledContents(true);
    m_picture->setToolTip(QStringLiteral("Здесь мне 5 лет."));
    m_picture->setAccessibleName(QStringLiteral("Фотография автора"));
    m_picture->setAccessibleDescription(QStringLiteral("Здесь мне 5 лет."));

    m_credits = new QLabel(credits(), m_creditsPanel);
    m_credits->setObjectName(QStringLiteral("Label1"));
    m_credits->setAccessibleName(QStringLiteral("Об авторе"));
    m_credits->setGeometry(187, 9, 182, 82);
    m_credits->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_credits->setWordWrap(true);
    m_credits->setFont(face("Comic Sans MS"));
    gui::setTextColour(m_credits, QPalette::WindowText, Qt::black);

    m_historyButton = new QPushButton(QStringLiteral("История"), m_creditsPanel);
    m_historyButton->setObjectName(QStringLiteral("Button1"));
    m_historyButton->setGeometry(187, 96, 185, 25);
    m_historyButton->setCursor(Qt::PointingHandCursor);
    m_historyButton->setAccessibleDescription(
        QStringLiteral("Показывает или прячет историю версий программы"));
    m_closeButton = new QPushButton(QStringLiteral("Закрыть"), m_creditsPanel);
    m_closeButton->setObjectName(QStringLiteral("Button2"));
    m_closeButton->setGeometry(187, 120, 185, 25);
    m_closeButton->setCursor(Qt::PointingHandCursor);

    m_historyPanel = frame(this, "TC2", {1, 154, 376, 148}, QFrame::Panel | QFrame::Raised);
    m_history = new QPlainTextEdit(m_historyPanel);
    m_history->setObjectName(QStringLiteral("Memo1"));
    m_history->setAccessibleName(QStringLiteral("История версий"));
    m_history->setGeometry(3, 4, 370, 140);
    m_history->setReadOnly(true);
    m_history->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_history->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_history->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_history->setFont(face("Courier New"));
    // The forbidden cursor over the text area goes with setReadOnly: the memo scrolls but cannot
    // be edited.
    m_history->viewport()->setCursor(Qt::ForbiddenCursor);
    gui::setTextColour(m_history, QPalette::Base, kSilver);

    connect(m_historyButton, &QPushButton::clicked, this, [this] { toggleHistory(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeAbout(); });

    // Sizing comes before the move, because centring uses rect(), which only then has the folded
    // size.
    setOuterHeight(historyFold::kFolded);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    initialise();
}

void AboutWindow::setOuterHeight(int height)
{
    m_outerHeight = height;
    // The stored height counts caption and borders; the widget itself is fixed at that height less
    // historyFold::kFrameHeight, and historyFold::kClientWidth wide.
    setFixedSize(historyFold::kClientWidth, height - historyFold::kFrameHeight);
}

void AboutWindow::initialise()
{
    // The developer's picture, stretched to the area; without it a red gradient. A file that
    // is there but holds no picture Qt can read counts as missing.
    const std::filesystem::path file = m_main.context().dir.resolve("Images\\Foto.bmp");
    QImage picture;
    // Only a regular file is loaded; a missing path or a directory leaves the picture null.
    if (std::filesystem::is_regular_file(file))
        picture.load(QString::fromStdString(file.string()));
    if (picture.isNull()) {
        // The fallback pixels come as one row-major array: pixel (x, y) is at y * kWidth + x, so x
        // 3 and y 2 read index 2 * kWidth + 3.
        const auto pixels = FallbackPicture::paint();
        picture = QImage(FallbackPicture::kWidth, FallbackPicture::kHeight, QImage::Format_RGB32);
        for (int y = 0; y < FallbackPicture::kHeight; ++y)
            for (int x = 0; x < FallbackPicture::kWidth; ++x)
                picture.setPixelColor(
                    x, y,
                    gui::fromColourValue(
                        pixels[static_cast<size_t>(y) * FallbackPicture::kWidth + x]));
    }
    m_picture->setPixmap(QPixmap::fromImage(picture));
}

void AboutWindow::toggleHistory()
{
    runGuarded(m_main.context().errors, [this] {
        // Read anew at every press, folding in as well, so a changed file shows.
        const Lines lines = readLines(m_main.context().dir, "ReadMe.Txt");
        QStringList text;
        text.reserve(static_cast<qsizetype>(lines.size()));
        for (const auto& line : lines)
            text.push_back(gui::toQt(line));
        // Lines are rejoined with '\n'; the memo does not wrap, so long lines scroll sideways.
        m_history->setPlainText(text.join(QLatin1Char('\n')));
        // The fold moves only after the text is set, so a read that throws leaves both height and
        // text as they were.
        setOuterHeight(historyFold::afterPress(m_outerHeight));
    });
}

void AboutWindow::closeAbout()
{
    // Control goes back first, so the main window, disabled while this one is open, is active
    // again before this one hides.
    m_main.giveBackControl();
    hide();
}

void AboutWindow::closeEvent(QCloseEvent* event)
{
    gui::closeThroughOwnCommand(*this, event, [this] { closeAbout(); });
}

} // namespace talvir
