#pragma once

#include <QDialog>
#include <QString>
#include <array>

class ClickArea;
class MiniCalendar;
class MonthArrow;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class WrappingEditField;

// "Schedule Call with iCal": puts a later call to a contact into the user's calendar, as a
// to-do item or as an event on a day picked in the month calendar. The item carries a
// title and a link of the program's scheme that, clicked in the calendar, asks before
// dialling the contact or dials at once. Each request gets a window of its own, shown at
// once; Create or Cancel closes it and it frees itself. The close box of a window manager
// that gives every window one cancels.
class icalScheduleWD : public QDialog {
    Q_OBJECT
public:
    icalScheduleWD(const QString& name, const QString& number);

    // Fills the hook through which the phone book and the status menu open the window.
    static void InstallServices();

    // The name and the number as the caller gave them; the link is made of these alone.
    QString contactName;
    QString contactNumber;

    // The link the item carries, for the action chosen in the pop-up.
    QString DialBackLink() const;

    void eventTypeRDO_Action(qint32 index);
    void icalTitle_TextChange();
    void MiniCalendar1_DateChanged();
    void decBTN_MouseUp();
    void incBTN_MouseUp();
    void createBTN_Action();
    void cancelBTN_Action();

protected:
    // Escape and Ctrl+Period cancel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void CreateDateGroup(QWidget* content);
    void Event_Open();
    // The seven controls of the date, enabled and disabled together.
    QList<QWidget*> DateGroup() const;

    QLabel* StaticText1 = nullptr;
    WrappingEditField* icalTitle = nullptr;
    QLabel* StaticText2 = nullptr;
    QComboBox* actionTypePOP = nullptr;
    std::array<QRadioButton*, 2> eventTypeRDO{};
    QLabel* selMonthTXT = nullptr;
    ClickArea* decBTN = nullptr;
    MonthArrow* BevelButton1 = nullptr;
    ClickArea* incBTN = nullptr;
    MonthArrow* BevelButton2 = nullptr;
    MiniCalendar* MiniCalendar1 = nullptr;
    QLabel* selDateTXT = nullptr;
    QPushButton* cancelBTN = nullptr;
    QPushButton* createBTN = nullptr;
};
