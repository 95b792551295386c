/*
 * Shows the log in a window of which one is kept at a time, with a search field and toolbar
 * commands around a read-only text area. Get makes the window when there is none: the constructor
 * builds the controls and menu handlers, then Open places the search field, sizes and centres the
 * window and fills the view. The search handlers set RegExFilter and renew FilterPause without
 * filling the view themselves; RefreshView reads the filter to choose between the matching lines
 * and the whole file. Closing deletes the window, so the next Get builds another.
 */
#include "log/LogWD.h"

#include "dialing/LogModule.h"
#include "log/LogFilter.h"
#include "log/LogSlices.h"
#include "log/LogTextArea.h"
#include "log/LogToolbar.h"
#include "log/clearLogConfirmWD.h"
#include "shell/ExceptionHandler.h"
#include "shell/Menu.h"
#include "shell/SubsystemServices.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/SharedPalette.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Set by the constructor and cleared by the destructor, so it is null whenever no window exists;
// it does not own the window.
LogWD* openWindow = nullptr;

constexpr int BottomBar = 21;
const QSize ContentSize(500, 244);
const QSize MinimumContentSize(400, 200);

} // namespace

LogWD* LogWD::Instance() { return openWindow; }

LogWD* LogWD::Get()
{
    if (!openWindow) {
        auto* window = new LogWD;
        // The constructor has already put the window in openWindow, so the return below gives this
        // one.
        window->Open();
    }
    return openWindow;
}

LogWD* LogWD::Show()
{
    LogWD* window = Get();
    // Clears the minimized bit alone, so a maximized window comes back maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void LogWD::InstallServices()
{
    SubsystemServices::Current().ShowLogWindow = [] { Show(); };
}

LogWD::LogWD()
{
    openWindow = this;
    setObjectName(QStringLiteral("LogWD"));
    // close() then leads to the destructor, which empties openWindow; a pointer kept from Get or
    // Show is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Telvanta Log"));
    CreateControls();
    AddMenuHandlers();
}

LogWD::~LogWD()
{
    if (openWindow == this)
        openWindow = nullptr;
}

void LogWD::CreateControls()
{
    const WindowMenuBar::Frame frame = WindowMenuBar::Install(*this);
    MenuBar = frame.menuBar;
    QVBoxLayout* layout = frame.column;
    layout->setContentsMargins(0, 0, 0, BottomBar);

    LogToolbar1 = new LogToolbar(this);
    layout->addWidget(LogToolbar1);

    LogFieldEDT = new LogTextArea(this);
    LogFieldEDT->setObjectName(QStringLiteral("LogFieldEDT"));
    LogFieldEDT->setAccessibleName(QStringLiteral("Log"));
    LogFieldEDT->setReadOnly(true);
    // Has to follow setReadOnly, which sets the flags to mouse selection alone and would drop
    // selection by keyboard.
    LogFieldEDT->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    LogFieldEDT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogFieldEDT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LogFieldEDT->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont monospaced(QStringLiteral("Monaco"), 10);
    monospaced.setStyleHint(QFont::TypeWriter);
    // The font change reaches LogTextArea::changeEvent, which measures the tab stops anew for this
    // font.
    LogFieldEDT->setFont(monospaced);
    // Black on white whatever the palette, shared by every log window's text area, so a
    // window opened again draws its scroll bar with what the style cached for the one before.
    new SharedPalette(LogFieldEDT, [](QPalette colours) {
        colours.setColor(QPalette::Base, Qt::white);
        colours.setColor(QPalette::Text, Qt::black);
        // The selection shows only while the field has the focus.
        colours.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
        return colours;
    });
    layout->addWidget(LogFieldEDT, 1);

    SearchField = new QLineEdit;
    SearchField->setObjectName(QStringLiteral("SearchField"));
    SearchField->setPlaceholderText(QStringLiteral("Search"));
    SearchField->setAccessibleName(QStringLiteral("Search"));
    SearchField->setMinimumWidth(110);
    SearchField->setMaximumWidth(200);
    SearchCancel = SearchField->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                          QLineEdit::TrailingPosition);
    SearchCancel->setObjectName(QStringLiteral("SearchCancel"));
    SearchCancel->setVisible(false);

    connect(SearchField, &QLineEdit::textChanged, this, &LogWD::SearchField_TextChanged);
    connect(SearchCancel, &QAction::triggered, this, &LogWD::SearchField_Cancel);
    connect(LogToolbar1, &LogToolbar::Action, this, &LogWD::LogToolbar1_Action);
}

void LogWD::AddMenuHandlers()
{
    // Each handler lets the command pass on; nothing else handles these items.
    MenuHandlers& m = m_menuCommands;
    m.Bind(QStringLiteral("FileCloseWindow"), [this] {
        // WA_DeleteOnClose deletes through the event loop, so this handler still returns on a
        // living window.
        close();
        return false;
    });
    EscapeKey::Runs(*this, [this] { close(); });
    m.Bind(QStringLiteral("WindowMinimize"), [this] {
        showMinimized();
        return false;
    });
    m.Bind(QStringLiteral("WindowZoom"), [this] {
        showMaximized();
        return false;
    });
    m.Bind(QStringLiteral("EditFind"), [this] {
        SearchField->setFocus();
        SearchField->selectAll();
        return false;
    });
    m.SetEnabler([this](Menu& bar) { EnableMenuItems(bar); });
}

void LogWD::EnableMenuItems(Menu& bar)
{
    ExceptionHandler::Guarded("LogWD.EnableMenuItems", [&] {
        if (MenuItem* item = bar.Find(QStringLiteral("EditFind")))
            item->SetEnabled(true);
    });
}

void LogWD::Open()
{
    ExceptionHandler::Guarded("LogWD.Open", [this] {
        SetBottomBorder(BottomBar);
        // Comes before the size hint is taken, so that the toolbar's height counts the search
        // field, and before setTabOrder, which needs both widgets in one window.
        LogToolbar1->AppendSearchField(SearchField, QStringLiteral("Search"));
        setTabOrder(LogFieldEDT, SearchField);
        // The content sizes leave out the menu bar, the toolbar and the bottom strip. With height
        // hints of 22 and 50, chrome is 22 + 50 + 21 = 93: the window opens at 500 by 337 and
        // shrinks no further than 400 by 293.
        const int chrome = MenuBar->sizeHint().height() + LogToolbar1->sizeHint().height() + BottomBar;
        setMinimumSize(MinimumContentSize.width(), MinimumContentSize.height() + chrome);
        setMaximumSize(32000, 32000);
        resize(ContentSize.width(), ContentSize.height() + chrome);
        const QWidget* front = QApplication::activeWindow();
        // With no active window of the program the primary screen is used; with no screen at all
        // the window is not moved.
        const QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        SetRoundBottom(true);
        RefreshView();
    });
}

void LogWD::RefreshView()
{
    ExceptionHandler::Guarded("LogWD.RefreshView", [this] {
        if (LogModule::LogFile.isEmpty())
            LogModule::LogFileCreate();
        const QString path = LogModule::LogFile;
        if (RegExFilter && !RegExFilter->pattern().isEmpty()) {
            // Null when the file cannot be opened; control then falls to OfFile below, which gives
            // the empty text, so the view is cleared rather than left with old lines.
            if (std::unique_ptr<LogSlices> lines = LogSlices::MatchingLines(path, *RegExFilter)) {
                LogFieldEDT->Fill(std::move(lines));
                return;
            }
        }
        // The whole log as stored, what LogModule::LogGet gives, but read as the view takes
        // it in, so that a large log is never held twice.
        LogFieldEDT->Fill(LogSlices::OfFile(path));
    });
}

QString LogWD::CleanQuery(const QString& text)
{
    return ExceptionHandler::Guarded("LogWD.CleanQuery", [&] { return LogFilter::CleanQuery(text); });
}

void LogWD::SearchField_TextChanged()
{
    ExceptionHandler::Guarded("LogWD.SearchField.TextChanged", [this] {
        const QString text = SearchField->text();
        // Empty text means no filter, so the next RefreshView shows the whole log.
        if (text.isEmpty()) {
            RegExFilter.reset();
            FilterPause = std::make_unique<FilterTimer>();
            SearchCancel->setVisible(false);
            return;
        }
        SearchCancel->setVisible(true);
        RegExFilter = LogFilter::Expression(CleanQuery(text));
        FilterPause = std::make_unique<FilterTimer>();
    });
}

void LogWD::SearchField_Cancel()
{
    ExceptionHandler::Guarded("LogWD.SearchField.Cancel", [this] {
        {
            // clear() would otherwise emit textChanged and run SearchField_TextChanged, which does
            // the same work as the lines below.
            const QSignalBlocker quiet(SearchField);
            SearchField->clear();
        }
        RegExFilter.reset();
        FilterPause = std::make_unique<FilterTimer>();
        SearchCancel->setVisible(false);
    });
}

void LogWD::LogToolbar1_Action(QAction* item)
{
    ExceptionHandler::Guarded("LogWD.LogToolbar1.Action", [&] {
        // The names are those LogToolbar gives its items; a name that matches none is ignored.
        const QString name = item->objectName();
        if (name.compare(QLatin1String("ClearItem"), Qt::CaseInsensitive) == 0) {
            clearLogConfirmWD::Get()->ShowWithin(this);
        } else if (name.compare(QLatin1String("ReloadItem"), Qt::CaseInsensitive) == 0) {
            RefreshView();
        } else if (name.compare(QLatin1String("MarkItem"), Qt::CaseInsensitive) == 0) {
            // The mark goes first, so that the file is read again after it.
            LogModule::LogMark();
            RefreshView();
        }
    });
}
