#include "platform/windows/Alerts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

std::unique_ptr<Alerts>& Installed()
{
    static std::unique_ptr<Alerts> alerts;
    return alerts;
}

QMessageBox::Icon IconOf(qint16 alertType)
{
    switch (alertType) {
    case 0:
        return QMessageBox::Critical;
    case 1:
        return QMessageBox::Information;
    case 2:
        return QMessageBox::Warning;
    default:
        return QMessageBox::NoIcon;
    }
}

QString TitleOf(qint16 alertType)
{
    switch (alertType) {
    case 0:
        return QStringLiteral("Telvanta Error");
    case 1:
        return QStringLiteral("Telvanta Note");
    case 2:
        return QStringLiteral("Telvanta Warning");
    default:
        return QStringLiteral("Telvanta Alert");
    }
}

// Adds one of the three buttons: a system caption is the matching standard button, so it
// reads as the desktop's own word for it.
QAbstractButton* AddButton(QMessageBox& box, const Alerts::ButtonText& text,
                           QMessageBox::StandardButton standard, QMessageBox::ButtonRole role)
{
    switch (text.kind) {
    case Alerts::ButtonText::None:
        return nullptr;
    case Alerts::ButtonText::SystemCaption:
        return box.addButton(standard);
    case Alerts::ButtonText::Custom:
        return box.addButton(text.text, role);
    }
    return nullptr;
}

} // namespace

std::optional<int> Alerts::StandardAlert(const Request& request)
{
    QWidget* parent = request.position == OnParentWindow ? QApplication::activeWindow() : nullptr;
    QMessageBox box(parent);
    // An alert is no window of the program's own: dismissing it must never end a run in
    // which it was the only window shown (an alert at start-up, before any window opens).
    box.setAttribute(Qt::WA_QuitOnClose, false);
    box.setIcon(IconOf(request.alertType));
    // Each kind of alert has a title of its own, so that a task switcher tells it from the
    // program's windows.
    box.setWindowTitle(TitleOf(request.alertType));
    box.setTextFormat(Qt::PlainText);
    box.setText(request.error);
    box.setInformativeText(request.explanation);
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);

    QAbstractButton* buttons[5] = {};
    buttons[1] = AddButton(box, request.defaultText, QMessageBox::Ok, QMessageBox::AcceptRole);
    buttons[2] = AddButton(box, request.cancelText, QMessageBox::Cancel, QMessageBox::RejectRole);
    buttons[3] =
        AddButton(box, request.otherText, QMessageBox::Discard, QMessageBox::DestructiveRole);
    if (request.helpButton)
        buttons[4] = box.addButton(QMessageBox::Help);
    if (request.defaultButton >= 1 && request.defaultButton <= 4) {
        if (auto* button = qobject_cast<QPushButton*>(buttons[request.defaultButton]))
            box.setDefaultButton(button);
    }
    if (request.cancelButton >= 1 && request.cancelButton <= 4 && buttons[request.cancelButton])
        box.setEscapeButton(buttons[request.cancelButton]);

    box.exec();
    for (int number = 1; number <= 4; ++number) {
        if (buttons[number] && box.clickedButton() == buttons[number])
            return number;
    }
    return std::nullopt;
}

Alerts& Alerts::Current()
{
    static Alerts real;
    return Installed() ? *Installed() : real;
}

void Alerts::Install(std::unique_ptr<Alerts> alerts) { Installed() = std::move(alerts); }
