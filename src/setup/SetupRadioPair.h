#pragma once

#include <QObject>
#include <QString>

class QButtonGroup;
class QRadioButton;
class QWidget;

// Two radio buttons, indexes 0 and 1, that form a group of their own: selecting one
// clears only the other, however many radio buttons share their parent. A new pair has
// neither selected. A button the user selects, by a click, an arrow key (which chooses also
// while neither is selected yet) or assistive technology, reports its index; SetValue
// reports nothing.
class SetupRadioPair : public QObject {
    Q_OBJECT
public:
    SetupRadioPair(const QString& name, QWidget* parent);

    QRadioButton* Button(qint32 index) const;
    // The selected button's index, or -1 when neither is selected.
    qint32 Selected() const;
    bool Value(qint32 index) const;
    void SetValue(qint32 index, bool value);

signals:
    void Action(qint32 index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QButtonGroup* group;
    QRadioButton* buttons[2];
};
