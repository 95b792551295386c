#include "setup/SetupRadioPair.h"

#include "shell/Checked.h"

#include <QButtonGroup>
#include <QRadioButton>

SetupRadioPair::SetupRadioPair(const QString& name, QWidget* parent)
    : QObject(parent)
    , group(new QButtonGroup(this))
{
    setObjectName(name);
    for (qint32 index = 0; index < 2; ++index) {
        buttons[index] = new QRadioButton(parent);
        buttons[index]->setObjectName(name + QLatin1Char('_') + QString::number(index));
        // In a group of their own they exclude only each other, and stay auto-exclusive:
        // that is what makes assistive technology present them as radio buttons rather
        // than check boxes.
        group->addButton(buttons[index], index);
    }
    group->setExclusive(true);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { emit Action(id); });
}

QRadioButton* SetupRadioPair::Button(qint32 index) const
{
    if (index < 0 || index > 1)
        throw OutOfBoundsException();
    return buttons[index];
}

qint32 SetupRadioPair::Selected() const { return group->checkedId(); }

bool SetupRadioPair::Value(qint32 index) const { return Button(index)->isChecked(); }

void SetupRadioPair::SetValue(qint32 index, bool value) { Button(index)->setChecked(value); }
