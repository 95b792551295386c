/*
 * Shows a found update and carries out the user's answer to it. Get builds the window from the
 * update strings in AppGlobals, so those must be set before it is called; ShowModal then runs the
 * dialog until an answer or the close box ends it. The three button handlers end in close(), which
 * also frees the window. The download address passes through WebAddress before it reaches the
 * desktop, and a refused one is reported to the user instead.
 */
#include "update/VersionCheckResultsWD.h"

#include "platform/desktop/DesktopServices.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/AppGlobals.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/FixedControls.h"
#include "update/VersionCheckDisableWD.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <optional>

namespace {

// The guarded pointer turns null by itself when the closed window is deleted, which is how Get
// learns that it must build another.
QPointer<VersionCheckResultsWD>& OpenWindow()
{
    static QPointer<VersionCheckResultsWD> window;
    return window;
}

// The download address comes from the network: only a web address with a host is handed
// to the desktop, never a local file, a share, a script or another program's scheme. A
// character that an address must code (the blank in "Telvanta 2.3.2.tar.gz") is coded.
std::optional<QString> WebAddress(const QString& address)
{
    // Trimming drops blanks and line breaks that surround the address in its element; tolerant
    // mode accepts a raw blank inside it.
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // An address without a scheme, such as "host/file", has an empty scheme and is refused here,
    // as is one that names a web scheme but no host.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return std::nullopt;
    // The coded form is what the caller opens: "Telvanta 2.3.2.tar.gz" at the end of a path
    // becomes "Telvanta%202.3.2.tar.gz".
    return url.toString(QUrl::FullyEncoded);
}

// Why an address that WebAddress refused was not handed over.
QString NotAWebAddress(const QString& address)
{
    // Trimmed as in WebAddress, so an element that holds nothing but blanks counts as no address
    // rather than being quoted as a bad one.
    const QString shown = address.trimmed();
    if (shown.isEmpty())
        return QStringLiteral("The update gives no download address.");
    return QStringLiteral("The download address \"%1\" is not a web address (http or https), "
                          "so it was not opened.")
        .arg(shown);
}

} // namespace

VersionCheckResultsWD* VersionCheckResultsWD::Get()
{
    if (!OpenWindow())
        OpenWindow() = new VersionCheckResultsWD;
    return OpenWindow();
}

VersionCheckResultsWD::VersionCheckResultsWD()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    // Must come first: the two calls below write into the label and the text field that it
    // creates.
    CreateControls();
    StaticText1_Open();
    EditField1_Open();
}

void VersionCheckResultsWD::CreateControls()
{
    setObjectName(QStringLiteral("VersionCheckResultsWD"));
    // close() then deletes the window, so it has to live on the heap, as Get makes it, and must
    // not be used after its deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Software Update"));
    setAccessibleName(QStringLiteral("Software update"));
    setWindowModality(Qt::ApplicationModal);

    // The controls are children of this content widget, and their coordinates count from its
    // corner, not from the dialog's.
    QWidget* content = WindowMenuBar::InstallFixed(*this, QSize(455, 348)).content;
    content->setObjectName(QStringLiteral("Content"));

    Canvas1 = FixedControls::Picture(content, "Canvas1", {20, 15, 70, 70}, Globals::myIcon());

    VersChecResWDdisableBTN = FixedControls::Button(content, "VersChecResWDdisableBTN",
                                                    {20, 306, 160, 20},
                                                    QStringLiteral("Disable Checking"));
    connect(VersChecResWDdisableBTN, &QPushButton::clicked, this,
            &VersionCheckResultsWD::VersChecResWDdisableBTN_Action);
    VersChecResWDcancBTN = FixedControls::Button(content, "VersChecResWDcancBTN",
                                                 {224, 306, 100, 20}, QStringLiteral("Later"));
    connect(VersChecResWDcancBTN, &QPushButton::clicked, this,
            &VersionCheckResultsWD::VersChecResWDcancBTN_Action);
    VersChecResWDokBTN = FixedControls::Button(content, "VersChecResWDokBTN",
                                               {335, 306, 100, 20}, QStringLiteral("Download"));
    // Return presses Download unless another button has the focus.
    VersChecResWDokBTN->setDefault(true);
    connect(VersChecResWDokBTN, &QPushButton::clicked, this,
            &VersionCheckResultsWD::VersChecResWDokBTN_Action);

    // Title and description come from the version file on the network: plain text only.
    QFont bold = font();
    bold.setBold(true);
    StaticText1 = FixedControls::WrappedLabel(content, "StaticText1", {96, 35, 339, 56}, {}, bold);

    EditField1 = new QPlainTextEdit(content);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setAccessibleName(QStringLiteral("What is new"));
    EditField1->setGeometry(20, 97, 415, 190);
    EditField1->setReadOnly(true);
    // Set after setReadOnly, which replaces the interaction flags with its own. The keyboard flag
    // lets the text be selected and copied without a mouse.
    EditField1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    setTabOrder(VersChecResWDdisableBTN, VersChecResWDcancBTN);
    setTabOrder(VersChecResWDcancBTN, VersChecResWDokBTN);
    setTabOrder(VersChecResWDokBTN, EditField1);
}

void VersionCheckResultsWD::ShowModal()
{
    // The first call is still inside exec() at this point, and a dialog cannot run exec() twice at
    // once.
    if (isVisible()) {
        Globals::SelectWindow(this);
        return;
    }
    exec();
}

void VersionCheckResultsWD::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events also arrive when a minimized window is restored; the flag keeps Event_Open to
    // the first one.
    if (!opened) {
        opened = true;
        Event_Open();
    }
}

void VersionCheckResultsWD::Event_Open()
{
    ExceptionHandler::Guarded("VersionCheckResultsWD.Open", [this] {
        if (Preferences::CurrentLocation().DoNotShowInDock)
            Globals::SelectWindow(this);
    });
}

void VersionCheckResultsWD::StaticText1_Open()
{
    ExceptionHandler::Guarded("VersionCheckResultsWD.StaticText1.Open",
                              [this] { StaticText1->setText(AppGlobals::SWupdateTitle); });
}

void VersionCheckResultsWD::EditField1_Open()
{
    ExceptionHandler::Guarded("VersionCheckResultsWD.EditField1.Open",
                              [this] { EditField1->setPlainText(AppGlobals::SWupdateText); });
}

void VersionCheckResultsWD::VersChecResWDdisableBTN_Action()
{
    ExceptionHandler::Guarded("VersionCheckResultsWD.VersChecResWDdisableBTN.Action", [this] {
        // Both the preference and the timer are switched. The confirmation window shown next can
        // set the same two back.
        Preferences::CurrentLocation().AutoCheckSWUpdates = false;
        Checked::Deref(AppGlobals::SWcheckTimer).SetMode(ModeTimer::Mode::Off);
        // The confirmation runs its own event loop, in which this window may be closed and
        // deleted. The guarded pointer then skips close() on a freed object.
        QPointer<VersionCheckResultsWD> self(this);
        VersionCheckDisableWD::Get()->ShowModal();
        if (self)
            close();
    });
}

void VersionCheckResultsWD::VersChecResWDcancBTN_Action()
{
    // Deciding later touches neither the preference nor the timer, so the daily check stays as it
    // was.
    ExceptionHandler::Guarded("VersionCheckResultsWD.VersChecResWDcancBTN.Action",
                              [this] { close(); });
}

void VersionCheckResultsWD::VersChecResWDokBTN_Action()
{
    ExceptionHandler::Guarded("VersionCheckResultsWD.VersChecResWDokBTN.Action", [this] {
        const QString what = QStringLiteral("the update's download address");
        // The window closes after either branch, so a refused address does not leave the user with
        // a Download button that can only fail again.
        if (const auto url = WebAddress(AppGlobals::SWupdateURL))
            DesktopServices::Current().OpenURL(*url, what);
        else
            DesktopServices::TellNotOpened(what, NotAWebAddress(AppGlobals::SWupdateURL));
        close();
    });
}
