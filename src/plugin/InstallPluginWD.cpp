/*
 * Runs the modal offer to install the address book plug-in and reports how the install went.
 * ShowModal() gets the one window from Instance(), runs it until a button closes it, and then
 * disposes of it. openWindow is the shared state: it names the living window and is cleared by the
 * destructor, so a later request builds a new one.
 */
#include "plugin/InstallPluginWD.h"

#include "plugin/AddressBookPlugin.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "shell/ProjectResources.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/FixedControls.h"
#include "toolkit/SystemFonts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

InstallPluginWD* openWindow = nullptr;

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, const QFont& font,
                  const QString& text)
{
    return FixedControls::Label(parent, name, geometry, text, Qt::AlignLeft | Qt::AlignTop, font);
}

} // namespace

InstallPluginWD::InstallPluginWD()
    : NoCancelDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("InstallPluginWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Install Plugin"));
    CreateControls();
    // "Not Now" is the way out that Escape takes, as the window has no close box.
    EscapeKey::Runs(*this, [this] { NotNowBTN_Action(); });
}

InstallPluginWD::~InstallPluginWD()
{
    // Without this, Instance() would hand out a deleted window.
    if (openWindow == this)
        openWindow = nullptr;
}

InstallPluginWD& InstallPluginWD::Instance()
{
    if (!openWindow)
        openWindow = new InstallPluginWD;
    return *openWindow;
}

void InstallPluginWD::ShowModal()
{
    // A second request while the offer stands brings it forward and returns at once, instead of
    // starting another exec() on the same window.
    if (openWindow && openWindow->isVisible()) {
        Globals::SelectWindow(openWindow);
        return;
    }
    // exec() may already have deleted the window because of WA_DeleteOnClose; the QPointer is then
    // null and the delete after it does nothing.
    QPointer<InstallPluginWD> window = &Instance();
    window->exec();
    // The next request makes a new window.
    delete window.data();
}

void InstallPluginWD::CreateControls()
{
    // The geometries below are relative to this content widget. Picture, text and Install button
    // share one right edge: 255 + 164, 20 + 399 and 336 + 83 all give 419.
    QWidget* content = WindowMenuBar::InstallFixed(*this, QSize(440, 219)).content;
    content->setObjectName(QStringLiteral("Content"));

    QFont bold = font();
    bold.setBold(true);

    Canvas1 = new QLabel(content);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(255, 14, 164, 60);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setPixmap(ProjectResources::plugin());

    StaticText1 = MakeLabel(content, "StaticText1", {20, 14, 235, 20}, bold,
                            QStringLiteral("Install Address Book Plugin"));
    StaticText3 = MakeLabel(content, "StaticText3", {20, 37, 203, 20}, SystemFonts::Small(font()),
                            QStringLiteral("Dial within Address Book"));
    StaticText2 = FixedControls::WrappedLabel(
        content, "StaticText2", {20, 86, 399, 86},
        QStringLiteral("Telvanta can be used to dial directly from the Address Book application. "
                       "To let Address Book dial phone numbers with Telvanta, an Address Book "
                       "Plugin must be installed.\n\nDo you want to install the plugin now?"),
        font());

    NotNowBTN =
        FixedControls::Button(content, "NotNowBTN", {241, 184, 83, 20}, QStringLiteral("Not Now"));
    connect(NotNowBTN, &QPushButton::clicked, this, &InstallPluginWD::NotNowBTN_Action);
    InstallBTN =
        FixedControls::Button(content, "InstallBTN", {336, 184, 83, 20}, QStringLiteral("Install"));
    InstallBTN->setDefault(true);
    connect(InstallBTN, &QPushButton::clicked, this, &InstallPluginWD::InstallBTN_Action);
    // "Not Now" is created first, so without this line Tab would reach it before "Install".
    setTabOrder(InstallBTN, NotNowBTN);
    InstallBTN->setFocus();
}

void InstallPluginWD::InstallBTN_Action()
{
    ExceptionHandler::Guarded("InstallPluginWD.InstallBTN.Action", [this] {
        // The offer closes before the install starts, so the result appears in an alert of its
        // own.
        close();
        // False stands for a failure at any step, from a missing applications folder to the
        // handler not being set, so the caution names no cause. An icon that could not be written
        // does not count as a failure.
        if (Globals::InstallPlugin()) {
            Globals::ShowStandardConfirm(1, QStringLiteral("The Plug-In was successfully installed."),
                                         QStringLiteral("You can now start dial from Address Book."),
                                         QStringLiteral("OK"), QString(), QString(), false, 1, 2,
                                         false, true);
        } else {
            Globals::CautionAlert(
                QStringLiteral("An error occurred during the Plug-In installation."),
                QStringLiteral("Please try reinstalling it again."));
        }
    });
}

void InstallPluginWD::NotNowBTN_Action()
{
    // Nothing is installed or recorded here, so an outdated plug-in keeps its version and the next
    // CheckPlugin() offers the update again.
    ExceptionHandler::Guarded("InstallPluginWD.NotNowBTN.Action", [this] { close(); });
}
