#include "setup/SetupRadioPair.h"

#include "shell/Checked.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalBlocker>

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
        buttons[index]->installEventFilter(this);
    }
    group->setExclusive(true);
    // A button selected in any way is the user's choice: with a click, a key, or a screen
    // reader's "Toggle", which selects without a click.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool selected) {
        if (selected)
            emit Action(id);
    });
}

QRadioButton* SetupRadioPair::Button(qint32 index) const
{
    if (index < 0 || index > 1)
        throw OutOfBoundsException();
    return buttons[index];
}

qint32 SetupRadioPair::Selected() const { return group->checkedId(); }

bool SetupRadioPair::Value(qint32 index) const { return Button(index)->isChecked(); }

void SetupRadioPair::SetValue(qint32 index, bool value)
{
    // Filling the pair is not a choice.
    QSignalBlocker quiet(group);
    Button(index)->setChecked(value);
}

bool SetupRadioPair::eventFilter(QObject* watched, QEvent* event)
{
    // Once a button is selected, the buttons' own arrow keys move the selection with the
    // focus. Before that they would only move the focus, and the page's choice would
    // still be missing: an arrow then selects the button it leads to, or the focused one
    // where it leads nowhere.
    if (event->type() != QEvent::KeyPress || Selected() != -1)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool forward = key->key() == Qt::Key_Down || key->key() == Qt::Key_Right;
    const bool back = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    if (!forward && !back)
        return false;
    QRadioButton* focused = watched == buttons[0] ? buttons[0] : buttons[1];
    QRadioButton* other = focused == buttons[0] ? buttons[1] : buttons[0];
    // The pair may be drawn in either order: the arrow goes by where the buttons stand.
    const bool otherAfter = other->y() > focused->y() || (other->y() == focused->y() && other->x() > focused->x());
    QRadioButton* target = forward == otherAfter ? other : focused;
    if (!target->isEnabled())
        return false;
    target->setFocus(Qt::OtherFocusReason);
    target->click();
    return true;
}
