/*
 * Follows the application's focus changes and lays a transparent, click-through widget over the
 * listed control that has the focus. FocusChanged decides whether the ring moves, Ring switches
 * the watched control, and Place copies its geometry and visibility. The event filter calls Place
 * again whenever that control moves, resizes, shows or hides.
 */
#include "toolkit/FocusFrame.h"

#include "toolkit/AccessibleFactory.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace {

constexpr int RingWidth = 2;

} // namespace

FocusFrame::FocusFrame(QWidget& window, const QList<QWidget*>& controls)
    : QWidget(&window)
    , owner(window)
{
    AccessibleFactory::Register(staticMetaObject, &AccessibleFactory::Decoration);
    setObjectName(QStringLiteral("FocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a background of its own, the ring leaves the control beneath visible.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    for (QWidget* control : controls)
        this->controls.append(control);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusChanged(now); });
    // The signal tells only of later changes, so focus already given is picked up here.
    FocusChanged(QApplication::focusWidget());
}

void FocusFrame::FocusChanged(QWidget* now)
{
    // Focus that leaves for another window, a menu or a pop-up comes back to the same
    // control, so the ring stays where it is until a control of this window takes over.
    if (!now || now->window() != owner.window())
        return;
    // Focus on a control of this window that is not in the list takes the ring away.
    Ring(controls.contains(now) ? now : nullptr);
}

void FocusFrame::Ring(QWidget* control)
{
    if (control == ringed)
        return;
    if (ringed)
        ringed->removeEventFilter(this);
    ringed = control;
    if (!control) {
        hide();
        return;
    }
    // A widget's geometry is relative to its parent, so the ring must be a sibling of the control
    // for Place to copy it. setParent hides the ring; Place shows it again.
    if (parentWidget() != control->parentWidget())
        setParent(control->parentWidget());
    control->installEventFilter(this);
    Place();
}

void FocusFrame::Place()
{
    setGeometry(ringed->geometry());
    setVisible(ringed->isVisible());
    raise();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ringed) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            Place();
            break;
        default:
            break;
        }
    }
    // The ring only watches; the control still gets its events.
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), RingWidth));
    // A pen is centred on its path, so an inset of half its width, here 1, keeps the whole stroke
    // inside the widget.
    const qreal inset = RingWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 2, 2);
}
