/*
 * Asks before the log is erased and, on OK, erases it. Get makes the sheet hidden and ShowWithin
 * ties it to a parent window and shows it. OK closes the sheet, clears the log, has an open log
 * window read it again and then reports a failure if there was one. Cancel, Escape and the
 * window's close all end in PushButton2_Action. Closing deletes the sheet, and its destructor
 * clears openSheet, so the next Get makes a new one.
 */
#include "log/clearLogConfirmWD.h"

#include "dialing/LogModule.h"
#include "log/LogWD.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "toolkit/FixedControls.h"
#include "toolkit/SystemFonts.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

clearLogConfirmWD* openSheet = nullptr;

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, const QFont& font,
                  const QString& text)
{
    return FixedControls::Label(parent, name, geometry, text, Qt::AlignLeft | Qt::AlignVCenter,
                                font);
}

// Over the log window, which shows the log as it still is.
void TellNotCleared(const ProgramFolder::Failure& failure)
{
    Globals::ShowStandardConfirm(
        0, QStringLiteral("The log could not be cleared."),
        QStringLiteral("Telvanta could not write \"%1\" (%2). The log keeps what it held.")
            .arg(failure.path, failure.reason),
        QStringLiteral(" "), QString(), QString(), false, 1, 0, true, true);
}

} // namespace

clearLogConfirmWD* clearLogConfirmWD::Instance() { return openSheet; }

clearLogConfirmWD* clearLogConfirmWD::Get()
{
    if (!openSheet)
        openSheet = new clearLogConfirmWD;
    return openSheet;
}

clearLogConfirmWD::clearLogConfirmWD()
{
    setObjectName(QStringLiteral("clearLogConfirmWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Titled by what it asks, so that a task switcher tells it from the log window.
    setWindowTitle(QStringLiteral("Erase the Log"));
    setAccessibleName(QStringLiteral("Erase the log"));
    CreateControls();
}

clearLogConfirmWD::~clearLogConfirmWD()
{
    // Also reached when the parent window is destroyed under an open sheet, which ShowWithin made
    // its child. Without this, Instance would hand out a dangling pointer.
    if (openSheet == this)
        openSheet = nullptr;
}

void clearLogConfirmWD::CreateControls()
{
    Canvas1 = FixedControls::Picture(
        this, "Canvas1", {20, 14, 64, 64},
        style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));

    QFont bold = font();
    bold.setBold(true);
    StaticText1 = MakeLabel(this, "StaticText1", {96, 14, 350, 20}, bold,
                            QStringLiteral("Are you sure you want to completely erase the log?"));
    StaticText2 = MakeLabel(this, "StaticText2", {96, 39, 350, 20}, SystemFonts::Small(font()),
                            QStringLiteral("If you press OK the Telvanta log will be erased."));

    // The sheet is 460 pixels wide, or wider where the system font needs it for the
    // question, with the buttons kept at its right edge.
    const int textWidth = std::max(StaticText1->sizeHint().width(), StaticText2->sizeHint().width());
    // 96 is the left edge of the texts and 20 the right margin, so texts up to 344 pixels wide
    // keep the sheet at 460. A text of 400 gives 516 and a shift of 56: OK then starts at 427 and
    // ends at 496, still 20 from the edge.
    const int width = std::max(460, 96 + textWidth + 20);
    setFixedSize(width, 129);
    for (QLabel* label : {StaticText1, StaticText2})
        label->resize(width - 96 - 14, label->height());
    const int shift = width - 460;

    PushButton1 =
        FixedControls::Button(this, "PushButton1", {371 + shift, 90, 69, 20}, QStringLiteral("OK"));
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &clearLogConfirmWD::PushButton1_Action);
    PushButton2 = FixedControls::Button(this, "PushButton2", {290 + shift, 90, 69, 20},
                                        QStringLiteral("Cancel"));
    connect(PushButton2, &QPushButton::clicked, this, &clearLogConfirmWD::PushButton2_Action);
    setTabOrder(PushButton1, PushButton2);
}

void clearLogConfirmWD::ShowWithin(QWidget* parent)
{
    // A dialog that blocks its parent window alone is this platform's sheet.
    setParent(parent, Qt::Sheet);
    // Has to come before show, as a change of modality has no effect on a visible window. The show
    // is needed in any case, because setParent hides the widget.
    setWindowModality(Qt::WindowModal);
    show();
    PushButton1->setFocus();
}

void clearLogConfirmWD::PushButton1_Action()
{
    ExceptionHandler::Guarded("clearLogConfirmWD.PushButton1.Action", [this] {
        // Closes the sheet first, so that it no longer blocks the log window when the failure
        // alert comes up. Closing also schedules the sheet's deletion, so the steps below use none
        // of its members.
        done(QDialog::Accepted);
        ProgramFolder::Failure failure;
        const bool cleared = LogModule::LogClear(&failure);
        if (LogWD* window = LogWD::Instance())
            window->RefreshView();
        if (!cleared)
            TellNotCleared(failure);
    });
}

void clearLogConfirmWD::PushButton2_Action()
{
    // Calls done and not reject: reject is overridden to come here, and the two would call each
    // other without end.
    ExceptionHandler::Guarded("clearLogConfirmWD.PushButton2.Action", [this] { done(QDialog::Rejected); });
}

// Escape and the window's own close both answer Cancel.
void clearLogConfirmWD::reject() { PushButton2_Action(); }
