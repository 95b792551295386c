/*
 * Shows real message boxes through Alerts::StandardAlert and checks what they display and which
 * number each answer returns. Every test goes through ShowAndPress: it sets up a ModalDriver,
 * whose callback copies the box's contents into a Seen and then presses a button or key, and the
 * press gives the waiting StandardAlert call its result. Request builds the common input, which
 * tests then vary field by field. The last test does the same inside a running event loop, to see
 * that the loop outlives the alert.
 */
#include "platform/windows/Alerts.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using Button = Alerts::ButtonText;

namespace {

// Qt keeps the shortcut mark in a button's text, so "&OK" has to become "OK" before it is
// compared.
QString Caption(const QAbstractButton* button) { return button->text().remove('&'); }

// What the message box showed, and the button (by caption) or key the user pressed.
struct Seen {
    // In alphabetical order, not in the order on screen.
    QStringList captions;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text, informative, title;
    Qt::TextFormat format = Qt::AutoText;
};

// The driver must exist before StandardAlert is called, because that call returns only with the
// answer. A key other than Key_unknown takes the place of press, which is then ignored. A failed
// assertion in the callback leaves only the callback, not the test.
std::optional<int> ShowAndPress(const Alerts::Request& request, const QString& press, Seen& seen,
                                Qt::Key key = Qt::Key_unknown)
{
    ModalDriver driver([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            seen.captions.append(Caption(button));
        // The order of the buttons varies with the desktop's style, so the expected lists are
        // written sorted.
        seen.captions.sort();
        seen.icon = box->icon();
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.format = box->textFormat();
        // Qt's own object name for the label. The label exists only where an informative text was
        // set; otherwise seen.informative stays empty.
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel"))
            seen.informative = label->text();
        // The key goes to the box, not to a button, so the box itself has to find its default or
        // cancel button.
        if (key != Qt::Key_unknown) {
            QTest::keyClick(box, key);
            return;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (Caption(button) == press)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    return Alerts::Current().StandardAlert(request);
}

// A warning whose button 1 answers Return and button 2 answers Escape. The numbers follow the role
// and not the place on screen: 1 default, 2 cancel, 3 other, 4 help.
Alerts::Request Request(Button defaultText, Button cancelText, Button otherText, bool help)
{
    Alerts::Request request;
    request.alertType = 2;
    request.error = "The selected modem port is not available.";
    request.explanation = "Check the cable.";
    request.defaultText = defaultText;
    request.cancelText = cancelText;
    request.otherText = otherText;
    request.helpButton = help;
    request.defaultButton = 1;
    request.cancelButton = 2;
    return request;
}

} // namespace

TEST(Alerts, ButtonsShownAndNumberOfThePressedOne)
{
    const Button none;
    // The caption comes from the button's role: the same value reads "OK" as the default button
    // and "Cancel" as the cancel button.
    const Button system{Button::SystemCaption, {}};
    const Button ok{Button::Custom, "OK"};
    struct Case {
        Alerts::Request request;
        QStringList captions;
        QString press;
        int result;
    };
    // In the last row the default button has the system caption and the cancel button its own, so
    // the sorted list is "Don't Dial", "OK", and pressing OK gives 1.
    const QList<Case> cases = {
        {Request(ok, none, none, false), {"OK"}, "OK", 1},
        {Request(ok, system, none, false), {"Cancel", "OK"}, "Cancel", 2},
        {Request(ok, none, {Button::Custom, "Later"}, false), {"Later", "OK"}, "Later", 3},
        {Request(ok, none, none, true), {"Help", "OK"}, "Help", 4},
        {Request(system, {Button::Custom, "Don't Dial"}, none, false), {"Don't Dial", "OK"}, "OK", 1},
    };
    for (const Case& c : cases) {
        Seen seen;
        EXPECT_EQ(ShowAndPress(c.request, c.press, seen), c.result) << c.press.toStdString();
        EXPECT_EQ(seen.captions, c.captions) << c.press.toStdString();
    }
}

TEST(Alerts, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton)
{
    const Button system{Button::SystemCaption, {}};
    struct Case {
        Qt::Key key;
        qint16 defaultButton;
        int result;
    };
    // With defaultButton 2, Return presses Cancel and gives 2. Escape gives 2 while the default is
    // 1, so it follows cancelButton, which Request leaves at 2.
    for (const Case& c : {Case{Qt::Key_Return, 1, 1}, Case{Qt::Key_Return, 2, 2},
                          Case{Qt::Key_Escape, 1, 2}}) {
        Alerts::Request request = Request({Button::Custom, "OK"}, system, {}, false);
        request.defaultButton = c.defaultButton;
        Seen seen;
        EXPECT_EQ(ShowAndPress(request, {}, seen, c.key), c.result) << c.key;
    }
}

// Each kind of alert has a title of its own, which a task switcher tells from the
// program's windows.
TEST(Alerts, IconAndTitleByTypeAndTextsAsPlainText)
{
    struct Case {
        qint16 alertType;
        QMessageBox::Icon icon;
        const char* title;
    };
    for (const Case& c : {Case{0, QMessageBox::Critical, "Telvanta Error"},
                          Case{1, QMessageBox::Information, "Telvanta Note"},
                          Case{2, QMessageBox::Warning, "Telvanta Warning"},
                          Case{3, QMessageBox::NoIcon, "Telvanta Alert"}}) {
        Alerts::Request request = Request({Button::Custom, "OK"}, {}, {}, false);
        request.alertType = c.alertType;
        // Text that Qt would take for rich text if left to guess. The tags and the ampersand must
        // come out as typed.
        request.error = "<b>Anna & Bob</b>";
        request.explanation = "<i>+1 555</i>";
        Seen seen;
        ShowAndPress(request, "OK", seen);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.text, "<b>Anna & Bob</b>");
        EXPECT_EQ(seen.informative, "<i>+1 555</i>");
    }
}

TEST(Alerts, DismissingTheOnlyWindowDoesNotEndTheRun)
{
    // Qt ends the event loop when the last window closes unless told otherwise; an alert
    // shown while no other window is open must not count as that window.
    QApplication::setQuitOnLastWindowClosed(true);
    // The first timer shows the alert from inside the running loop, and the second ends the loop
    // with 7, 50 ms after the alert has closed. Had closing the alert ended the loop, exec would
    // have returned 0 before that.
    QTimer start, goOn;
    start.setSingleShot(true);
    goOn.setSingleShot(true);
    QObject::connect(&goOn, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    std::optional<int> pressed;
    QObject::connect(&start, &QTimer::timeout, [&] {
        Seen seen;
        pressed = ShowAndPress(Request({Button::Custom, "OK"}, {}, {}, false), "OK", seen);
        goOn.start(50);
    });
    start.start(0);
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_EQ(pressed, 1);
}
