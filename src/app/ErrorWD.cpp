/*
 * Lays out a modal error dialog at fixed pixel positions and offers it to the error reporting as a
 * callback, so that code can open it without knowing the class. The constructor places the
 * controls for the collapsed height and keeps the details field hidden. From then on
 * detailBTN_Action switches between two heights, and resizeEvent moves both buttons to follow the
 * bottom edge.
 */
#include "app/ErrorWD.h"

#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"
#include "toolkit/FixedControls.h"
#include "toolkit/SystemFonts.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// At height 160 the buttons' top is at 123, at 325 it is at 288, which clears the details field
// ending at 271.
constexpr int ButtonsBottomMargin = 37; // the buttons' top lies this far above the bottom edge
const QString ShowDetails = QStringLiteral("Show details");
const QString HideDetails = QStringLiteral("Hide details");

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry)
{
    return FixedControls::Label(parent, name, geometry, {}, Qt::AlignLeft | Qt::AlignTop);
}

} // namespace

void ErrorWD::InstallServices()
{
    // The window lives on the stack and exec blocks, so the caller goes on only after the user has
    // closed it.
    SubsystemServices::Current().ShowErrorWindowModal =
        [](const QString& message, const QString& detail, const QString& logNote) {
            ErrorWD window(message, detail, logNote);
            window.exec();
        };
}

// CustomizeWindowHint takes away the default title-bar controls and only the title bar is asked
// for again, so the window offers no close box.
ErrorWD::ErrorWD(const QString& message, const QString& detail, const QString& logNote,
                 QWidget* parent)
    : NoCancelDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      message(message), detail(detail)
{
    setObjectName(QStringLiteral("ErrorWD"));
    setWindowTitle(QString());
    // The window has no title; this is what a screen reader announces as it opens.
    setAccessibleName(QStringLiteral("An error occurred."));
    setModal(true);
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
    // run before the buttons it moves exist.
    setFixedSize(WindowWidth, HiddenDetailsHeight);
    const QFont smallFont = SystemFonts::Small(font());

    StaticText1 = FixedControls::WrappedLabel(this, "StaticText1", QRect(96, 36, 339, 56),
                                              this->message, font());

    QPixmap stop = style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(64, 64);
    // An icon's pixmap can be smaller than the size asked for, so it is scaled up to fill the
    // canvas; a null one stays null.
    if (!stop.isNull())
        stop = stop.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Canvas1 = FixedControls::Picture(this, "Canvas1", QRect(20, 15, 64, 64), stop);

    StaticText2 = MakeLabel(this, "StaticText2", QRect(96, 15, 339, 20));
    QFont bold = font();
    bold.setBold(true);
    StaticText2->setFont(bold);
    StaticText2->setText(QStringLiteral("An error occurred."));

    detailBTN = FixedControls::Button(this, "detailBTN", QRect(20, 123, 159, 20), ShowDetails);
    connect(detailBTN, &QPushButton::clicked, this, &ErrorWD::detailBTN_Action);

    // The note takes a second line above the buttons when a failure needs it; the tool tip
    // holds the whole text should even that be too short.
    StaticText3 = FixedControls::WrappedLabel(this, "StaticText3", QRect(96, 91, 339, 30), logNote,
                                              smallFont);
    StaticText3->setToolTip(logNote);

    closeBTN = new QPushButton(QStringLiteral("Close"), this);
    closeBTN->setObjectName(QStringLiteral("closeBTN"));
    closeBTN->setGeometry(355, 123, 80, 20);
    closeBTN->setDefault(true);
    // Read once, here: the flag has to be set before the window is constructed for the button to
    // say "Quit".
    if (ExceptionHandler::quitRequested)
        closeBTN->setText(QStringLiteral("Quit"));
    connect(closeBTN, &QPushButton::clicked, this, &ErrorWD::closeBTN_Action);

    EditField1 = new QPlainTextEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setAccessibleName(QStringLiteral("Details"));
    // This is where the buttons stand while the window is collapsed, so the field may show only
    // once the taller window has moved them down.
    EditField1->setGeometry(20, 123, 415, 148);
    EditField1->setFont(smallFont);
    EditField1->setReadOnly(true);
    EditField1->setTabChangesFocus(true);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setPlainText(this->detail);
    EditField1->hide();

    setTabOrder(detailBTN, closeBTN);
    setTabOrder(closeBTN, EditField1);

    // Centred on the screen that holds the frontmost window.
    QWidget* front = QApplication::activeWindow();
    // With no active window of this program the primary screen is used; with no screen at all the
    // window is not moved.
    const QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

// The button's title is the only record of whether the details are showing, so each branch must
// leave the title that the next click tests for.
void ErrorWD::detailBTN_Action()
{
    if (detailBTN->text().compare(ShowDetails, Qt::CaseInsensitive) == 0) {
        setFixedHeight(ShownDetailsHeight);
        EditField1->show();
        detailBTN->setText(HideDetails);
    } else {
        setFixedHeight(HiddenDetailsHeight);
        EditField1->hide();
        detailBTN->setText(ShowDetails);
    }
}

void ErrorWD::closeBTN_Action() { accept(); }

void ErrorWD::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    detailBTN->move(20, height() - ButtonsBottomMargin);
    // 100 is the button's width of 80 plus a margin of 20; at width 455 this gives the 355 set in
    // the constructor.
    closeBTN->move(width() - 100, height() - ButtonsBottomMargin);
}
