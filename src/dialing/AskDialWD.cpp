#include "dialing/AskDialWD.h"

#include "dialing/CallControl.h"
#include "platform/PhoneText.h"
#include "settings/DialRules.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/FixedControls.h"
#include "toolkit/SystemFonts.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Every text of this window is shown as it is: names and numbers come from other
// programs and must never be read as markup.
QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry,
                  Qt::Alignment alignment, const QFont& font, const QString& text = {})
{
    return FixedControls::Label(parent, name, geometry, text, alignment | Qt::AlignVCenter, font);
}

} // namespace

AskDialWD::AskDialWD(const QString& name, const QString& number, bool noDialRules)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                    | Qt::WindowMinimizeButtonHint)
{
    ExceptionHandler::Guarded("AskDialWD.Constructor", [&] {
        // The window's texts are read from these when it opens.
        AskDialName = name;
        AskDialNumber = number;
        AskNoDialRules = noDialRules;
        CreateControls();
        EscapeKey::Runs(*this, [this] { cancelBTN_Action(); });
        Event_Open();
        show();
    });
}

void AskDialWD::CreateControls()
{
    setObjectName(QStringLiteral("AskDialWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dial Confirmation"));
    setWindowModality(Qt::ApplicationModal);

    QWidget* content = WindowMenuBar::InstallFixed(*this, QSize(480, 165)).content;
    content->setObjectName(QStringLiteral("Content"));

    QFont bold = font();
    bold.setBold(true);
    const QFont small = SystemFonts::Small(font());

    Canvas1 = FixedControls::Picture(content, "Canvas1", {20, 14, 64, 64}, Globals::myIcon());

    StaticText1 = MakeLabel(content, "StaticText1", {96, 14, 364, 20}, Qt::AlignLeft, bold,
                            QStringLiteral("Do you want to dial the following phone number?"));
    StaticText2 = MakeLabel(content, "StaticText2", {96, 46, 97, 18}, Qt::AlignRight, small,
                            QStringLiteral("Contact name:"));
    StaticText3 = MakeLabel(content, "StaticText3", {96, 68, 97, 18}, Qt::AlignRight, small,
                            QStringLiteral("Phone number:"));
    StaticText4 = MakeLabel(content, "StaticText4", {54, 90, 139, 18}, Qt::AlignRight, small,
                            QStringLiteral("Number to dial:"));
    contactTXT = MakeLabel(content, "contactTXT", {205, 46, 255, 18}, Qt::AlignLeft, small);
    phoneTXT = MakeLabel(content, "phoneTXT", {205, 68, 255, 18}, Qt::AlignLeft, small);
    numberTXT = MakeLabel(content, "numberTXT", {205, 90, 255, 18}, Qt::AlignLeft, small);

    dialBTN =
        FixedControls::Button(content, "dialBTN", {380, 120, 80, 20}, QStringLiteral("Dial"));
    dialBTN->setDefault(true);
    connect(dialBTN, &QPushButton::clicked, this, &AskDialWD::dialBTN_Action);
    cancelBTN = FixedControls::Button(content, "cancelBTN", {288, 120, 80, 20},
                                      QStringLiteral("Cancel"));
    connect(cancelBTN, &QPushButton::clicked, this, &AskDialWD::cancelBTN_Action);
    setTabOrder(dialBTN, cancelBTN);
}

void AskDialWD::Event_Open()
{
    ExceptionHandler::Guarded("AskDialWD.Open", [this] {
        contactTXT->setText(AskDialName);
        phoneTXT->setText(PhoneText::ShownLeftToRight(AskDialNumber));
        numberTXT->setText(DialString());
    });
}

QString AskDialWD::DialString() const
{
    return Globals::DialStringOf(AskDialNumber, AskNoDialRules);
}

void AskDialWD::dialBTN_Action()
{
    ExceptionHandler::Guarded("AskDialWD.dialBTN.Action", [this] {
        const QString dialString = DialString();
        const QString label = AskDialName;
        close();
        if (Globals::ModemBusy())
            return;
        if (!Globals::DialNumber(label, dialString))
            Globals::ModemError();
    });
}

void AskDialWD::cancelBTN_Action()
{
    ExceptionHandler::Guarded("AskDialWD.cancelBTN.Action", [this] { close(); });
}
