#pragma once

#include "toolkit/NoCancelDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The window that tells the user a fatal error occurred: the stop icon, the message, a
// note on the error log, the backtrace behind "Show details", and a button that closes it
// ("Quit" when the program will quit once it has closed). Escape does nothing.
class ErrorWD : public NoCancelDialog {
    Q_OBJECT
public:
    static constexpr int WindowWidth = 455;
    static constexpr int HiddenDetailsHeight = 160;
    static constexpr int ShownDetailsHeight = 325;

    // logNote tells where the error log went; an empty note leaves that line empty.
    ErrorWD(const QString& message, const QString& detail, const QString& logNote,
            QWidget* parent = nullptr);

    // Gives the error reporting this window.
    static void InstallServices();

    void detailBTN_Action();
    void closeBTN_Action();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString message;
    QString detail;

    QLabel* StaticText1;
    QLabel* Canvas1;
    QLabel* StaticText2;
    QPushButton* detailBTN;
    QLabel* StaticText3;
    QPushButton* closeBTN;
    QPlainTextEdit* EditField1;
};
