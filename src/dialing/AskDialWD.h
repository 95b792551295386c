#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// "Dial Confirmation": asks the user before a number that another program handed over is
// dialled. It shows the contact, the number as received and the dial string the current
// location makes of it. Dial closes it and dials; Cancel only closes it, and so do Escape and
// the close box of a window manager that gives every window one. Each request gets a window
// of its own, shown at once, which frees itself when it closes. Its texts show whole: where
// the font or a long name or number needs more room than the window's designed size, the
// window grows to the screen's width and the texts wrap beyond it.
class AskDialWD : public QDialog {
    Q_OBJECT
public:
    AskDialWD(const QString& name, const QString& number, bool noDialRules);

    // The contact name, shown and given to the call log as the call's label.
    QString AskDialName;
    // The number as it came in.
    QString AskDialNumber;
    // Only clean the number; the dial rules are skipped.
    bool AskNoDialRules = false;

    void dialBTN_Action();
    void cancelBTN_Action();

private:
    void CreateControls();
    void Event_Open();
    // Worked out anew at each use, under the location that is current then.
    QString DialString() const;
    // Shows the texts and lays the window out around them.
    void ShowTexts(const QString& dialString);

    QWidget* Content = nullptr;

    QLabel* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* contactTXT = nullptr;
    QLabel* phoneTXT = nullptr;
    QLabel* numberTXT = nullptr;
    QPushButton* dialBTN = nullptr;
    QPushButton* cancelBTN = nullptr;
};
