/*
 * Runs the dialog that puts a call into the user's calendar, as a to-do item or as an event on a
 * chosen day. Construction stores the contact, builds the controls, opens the calendar and then
 * the window, and shows it. The choice of item type switches the date controls as one group; the
 * arrows step the calendar, whose DateChanged refreshes both date labels. Create builds a dial
 * link from the stored contact, sends it with the title, closes the window and reports a file that
 * was not written.
 */
#include "calendar/icalScheduleWD.h"

#include "calendar/ClickArea.h"
#include "calendar/MiniCalendar.h"
#include "calendar/MonthArrow.h"
#include "calendar/iCalScripts.h"
#include "shell/AlertFunctions.h"
#include "shell/DialURL.h"
#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/FixedControls.h"
#include "toolkit/FocusFrame.h"
#include "toolkit/SystemFonts.h"
#include "toolkit/WrappingEditField.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The controls' fixed positions are laid out within this area: the bottom buttons end at x 211 +
// 69 = 280 and y 372 + 20 = 392.
constexpr QSize ContentSize(296, 414);

QString LongDate(QDate date) { return QLocale().toString(date, QLocale::LongFormat); }

// Tells the user when the item's file could not be written. A file that no program
// opens is told by the hand-over itself.
void ReportNotWritten(const QString& problem)
{
    // Without a problem text the parentheses go too, and the sentence ends after the folder.
    const QString reason = problem.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(problem);
    // Both values go in with a single arg call, so a "%2" inside the folder's path is not taken
    // for a placeholder.
    Globals::ErrorAlert(QStringLiteral("The item could not be put into your calendar."),
                        QStringLiteral("The calendar file could not be written in \"%1\"%2.")
                            .arg(CalendarService::Folder(), reason));
}

} // namespace

void icalScheduleWD::InstallServices()
{
    SubsystemServices::Current().OpenicalScheduleWD = [](const QString& name,
                                                         const QString& number) {
        // The pointer is not kept: the window shows itself, and WA_DeleteOnClose frees it once it
        // is closed.
        new icalScheduleWD(name, number);
    };
}

icalScheduleWD::icalScheduleWD(const QString& name, const QString& number)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    ExceptionHandler::Guarded("icalScheduleWD.Constructor", [&] {
        // Stored first: the controls' and the window's opening read them.
        contactName = name;
        contactNumber = number;
        CreateControls();
        // Has to follow CreateControls, which connects DateChanged: the signal raised here for
        // today gives both date labels their first text.
        MiniCalendar1->Event_Open();
        Event_Open();
        show();
    });
}

void icalScheduleWD::CreateControls()
{
    setObjectName(QStringLiteral("icalScheduleWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Schedule Call with iCal"));
    // Modal by attribute and opened with show, so other windows are blocked while the constructor
    // still returns at once.
    setWindowModality(Qt::ApplicationModal);

    const WindowMenuBar::FixedFrame frame = WindowMenuBar::InstallFixed(*this, ContentSize);
    QWidget* content = frame.content;
    content->setObjectName(QStringLiteral("Content"));

    StaticText1 =
        FixedControls::Label(content, "StaticText1", {20, 14, 256, 20}, QStringLiteral("Title"));
    // The title wraps within its box: a long name shows whole, from its first letter.
    icalTitle = new WrappingEditField(content);
    icalTitle->setObjectName(QStringLiteral("icalTitle"));
    icalTitle->setGeometry(20, 34, 260, 47);
    icalTitle->setToolTip(QStringLiteral("The title of the schedule as it will show on iCal."));
    // The handler uses createBTN, made further down, so nothing may change the title before then;
    // its first text comes in Event_Open.
    connect(icalTitle, &QPlainTextEdit::textChanged, this, &icalScheduleWD::icalTitle_TextChange);

    StaticText2 = FixedControls::Label(content, "StaticText2", {20, 93, 258, 20},
                                       QStringLiteral("Clicking the URL in iCal will:"));
    actionTypePOP = new QComboBox(content);
    actionTypePOP->setObjectName(QStringLiteral("actionTypePOP"));
    actionTypePOP->setGeometry(20, 115, 256, 20);
    // The order counts: DialBackLink reads index 0 as asking and the other as dialing. The first
    // item added to an empty combo box becomes current, so asking is the default.
    actionTypePOP->addItems({QStringLiteral("ask to confirm before dialing"),
                             QStringLiteral("dial the phone without ask")});
    actionTypePOP->setToolTip(QStringLiteral(
        "Choose how Telvanta should behave when you click on the iCal link to Telvanta."));

    // The position is the item type throughout: 0 for a to-do, 1 for an event.
    const std::array<QString, 2> eventTypes = {QStringLiteral("Create a To Do item"),
                                               QStringLiteral("Create a Scheduled Event")};
    for (qint32 index = 0; index < 2; ++index) {
        // Radio buttons with the same parent exclude each other in Qt, so no button group is
        // needed.
        auto* radio = new QRadioButton(eventTypes[index], content);
        radio->setObjectName(QStringLiteral("eventTypeRDO"));
        radio->setProperty("Index", index);
        radio->setGeometry(20, 147 + 24 * index, 256, 20);
        eventTypeRDO[index] = radio;
    }
    eventTypeRDO[0]->setChecked(true);
    // Connected once filled: a selection by a click, a key or a screen reader's "Toggle"
    // (which selects without a click) is the user's choice.
    for (qint32 index = 0; index < 2; ++index) {
        // A switch makes both buttons emit toggled, one of them with false; only the newly
        // selected one acts, so the date group is set once.
        connect(eventTypeRDO[index], &QRadioButton::toggled, this, [this, index](bool selected) {
            if (selected)
                eventTypeRDO_Action(index);
        });
    }

    // Must come before the tab order and GrowToFont below, which use the calendar and the click
    // areas it makes.
    CreateDateGroup(content);

    cancelBTN = FixedControls::Button(content, "cancelBTN", {130, 372, 69, 20},
                                      QStringLiteral("Cancel"));
    connect(cancelBTN, &QPushButton::clicked, this, &icalScheduleWD::cancelBTN_Action);
    createBTN = FixedControls::Button(content, "createBTN", {211, 372, 69, 20},
                                      QStringLiteral("Create"));
    createBTN->setDefault(true);
    connect(createBTN, &QPushButton::clicked, this, &icalScheduleWD::createBTN_Action);

    StaticText1->setBuddy(icalTitle);
    StaticText2->setBuddy(actionTypePOP);

    // Each call places its second widget right after its first, so the calls have to follow the
    // chain from start to end.
    setTabOrder(eventTypeRDO[0], eventTypeRDO[1]);
    // A scheduled event's date comes next, once that choice has enabled the calendar.
    setTabOrder(eventTypeRDO[1], MiniCalendar1);
    setTabOrder(MiniCalendar1, icalTitle);
    setTabOrder(icalTitle, createBTN);
    setTabOrder(createBTN, cancelBTN);
    setTabOrder(cancelBTN, actionTypePOP);
    // The calendar and its month arrows draw in pixels of their own, at any font.
    WindowMenuBar::GrowToFont(frame, {MiniCalendar1, decBTN, incBTN});
}

void icalScheduleWD::CreateDateGroup(QWidget* content)
{
    selMonthTXT = FixedControls::Label(content, "selMonthTXT", {58, 199, 100, 18});
    selMonthTXT->setFont(SystemFonts::Small(font()));
    selMonthTXT->setAlignment(Qt::AlignCenter);

    decBTN = new ClickArea(content);
    decBTN->setObjectName(QStringLiteral("decBTN"));
    decBTN->setGeometry(45, 201, 13, 13);
    // The 5-pixel arrow sits in a 13-pixel click area with 4 pixels around it, so a click just
    // beside it counts too.
    BevelButton1 = new MonthArrow(MonthArrow::Direction::Back, decBTN);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setGeometry(4, 4, 5, 5);
    decBTN->setAccessibleName(QStringLiteral("Previous month"));
    connect(decBTN, &ClickArea::MouseUp, this, &icalScheduleWD::decBTN_MouseUp);

    incBTN = new ClickArea(content);
    incBTN->setObjectName(QStringLiteral("incBTN"));
    incBTN->setGeometry(157, 201, 13, 13);
    BevelButton2 = new MonthArrow(MonthArrow::Direction::Forward, incBTN);
    BevelButton2->setObjectName(QStringLiteral("BevelButton2"));
    BevelButton2->setGeometry(5, 4, 5, 5);
    incBTN->setAccessibleName(QStringLiteral("Next month"));
    connect(incBTN, &ClickArea::MouseUp, this, &icalScheduleWD::incBTN_MouseUp);

    MiniCalendar1 = new MiniCalendar(content);
    MiniCalendar1->setObjectName(QStringLiteral("MiniCalendar1"));
    MiniCalendar1->setGeometry(42, 215, 130, 113);
    // The handler also writes to selDateTXT, created just below, so the calendar's date must not
    // change before that label exists.
    connect(MiniCalendar1, &MiniCalendar::DateChanged, this,
            &icalScheduleWD::MiniCalendar1_DateChanged);

    selDateTXT = FixedControls::Label(content, "selDateTXT", {42, 337, 238, 20});
    // The calendar draws no focus of its own.
    new FocusFrame(*content, {MiniCalendar1});

    // Matches the to-do choice, which was checked before its signal was connected and so did not
    // run eventTypeRDO_Action.
    for (QWidget* control : DateGroup())
        control->setEnabled(false);
}

QList<QWidget*> icalScheduleWD::DateGroup() const
{
    // Serves both the disabling at the start and each later switch. The arrows are listed although
    // they are children of the click areas: a widget disabled explicitly does not come back with
    // its parent, so what is disabled through this list must be enabled through it.
    return {decBTN, incBTN, BevelButton1, BevelButton2, selMonthTXT, MiniCalendar1, selDateTXT};
}

void icalScheduleWD::Event_Open()
{
    ExceptionHandler::Guarded("icalScheduleWD.Open", [this] {
        // Name "Office" and number "555" give "Call Office at 555".
        icalTitle->setText(QStringLiteral("Call ") + contactName + QStringLiteral(" at ")
                           + contactNumber);
        // Focus and a full selection let the first key typed replace the suggested title.
        icalTitle->setFocus();
        icalTitle->SelectAllFromStart();
    });
}

void icalScheduleWD::eventTypeRDO_Action(qint32 index)
{
    ExceptionHandler::Guarded("icalScheduleWD.eventTypeRDO().Action", [&] {
        // A to-do has no date, so index 0 disables the group. The calendar keeps its date
        // meanwhile, and switching back to an event shows the same day.
        for (QWidget* control : DateGroup())
            control->setEnabled(index != 0);
    });
}

void icalScheduleWD::icalTitle_TextChange()
{
    // Checked at each change, so clearing the title blocks Create and typing again brings it back.
    ExceptionHandler::Guarded("icalScheduleWD.icalTitle.TextChange",
                              [this] { createBTN->setEnabled(!icalTitle->text().isEmpty()); });
}

void icalScheduleWD::MiniCalendar1_DateChanged()
{
    ExceptionHandler::Guarded("icalScheduleWD.MiniCalendar1.DateChanged", [this] {
        // The signal carries no date, so it is read from the calendar. Opening, arrows, clicks and
        // keys all arrive here, which keeps the two labels in step.
        const QDate date = MiniCalendar1->CurrentDate();
        selDateTXT->setText(LongDate(date));
        selMonthTXT->setText(MiniCalendar1->MonthStr() + QLatin1Char(' ')
                             + QString::number(date.year()));
    });
}

void icalScheduleWD::decBTN_MouseUp()
{
    // The labels need no call here, as the step raises DateChanged. From 31 May it lands on 30
    // April.
    ExceptionHandler::Guarded("icalScheduleWD.decBTN.MouseUp",
                              [this] { MiniCalendar1->MonthDecrease(); });
}

void icalScheduleWD::incBTN_MouseUp()
{
    ExceptionHandler::Guarded("icalScheduleWD.incBTN.MouseUp",
                              [this] { MiniCalendar1->MonthIncrease(); });
}

// Built when Create is pressed, so it follows the pop-up's choice at that moment. Name and number
// are the ones given to the constructor; editing the title does not change whom the link dials.
QString icalScheduleWD::DialBackLink() const
{
    // Each value is coded on its own, so "&" or "=" in a name stays inside the name. No
    // "nodialrules": the location current when the link is followed decides.
    const auto action = actionTypePOP->currentIndex() == 0 ? DialURLRequest::Action::Ask
                                                           : DialURLRequest::Action::Dial;
    return Globals::MakeDialURL(action, contactName, contactNumber);
}

void icalScheduleWD::createBTN_Action()
{
    ExceptionHandler::Guarded("icalScheduleWD.createBTN.Action", [this] {
        const QString link = DialBackLink();
        // Title and date are read while the window is still open; the calendar's date is used for
        // an event alone.
        const CalendarService::Result result =
            eventTypeRDO[0]->isChecked()
                ? Globals::NewiCalToDo(icalTitle->text(), link)
                : Globals::NewiCalEvent(MiniCalendar1->CurrentDate(), icalTitle->text(),
                                        link);
        close();
        // Closing has set the window's deletion going, so the report takes what it needs from the
        // local result and touches no member.
        if (result.file.isEmpty())
            ReportNotWritten(result.problem);
    });
}

void icalScheduleWD::cancelBTN_Action()
{
    // Nothing has been sent before Create, so closing is all that cancelling takes.
    ExceptionHandler::Guarded("icalScheduleWD.cancelBTN.Action", [this] { close(); });
}

void icalScheduleWD::keyPressEvent(QKeyEvent* event)
{
    // On macOS Qt reports the Command key as ControlModifier; on other platforms this is Ctrl and
    // the period.
    const bool commandPeriod =
        event->key() == Qt::Key_Period && (event->modifiers() & Qt::ControlModifier);
    if (event->key() == Qt::Key_Escape || commandPeriod) {
        event->accept();
        // The keys share the button's path in place of QDialog's own Escape handling, which calls
        // reject.
        cancelBTN_Action();
        return;
    }
    // Other keys, such as Enter for the default button, are left to QDialog.
    QDialog::keyPressEvent(event);
}
