/*
 * Turns arrow clicks and the Up and Down keys into the same two signals, leaving the change of
 * value to whoever receives them. After each step, Stepped reads the label given to SetField and
 * reports its text to assistive technology. The accessible object reads that same label on
 * request, so the widget keeps no value of its own.
 */
#include "prefswindow/UpDownArrows.h"

#include "toolkit/AccessibleFactory.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1StringView(name));
    button->setArrowType(arrow);
    // While the arrow is held, clicked is emitted again and again, so each repeat is a full step
    // with its own report.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

class UpDownArrowsAccessible : public QAccessibleWidget {
public:
    explicit UpDownArrowsAccessible(UpDownArrows* arrows)
        : QAccessibleWidget(arrows, QAccessible::SpinBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QLabel* shown = static_cast<UpDownArrows*>(widget())->ShownValue();
        if (t == QAccessible::Value)
            return shown ? shown->text() : QString();
        return QAccessibleWidget::text(t);
    }
};

} // namespace

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent)
    , upButton(MakeArrow(this, Qt::UpArrow, "up"))
    , downButton(MakeArrow(this, Qt::DownArrow, "down"))
{
    AccessibleFactory::Register<UpDownArrows, UpDownArrowsAccessible>();
    // Tab only: a click on an arrow leaves the focus where it was, as before.
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(upButton);
    layout->addWidget(downButton);
    connect(upButton, &QToolButton::clicked, this, &UpDownArrows::Up);
    connect(downButton, &QToolButton::clicked, this, &UpDownArrows::Down);
    // Connected after the signals above: Qt calls slots in connection order, so a directly
    // connected receiver has updated the label before Stepped reads it.
    connect(upButton, &QToolButton::clicked, this, &UpDownArrows::Stepped);
    connect(downButton, &QToolButton::clicked, this, &UpDownArrows::Stepped);
}

void UpDownArrows::SetField(const QString& name, QLabel* value)
{
    // Held by a QPointer, so it reads null once the label is destroyed, and both readers test for
    // that.
    shown = value;
    setAccessibleName(name);
    upButton->setAccessibleName(name + QStringLiteral(" up"));
    downButton->setAccessibleName(name + QStringLiteral(" down"));
}

QLabel* UpDownArrows::ShownValue() const { return shown; }

void UpDownArrows::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up) {
        emit Up();
    } else if (event->key() == Qt::Key_Down) {
        emit Down();
    } else {
        // The base class leaves the event ignored, so other keys can travel on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    Stepped();
}

void UpDownArrows::Stepped()
{
    if (!QAccessible::isActive() || !shown)
        return;
    QAccessibleValueChangeEvent event(this, shown->text());
    QAccessible::updateAccessibility(&event);
}
