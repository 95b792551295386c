/*
 * Asks whether to abandon the setup assistant and blocks its caller until the answer is in.
 * ShowModalWithin builds the sheet, or takes the one already open, and runs it in a nested event
 * loop. Each button writes closeConfirmed in the assistant and then ends that loop. The sheet
 * registers itself in openSheet while it lives, which is what Instance returns.
 */
#include "setup/SetupConfirmQuitWD.h"

#include "setup/SetupWD.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/FixedControls.h"
#include "toolkit/SystemFonts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<SetupConfirmQuitWD> openSheet;

} // namespace

SetupConfirmQuitWD* SetupConfirmQuitWD::Instance() { return openSheet; }

void SetupConfirmQuitWD::ShowModalWithin(SetupWD& assistant)
{
    QPointer<SetupConfirmQuitWD> sheet = openSheet ? openSheet.data() : new SetupConfirmQuitWD(assistant);
    sheet->exec();
}

SetupConfirmQuitWD::SetupConfirmQuitWD(SetupWD& assistant)
    : QDialog(&assistant, Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , assistant(assistant)
{
    openSheet = this;
    setObjectName(QStringLiteral("SetupConfirmQuitWD"));
    // The sheet is deleted once exec returns, so the answer has to live in the assistant, not
    // here.
    setAttribute(Qt::WA_DeleteOnClose);
    // Set before exec, which would otherwise make the dialog block the whole application instead
    // of the assistant's window.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(assistant.windowTitle());
    const WindowMenuBar::FixedFrame frame = WindowMenuBar::InstallFixed(*this, QSize(421, 137));
    QWidget* content = frame.content;

    QFont bold = font();
    bold.setBold(true);

    Canvas1 = FixedControls::Picture(content, "Canvas1", {25, 14, 64, 64}, Globals::myIcon());
    StaticText1 = FixedControls::WrappedLabel(
        content, "StaticText1", {106, 14, 288, 40},
        QStringLiteral("Are you sure you want to abort the Setup Assistant?"), bold);
    StaticText2 = FixedControls::WrappedLabel(
        content, "StaticText2", {106, 58, 288, 35},
        QStringLiteral("You will have to run the Setup Assistant again from the beginning if you abort now."),
        SystemFonts::Small(font()));
    PushButton2 = FixedControls::Button(content, "PushButton2", {226, 97, 81, 20}, QStringLiteral("Cancel"));
    PushButton1 = FixedControls::Button(content, "PushButton1", {319, 97, 82, 20}, QStringLiteral("OK"));
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &SetupConfirmQuitWD::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &SetupConfirmQuitWD::PushButton2_Action);
    WindowMenuBar::GrowToFont(frame);
}

SetupConfirmQuitWD::~SetupConfirmQuitWD()
{
    // A QPointer clears itself only in the QObject destructor, so clearing it here keeps Instance
    // from returning a half-destroyed sheet.
    if (openSheet == this)
        openSheet = nullptr;
}

void SetupConfirmQuitWD::PushButton1_Action()
{
    ExceptionHandler::Guarded("SetupConfirmQuitWD.PushButton1.Action", [this] {
        // The answer is stored before accept ends the loop, so it is in place when ShowModalWithin
        // returns.
        assistant.closeConfirmed = true;
        accept();
    });
}

void SetupConfirmQuitWD::PushButton2_Action()
{
    ExceptionHandler::Guarded("SetupConfirmQuitWD.PushButton2.Action", [this] {
        assistant.closeConfirmed = false;
        // The base class is named on purpose: the override of reject calls this method, so a plain
        // reject() would recurse without end.
        QDialog::reject();
    });
}

void SetupConfirmQuitWD::reject() { PushButton2_Action(); }
