#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// The after-call panel: a dark see-through plate with round corners that floats above
// everything, with the application icon and a message that names what a call changed in
// iTunes and iChat. OK, clicked once the phone is down, puts those back; Cancel leaves
// them. It has no frame, so it is dragged by its body. There is at most one panel; it
// frees itself when it closes.
class restartActionsWD : public QWidget {
    Q_OBJECT
public:
    // The open panel, or a new one whose message tells what the flags of Globals say now.
    static restartActionsWD& Instance();

    QLabel* StaticText1Shad = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* okBTN = nullptr;
    QPushButton* CancelBTN = nullptr;

    // Mouse position inside the panel at the last press.
    qint32 xdown = 0;
    qint32 ydown = 0;

    void okBTN_Action();
    void CancelBTN_Action();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    restartActionsWD();
    static QPointer<restartActionsWD>& Opened();

    void CreateControls();
    void StaticText1Shad_Open();
    void StaticText1_Open();
    void Event_Open();
    void CentreOnFrontmostScreen();
};
