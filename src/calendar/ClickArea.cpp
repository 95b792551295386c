/*
 * Turns a left-button release, or the press action of assistive technology, into a MouseUp signal
 * in the widget's own coordinates. The accessible class shows the widget as a button without
 * children and routes its action through Press, so both ways end in the same signal.
 */
#include "calendar/ClickArea.h"

#include "toolkit/AccessibleFactory.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

class ClickAreaAccessible : public QAccessibleWidget {
public:
    explicit ClickAreaAccessible(ClickArea* area) : QAccessibleWidget(area, QAccessible::Button) {}

    // What it draws through its children (an arrow) is part of the button.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        // Press does not look at the enabled state, so it is tested here again, even though a
        // disabled area lists no action.
        if (name == pressAction() && widget()->isEnabled())
            static_cast<ClickArea*>(widget())->Press();
    }
};

} // namespace

ClickArea::ClickArea(QWidget* parent) : QWidget(parent)
{
    AccessibleFactory::Register<ClickArea, ClickAreaAccessible>();
}

void ClickArea::Press()
{
    const QPoint centre = rect().center();
    emit MouseUp(centre.x(), centre.y());
}

// Accepting the press makes this widget the mouse grabber; a release outside it still arrives,
// with coordinates that may be negative or beyond its size.
void ClickArea::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ClickArea::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        emit MouseUp(at.x(), at.y());
    }
}
