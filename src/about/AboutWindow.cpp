/*
 * Builds and runs the program's single About window, laid out by hand in fixed pixels. Instance
 * creates the window on demand, and the constructor builds the controls, binds the ways to close
 * it, centres it and fills in the version. Show then records whether the credits are wanted, has
 * SetupWindow arrange the window for that choice, and brings it to the front. Credits text passes
 * through SetCreditsFieldTextFromString, which normalises line ends before markup is applied.
 * Closing destroys the window, and the destructor clears the shared pointer so that the next
 * request builds a new one.
 */
#include "about/AboutWindow.h"

#include "about/CreditsMarkup.h"
#include "platform/system/Bundle.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/files/RegularFile.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/FixedControls.h"
#include "toolkit/SATextArea.h"
#include "toolkit/TextContrast.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

namespace {

// Set by Instance and cleared by the destructor; null means that the next call to Instance has to
// build a window.
AboutWindow* openWindow = nullptr;

// HomePage is what a click opens and HomeHost is what the line shows, so a change of site has to
// be made in both.
const QString HomePage = QStringLiteral("https://www.velnorware.com/");
const QString HomeHost = QStringLiteral("www.velnorware.com");

constexpr int Width = 284;
constexpr int HeightWithCredits = 346;
constexpr int HeightWithoutCredits = 178;
constexpr int CopyrightTopWithCredits = 303;
constexpr int CopyrightTopWithoutCredits = 132;

// Every text size of the window is in pixels, the unit it is laid out in: each text fits
// the box laid out for it, and the sizes keep their order (the 14 of the name above the 12
// of the credits) whatever the screen's resolution.
constexpr int CreditsSize = 12;

// The font starts as a copy of the parent's, so the label keeps the parent's family and style and
// differs only in pixel size.
QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, int pixelSize,
                  const QString& text)
{
    QFont font = parent->font();
    font.setPixelSize(pixelSize);
    return FixedControls::Label(parent, name, geometry, text, Qt::AlignHCenter | Qt::AlignTop, font);
}

} // namespace

AboutWindow::AboutWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("AboutWindow"));
    // Each close ends in destruction, so hiding and reusing the same object is not how this window
    // works; state kept in its fields is lost with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Telvanta"));
    setAccessibleName(QStringLiteral("About Telvanta"));
    CreateControls();
    m_menuCommands.Bind(QStringLiteral("FileCloseWindow"), [this] {
        close();
        return true;
    });
    EscapeKey::Runs(*this, [this] { close(); });
    // The size must be settled before the move below, which takes half of width() and height()
    // from the centre: a width of 284 puts the left edge 142 pixels left of it.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
    // Writes into a label, so it has to follow CreateControls.
    StatAppVersion_Open();
    Event_Open();
}

AboutWindow::~AboutWindow()
{
    // The comparison keeps the destruction of some other instance from clearing the pointer to the
    // shared one.
    if (openWindow == this)
        openWindow = nullptr;
}

// The reference is good only while the window lives. Callers should ask again each time and not
// store it, since closing the window deletes the object.
AboutWindow& AboutWindow::Instance()
{
    if (!openWindow)
        openWindow = new AboutWindow;
    return *openWindow;
}

// Lays everything out for the taller form with credits; SetupWindow later moves or hides what
// differs. Positions are relative to Content, not to the window.
void AboutWindow::CreateControls()
{
    Content = WindowMenuBar::InstallFixed(*this, QSize(Width, HeightWithCredits)).content;
    Content->setObjectName(QStringLiteral("Content"));

    AppIconCanvas =
        FixedControls::Picture(Content, "AppIconCanvas", {110, 8, 64, 64}, Globals::myIcon());

    StatAppName = MakeLabel(Content, "StatAppName", {20, 86, 244, 16}, 14, QStringLiteral("Telvanta"));
    // font() gives a copy, so the bold version has to be set back on the label to have any effect.
    QFont bold = StatAppName->font();
    bold.setBold(true);
    StatAppName->setFont(bold);
    StatAppVersion = MakeLabel(Content, "StatAppVersion", {20, 112, 244, 12}, 10,
                               QStringLiteral("Version "));

    EditAppCredits = new SATextArea(Content);
    EditAppCredits->setObjectName(QStringLiteral("EditAppCredits"));
    EditAppCredits->setAccessibleName(QStringLiteral("Credits"));
    EditAppCredits->setGeometry(0, 132, Width, 140);
    EditAppCredits->setReadOnly(true);
    EditAppCredits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditAppCredits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditAppCredits->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont creditsFont = EditAppCredits->font();
    creditsFont.setPixelSize(CreditsSize);
    EditAppCredits->setFont(creditsFont);
    QPalette creditsColours = EditAppCredits->palette();
    // Base and text are fixed together: with only one of them set, a dark palette could leave
    // light text on white or dark text on dark.
    creditsColours.setColor(QPalette::Base, Qt::white);
    creditsColours.setColor(QPalette::Text, Qt::black);
    EditAppCredits->setPalette(creditsColours);

    StatAppCopyright = MakeLabel(Content, "StatAppCopyright", {20, CopyrightTopWithCredits, 244, 26}, 10,
                                 QStringLiteral("\u00A9 2004-2026 Velnor Software\n"
                                                "All rights reserved."));
    StatAppCopyright->setWordWrap(true);

    StaticText10 = MakeLabel(Content, "StaticText10", {20, 326, 244, 16}, 10, HomeHost);
    // Pure blue on a dark window cannot be read: there the palette's own link colour is
    // taken, and either one only where it reads on the window.
    QPalette blue = StaticText10->palette();
    const QColor link = TextContrast::DarkScheme(blue) ? blue.color(QPalette::Link) : QColor(0x00, 0x00, 0xFF);
    blue.setColor(QPalette::WindowText, TextContrast::On(blue.color(QPalette::Window), link));
    StaticText10->setPalette(blue);
    StaticText10->setCursor(Qt::PointingHandCursor);
    // Mouse events on the line now reach eventFilter before the label sees them, which lets a
    // plain label act as a link.
    StaticText10->installEventFilter(this);
}

void AboutWindow::Event_Open()
{
    ExceptionHandler::Guarded("AboutWindow.Open", [this] {
        if (Preferences::CurrentLocation().DoNotShowInDock)
            Globals::SelectWindow(this);
    });
}

void AboutWindow::StatAppVersion_Open()
{
    ExceptionHandler::Guarded("AboutWindow.StatAppVersion.Open", [this] {
        StatAppVersion->setText(QStringLiteral("Version ") + Bundle::ShortVersion());
    });
}

// Handles the left button on the site line and passes everything else to the base class. The event
// type is tested before the cast, because only mouse events may be read as QMouseEvent.
bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == StaticText10 && (press || event->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Returning true consumes the press. A plain label would otherwise ignore it, the press
        // would go on to the parent, and the release would not come back to the line.
        if (press)
            return StaticText10_MouseDown();
        // The press made the line the receiver of the release, wherever it happens.
        StaticText10_MouseUp();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool AboutWindow::StaticText10_MouseDown()
{
    return ExceptionHandler::Guarded("AboutWindow.StaticText10.MouseDown", [] { return true; });
}

void AboutWindow::StaticText10_MouseUp()
{
    ExceptionHandler::Guarded("AboutWindow.StaticText10.MouseUp", [] {
        DesktopServices::Current().OpenURL(HomePage, QStringLiteral("the Velnor home page"));
    });
}

// UseCredits must be set before SetupWindow reads it, and show() must come after, because changing
// window flags hides a visible window. Calling this on an open window switches it between the two
// forms.
void AboutWindow::Show(bool useCredits)
{
    ExceptionHandler::Guarded("AboutWindow.Show", [&] {
        UseCredits = useCredits;
        SetupWindow();
        show();
        raise();
        activateWindow();
    });
}

void AboutWindow::SetupWindow()
{
    ExceptionHandler::Guarded("AboutWindow.SetupWindow", [this] {
        // The window keeps its close box but, as the About box, gives up its minimise box.
        if (windowFlags() & Qt::WindowMinimizeButtonHint)
            setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
        if (UseCredits) {
            // The text is loaded anew each time, which also returns the credits to their first
            // line.
            SetCreditsFieldTextFromString(Credits(), true);
            StatAppCopyright->move(StatAppCopyright->x(), CopyrightTopWithCredits);
            EditAppCredits->setVisible(true);
            Content->setFixedSize(Width, HeightWithCredits);
        } else {
            EditAppCredits->setVisible(false);
            StatAppCopyright->move(StatAppCopyright->x(), CopyrightTopWithoutCredits);
            Content->setFixedSize(Width, HeightWithoutCredits);
        }
    });
}

// Loads the credits from a text resource, preferring the system language. The first candidate that
// opens wins, even if it is empty; if none opens, the field keeps its present text.
void AboutWindow::SetCreditsFieldText(const QString& resourceName, bool applyMarkup)
{
    ExceptionHandler::Guarded("AboutWindow.SetCreditsFieldText", [&] {
        // The name must be a bare file name without its extension. Refusing slashes and a leading
        // dot keeps the path inside the two folders searched below.
        if (resourceName.isEmpty() || resourceName.contains(QLatin1Char('/'))
            || resourceName.startsWith(QLatin1Char('.')))
            return;
        const QString fileName = resourceName + QStringLiteral(".txt");
        // Keeps only the part before the underscore: "de_DE" gives "de", so for the name "Credits"
        // the search tries de.lproj/Credits.txt and then Credits.txt.
        const QString language = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
        const QStringList candidates = {
            Bundle::ResourcesPath() + QLatin1Char('/') + language + QStringLiteral(".lproj/") + fileName,
            Bundle::ResourcesPath() + QLatin1Char('/') + fileName};
        for (const QString& path : candidates) {
            RegularFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            SetCreditsFieldTextFromString(QString::fromUtf8(file.readAll()), applyMarkup);
            return;
        }
    });
}

void AboutWindow::SetCreditsFieldTextFromString(const QString& creditsText, bool applyMarkup)
{
    ExceptionHandler::Guarded("AboutWindow.SetCreditsFieldTextFromString", [&] {
        QString text = creditsText;
        // Pairs must be replaced before single carriage returns; in the other order "\r\n" would
        // become two line feeds and show an extra blank line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // The tags go in as literal characters first, since CreditsMarkup works on the finished
        // document. With applyMarkup false they stay visible as text.
        EditAppCredits->setPlainText(text);
        if (applyMarkup)
            CreditsMarkup::Apply(*EditAppCredits->document());
        QTextCursor start = EditAppCredits->textCursor();
        // textCursor() returns a copy, so moving it changes nothing on screen until it is set back
        // on the field.
        start.movePosition(QTextCursor::Start);
        EditAppCredits->setTextCursor(start);
        EditAppCredits->verticalScrollBar()->setValue(0);
    });
}

// The static string is built once and outlives every window, so the returned reference stays
// valid. Its lines end in a bare "\r", which SetCreditsFieldTextFromString turns into line feeds.
const QString& AboutWindow::Credits()
{
    static const QString credits = QStringLiteral(
        "<b>Design and Programming</b>\r"
        "      Ilse Marrow\r"
        "      Tobias Venn\r"
        "\r"
        "<b>Dial Rules and Country Tables</b>\r"
        "      Rosalind Okafor\r"
        "      Pieter van Hal\r"
        "\r"
        "<b>Pictures and Icons</b>\r"
        "      Mara Lindqvist\r"
        "\r"
        "<b><i>Testing and Good Advice</i></b>\r"
        "      Jonas Ferreira\r"
        "      Aiko Brand\r"
        "      Samuel Oduya\r"
        "\r"
        "<b>Thanks</b>\r"
        "<font size=\"10\">To everyone who wrote in with a number that would not dial, a "
        "country whose rules had changed or a modem that needed one more pause: Telvanta "
        "dials better for each of you.</font>");
    return credits;
}
