/*
 * Moves a bar within a window and makes the controls attached to it follow. A drag or a call such
 * as setPosition ends in moveDistance, which asks limits how far the bar may go, moves it and
 * passes the distance to adjustAttachedControls, where AttachedControlAdjuster works out each
 * control's rectangle and visibility. assignLimits derives the limits from the outermost attached
 * controls. Set-up runs once, on the first showing or at an earlier public call that needs it, and
 * emits Open, in which the owner attaches its controls.
 */
#include "toolkit/SmartSplitter.h"

#include "platform/windows/PlainMessageBox.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "toolkit/AccessibleFactory.h"
#include "toolkit/AttachedControlAdjuster.h"
#include "toolkit/CanvasSmartSplitterDebugger.h"
#include "toolkit/ControlLocks.h"
#include "toolkit/SplitterAttachment.h"
#include "toolkit/SplitterControlRules.h"
#include "toolkit/WindowControls.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <algorithm>
#include <limits>

namespace {

// A difference of two positions as a distance the bar can be asked to move.
int DistanceBetween(long long to, long long from)
{
    // The subtraction is done in long long because two int positions can lie further apart than an
    // int holds: 2147483647 - (-10) is 2147483657 and is cut to 2147483647 instead of overflowing.
    return int(std::clamp(to - from, (long long)std::numeric_limits<int>::min(),
                          (long long)std::numeric_limits<int>::max()));
}

void ShowWarning(const QString& text)
{
    PlainMessageBox::Current().Show(text);
}

} // namespace

namespace {

// The bar as assistive technology sees it: a splitter whose value is its position in the
// window, which can also be set.
class SmartSplitterAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SmartSplitterAccessible(SmartSplitter* bar)
        : QAccessibleWidget(bar, QAccessible::Splitter)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the value interface must come before the conversion to void*: with two base
        // classes that part of the object has its own address, and a plain this would point at the
        // wrong one.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // position() starts the bar's set-up if it has not run, so a query from assistive technology
    // can be what opens the bar.
    QVariant currentValue() const override { return Bar()->position(); }
    // Goes through setPosition, so the bar's limits hold here too and the call is ignored while no
    // control is attached.
    void setCurrentValue(const QVariant& value) override { Bar()->setPosition(value.toInt()); }
    QVariant maximumValue() const override
    {
        const QWidget* window = Bar()->parentWidget();
        if (!window)
            return 0;
        return Bar()->width() < Bar()->height() ? window->width() : window->height();
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The cast holds because the constructor takes nothing but a SmartSplitter.
    SmartSplitter* Bar() const { return static_cast<SmartSplitter*>(widget()); }
};

} // namespace

SmartSplitter::SmartSplitter(QWidget* parent)
    : QWidget(parent)
{
    AccessibleFactory::Register<SmartSplitter, SmartSplitterAccessible>();
    connect(this, &SmartSplitter::Moved, this, [this] {
        // Building the event is spared while no assistive client listens.
        if (!QAccessible::isActive())
            return;
        QAccessibleValueChangeEvent event(this, BarPosition());
        QAccessible::updateAccessibility(&event);
    });
}

// ---- Events ------------------------------------------------------------------------------

void SmartSplitter::showEvent(QShowEvent* event)
{
    // If a public call has run the set-up before the queued call arrives, initializeSmartSplitter
    // finds its flag set and returns. Qt drops the queued call if the bar is destroyed first.
    QWidget::showEvent(event);
    // Qt shows the children of a tab or stacked widget before that widget places its pages,
    // so the bar opens once the showing is done and every control stands in its place.
    if (!initializedSmartSplitter && !initializingSmartSplitter)
        QMetaObject::invokeMethod(this, [this] { Event_Open(); }, Qt::QueuedConnection);
}

void SmartSplitter::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Event_Paint(g);
}

void SmartSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // Remembered for the whole gesture: move and release events are ignored unless the press was
    // taken.
    pressAccepted = Event_MouseDown(at.x(), at.y());
    // A refused press gets no drag and no mouse-up.
    event->setAccepted(pressAccepted);
}

void SmartSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressAccepted) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    Event_MouseDrag(at.x(), at.y());
}

void SmartSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button during a drag does not end it.
    if (!pressAccepted || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressAccepted = false;
    const QPoint at = event->position().toPoint();
    Event_MouseUp(at.x(), at.y());
}

void SmartSplitter::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    Event_MouseEnter();
}

void SmartSplitter::changeEvent(QEvent* event)
{
    // The grip is drawn differently in an inactive window or on a disabled bar (see surface.normal
    // in Event_Paint), so either change needs a repaint.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
        update();
}

bool SmartSplitter::eventFilter(QObject* watched, QEvent* event)
{
    // The window's close event arrives here before the window handles it; no window of the
    // program refuses to close.
    if (watched == watchedWindow && event->type() == QEvent::Close)
        Event_Close();
    // The event is only observed: the base class's answer is returned, so the window still gets
    // its close event.
    return QWidget::eventFilter(watched, event);
}

// The controls are detached before Close is emitted, so handlers of Close find nothing attached.
void SmartSplitter::Event_Close()
{
    ExceptionHandler::Guarded("SmartSplitter.Close", [&] {
        unAttachAllControls();
        debugCanvas = nullptr;
        emit Close();
    });
}

bool SmartSplitter::Event_MouseDown(int X, int Y)
{
    // The result decides whether a drag begins: a concealed bar answers false and mousePressEvent
    // then ignores the press.
    return ExceptionHandler::Guarded("SmartSplitter.MouseDown", [&] {
        if (conceal)
            return false;
        // The limits follow the controls and the window as they are now.
        assignLimits();
        mouseDownTriggered = true;
        mouseDownX = X;
        mouseDownY = Y;
        // Needed for a drag without live drag, where Event_MouseUp moves the controls by the whole
        // distance from here.
        positionAtMouseDown = BarPosition();
        refreshDebugCanvas(true);
        if (DisableLiveDrag)
            update(); // the outline of a drag without live drag
        emit MouseDown(X, Y);
        return true;
    });
}

// Grabbed at X = 3 and dragged to X = 8, a vertical bar is asked to go 5. Having gone there it has
// the pointer at X = 3 again, so the next event asks only for new travel. Where a limit stops the
// bar, the rest stays in X and is asked for again.
void SmartSplitter::Event_MouseDrag(int X, int Y)
{
    ExceptionHandler::Guarded("SmartSplitter.MouseDrag", [&] {
        // X and Y are the bar's own coordinates: the distance is what is left to go from the
        // grab point, which stays fixed within the bar.
        moveDistance(isVertical ? X - mouseDownX : Y - mouseDownY, false);
        if (debugCanvas)
            debugCanvas->markSplitter(this, limits.MinLimit, limits.MaxLimit, isVertical);
        emit MouseDrag(X, Y);
    });
}

// The cursor is chosen at each entry because setConceal does not touch it; a change made in
// between shows from the next entry on.
void SmartSplitter::Event_MouseEnter()
{
    ExceptionHandler::Guarded("SmartSplitter.MouseEnter", [&] {
        assignCursor();
        emit MouseEnter();
    });
}

void SmartSplitter::Event_MouseUp(int X, int Y)
{
    ExceptionHandler::Guarded("SmartSplitter.MouseUp", [&] {
        // With live drag each step has already moved the controls. Without it they have stood
        // still since the press, so one pass covers the whole way: pressed at 200 and released at
        // 260, they get 60. Moved is emitted here even for a distance of 0.
        if (DisableLiveDrag) {
            const int distance = position() - positionAtMouseDown;
            adjustAttachedControls(distance, false);
            emit Moved(distance);
        }
        // Cleared before the repaint below takes place, since Event_Paint draws the outline for as
        // long as this is set.
        mouseDownTriggered = false;
        if (DisableLiveDrag)
            window()->update(); // the attached controls jumped at once
        refreshDebugCanvas(true);
        emit MouseUp(X, Y);
    });
}

void SmartSplitter::Event_Open()
{
    // Open is not emitted here but in the middle of the set-up, so it also comes when a public
    // call gets there first.
    ExceptionHandler::Guarded("SmartSplitter.Open", [&] { initializeSmartSplitter(); });
}

void SmartSplitter::Event_Paint(QPainter& g)
{
    ExceptionHandler::Guarded("SmartSplitter.Paint", [&] {
        if (!conceal) {
            SplitterGrip::Surface surface;
            surface.size = size();
            surface.isVertical = isVertical;
            surface.top = WindowControls::Geometry(this).y();
            // Until the set-up is done the grip is drawn as normal, whatever the state of the
            // window.
            surface.normal = !initializedSmartSplitter
                || (window()->isActiveWindow() && isEnabled());
            surface.outline = DisableLiveDrag && mouseDownTriggered;
            grip.drawHandle(g, surface);
        }
        // Emitted for a concealed bar as well, so an owner can draw in its place. The painter
        // lives on paintEvent's stack: a receiver must use it during the signal and not keep it.
        emit Paint(&g);
    });
}

// ---- Attaching ---------------------------------------------------------------------------

void SmartSplitter::attachNearbyControls()
{
    // Offers attach those controls with the bar's own parent that SplitterAttachment::IsNearby
    // accepts. The bar itself and controls already attached may be among them, as attach ignores
    // both.
    ExceptionHandler::Guarded("SmartSplitter.attachNearbyControls", [&] {
        initializeSmartSplitter();
        QWidget* parent = WindowControls::Parent(this);
        const SplitterControlClass parentClass = parent
            ? WindowControls::Traits(parent).controlClass
            : SplitterControlClass::Other;
        const bool onPages = parentClass == SplitterControlClass::TabPanel
            || parentClass == SplitterControlClass::PagePanel;
        const int page = WindowControls::PanelIndex(this);
        const QRect bar = WindowControls::Geometry(this);
        for (QWidget* control : WindowControls::Of(window())) {
            if (WindowControls::Parent(control) != parent)
                continue;
            // The pages of a tab or page panel share one parent, so the parent alone does not tell
            // a control on another page from one beside the bar.
            if (onPages && WindowControls::PanelIndex(control) != page)
                continue;
            if (SplitterAttachment::IsNearby(isVertical, bar, WindowControls::Geometry(control)))
                attach(control);
        }
    });
}

// Called before the set-up, this runs it first. If no Open handler attaches anything, the set-up
// takes the nearby controls itself, so control may already be attached by the time the loop below
// looks for it; the request is then ignored.
void SmartSplitter::attach(QWidget* control)
{
    ExceptionHandler::Guarded("SmartSplitter.attach", [&] {
        initializeSmartSplitter();
        if (!control || control == this)
            return;
        QWidget* parent = WindowControls::Parent(control);
        bool parentAttached = false;
        // One pass answers two questions: whether control is already listed, which keeps each
        // control in the list once, and whether its parent is, which changes how it is placed.
        for (const Attached& entry : attachedControl) {
            if (parent && entry.control == parent)
                parentAttached = true;
            if (entry.control == control) {
                if (showWarningsDialogs)
                    ShowWarning(QStringLiteral("The control '") + control->objectName()
                                + QStringLiteral("' is already attached to smartSplitter '")
                                + objectName()
                                + QStringLiteral("'.   This attach request will be ignored."));
                return;
            }
        }

        const SplitterControlTraits traits = WindowControls::Traits(control);
        const QRect rect = WindowControls::Geometry(control);
        std::optional<QRect> parentRect;
        if (parentAttached)
            parentRect = WindowControls::Geometry(parent);
        // Place gets the parent's rectangle only if the parent is attached too, for then the
        // control lies in something the bar already adjusts.
        const SplitterAttachment::Placement placement = SplitterAttachment::Place(
            isVertical, BarPosition(), rect, parentRect,
            SplitterControlRules::suggestWhetherControlShouldResize(traits, isVertical));

        Attached entry;
        entry.control = control;
        AttachedControlOptions& options = entry.options;
        // These are starting values taken from the control as it stands now; the
        // setAttachedControl methods can change several of them afterwards.
        options.attachedControlNormallyVisible = WindowControls::Visible(control);
        options.attachedControlShouldCenter = false;
        options.attachedControlMinSizeVisible =
            SplitterControlRules::suggestMinSizeControlShouldBeVisible(traits, isVertical);
        options.attachedControlSize = Extent(rect);
        options.attachedControlBehind = placement.behind;
        options.attachedControlShouldMove = placement.shouldMove;
        options.attachedControlShouldResize = placement.shouldResize;
        attachedControl.append(entry);

        // A control behind the bar is offered for the near limit, any other for the far one. The
        // true argument lets it replace the present one only if it reaches further out.
        if (placement.behind)
            setMinAttachedControl(control, true);
        else
            setMaxAttachedControl(control, true);

        // An offset given at design is never raised.
        const int offset = SplitterControlRules::suggestOffsetSizeForControl(traits, isVertical);
        // The offset only grows: starting at 0, controls that suggest 10, 30 and 20 leave it at
        // 30, whatever the order they are attached in.
        if (placement.behind && !limits.minLimitOffsetPropSet)
            limits.MinLimitOffset = std::max(limits.MinLimitOffset, offset);
        if (!placement.behind && !limits.maxLimitOffsetPropSet)
            limits.MaxLimitOffset = std::max(limits.MaxLimitOffset, offset);

        // Must follow the append above: the recursive calls then find this control in the list as
        // their parent. Controls nested deeper are reached in the same way.
        if (!doNotAttachEmbeddedControls
            && SplitterControlRules::controlCommonlyHasEmbeddedControls(traits)) {
            for (QWidget* embedded : WindowControls::Of(window())) {
                if (WindowControls::Parent(embedded) == control)
                    attach(embedded);
            }
        }
    });
}

// ---- Limits and movement -----------------------------------------------------------------

void SmartSplitter::setMaxLimit(int limit)
{
    // The control that gave the far limit is forgotten as well. Otherwise assignLimits would go on
    // passing that control's edge to limits at the next press or behave.
    ExceptionHandler::Guarded("SmartSplitter.setMaxLimit", [&] {
        initializeSmartSplitter();
        limits.MaxLimit = limit;
        maxAttachedControl = nullptr;
        refreshDebugCanvas(true);
    });
}

// The counterpart of setMaxLimit: a fixed number takes over from the control that gave the near
// limit.
void SmartSplitter::setMinLimit(int limit)
{
    ExceptionHandler::Guarded("SmartSplitter.setMinLimit", [&] {
        initializeSmartSplitter();
        limits.MinLimit = limit;
        minAttachedControl = nullptr;
        refreshDebugCanvas(true);
    });
}

// The bar stays where it is; the offset is handed to limits for later moves.
void SmartSplitter::setMaxLimitOffset(int offset)
{
    ExceptionHandler::Guarded("SmartSplitter.setMaxLimitOffset(integer)", [&] {
        initializeSmartSplitter();
        limits.setMaxLimitOffset(offset);
        refreshDebugCanvas(true);
    });
}

void SmartSplitter::setMinLimitOffset(int offset)
{
    ExceptionHandler::Guarded("SmartSplitter.setMinLimitOffset(integer)", [&] {
        initializeSmartSplitter();
        limits.setMinLimitOffset(offset);
        refreshDebugCanvas(true);
    });
}

// Goes back by proportion if the bar stays proportional, otherwise by position. Both ways pass
// through the present limits, so the bar may stop short of where it opened.
void SmartSplitter::resetPosition()
{
    ExceptionHandler::Guarded("SmartSplitter.resetPosition", [&] {
        initializeSmartSplitter();
        if (limits.StayProportional) {
            setProportion(proportionAtOpen);
            return;
        }
        // A bar locked to the window's far edge keeps its distance from that edge.
        const Qt::Edge farEdge = isVertical ? Qt::RightEdge : Qt::BottomEdge;
        // Opened at 600 in a window 800 wide that is now 1000 wide, the bar goes to 600 + 1000 -
        // 800 = 800, which is 200 from the far edge as before.
        if (ControlLocks::Of(this) & farEdge)
            setPosition(positionAtOpen + WindowSize() - windowSizeAtOpen);
        else
            setPosition(positionAtOpen);
    });
}

// Uses the limits as last assigned and does not read them anew from the controls. With nothing
// attached the call is ignored.
void SmartSplitter::setPosition(int position)
{
    ExceptionHandler::Guarded("SmartSplitter.setPosition", [&] {
        initializeSmartSplitter();
        if (warningIfNonAttached(QStringLiteral("setPosition")))
            return;
        const int old = BarPosition();
        moveDistance(DistanceBetween(position, old), false);
        // Without live drag moveDistance has moved the bar alone. The position is read again
        // because a limit may have stopped it: from 100, asked for 500 and stopped at 400, the
        // controls must get 300 and not 400.
        if (DisableLiveDrag)
            adjustAttachedControls(DistanceBetween(BarPosition(), old), true);
        refreshDebugCanvas(true);
    });
}

// distance is a request; limits.Move returns the part that is granted. A normal move ends if that
// is 0, but a resize goes on, because the controls may have to be fitted again even when the bar
// stands still.
void SmartSplitter::moveDistance(int distance, bool isResize)
{
    ExceptionHandler::Guarded("SmartSplitter.moveDistance", [&] {
        initializeSmartSplitter();
        const int d = limits.Move(BarPosition(), distance, isResize);
        if (d == 0 && !isResize)
            return;
        // pos() is relative to the parent while BarPosition comes from WindowControls::Geometry.
        // Adding the difference d, not setting a position, avoids converting between the two.
        move(isVertical ? pos() + QPoint(d, 0) : pos() + QPoint(0, d));
        if (mouseDownTriggered && Debug && debugCanvas)
            debugCanvas->clearP();
        if (!DisableLiveDrag) {
            // The controls are adjusted before Moved is emitted, so its receivers find them in
            // their new places.
            adjustAttachedControls(d, isResize);
            emit Moved(d);
        } else if (isResize) {
            // In a resize the controls follow even without live drag, but Moved is not emitted.
            adjustAttachedControls(d, isResize);
        }
    });
}

// ---- Per-control options -----------------------------------------------------------------

void SmartSplitter::setMaxAttachedControl(QWidget* control, bool onlyIfFurther)
{
    // Records which control gives the far limit; the number itself changes at the next
    // assignLimits. Without onlyIfFurther a null is accepted and means that no control gives it.
    ExceptionHandler::Guarded("SmartSplitter.setMaxAttachedControl", [&] {
        initializeSmartSplitter();
        if (!onlyIfFurther) {
            maxAttachedControl = control;
        } else {
            QWidget& candidate = Checked::Deref(control);
            if (!maxAttachedControl)
                maxAttachedControl = &candidate;
            const QRect present = WindowControls::Geometry(maxAttachedControl);
            const QRect offered = WindowControls::Geometry(&candidate);
            // Far edges are compared, not positions: a present control at 300 and 200 wide ends at
            // 500 and stays ahead of one at 400 and 50 wide, which ends at 450. A tie keeps the
            // present one.
            if (Coordinate(present) + Extent(present) < Coordinate(offered) + Extent(offered))
                maxAttachedControl = &candidate;
        }
        refreshDebugCanvas(true);
    });
}

void SmartSplitter::setMinAttachedControl(QWidget* control, bool onlyIfNearer)
{
    // Mirrors setMaxAttachedControl for the near limit. Here the coordinate alone decides and the
    // control's size plays no part.
    ExceptionHandler::Guarded("SmartSplitter.setMinAttachedControl", [&] {
        initializeSmartSplitter();
        if (!onlyIfNearer) {
            minAttachedControl = control;
        } else {
            QWidget& candidate = Checked::Deref(control);
            if (!minAttachedControl)
                minAttachedControl = &candidate;
            if (Coordinate(WindowControls::Geometry(&candidate))
                < Coordinate(WindowControls::Geometry(minAttachedControl)))
                minAttachedControl = &candidate;
        }
        refreshDebugCanvas(true);
    });
}

void SmartSplitter::setAttachedControlMinSizeVisible(QWidget* control, int size)
{
    // Unlike attach, the option setters do not start the set-up, so control must be attached
    // already; otherwise OptionsOf warns and nothing changes. The new value counts from the next
    // pass over the controls.
    ExceptionHandler::Guarded("SmartSplitter.setAttachedControlMinSizeVisible", [&] {
        if (AttachedControlOptions* options = OptionsOf(control, "setAttachedControlMinSizeVisible"))
            options->attachedControlMinSizeVisible = size;
    });
}

void SmartSplitter::setAttachedControlShouldResize(QWidget* control, bool value)
{
    ExceptionHandler::Guarded("SmartSplitter.setAttachedControlShouldResize", [&] {
        if (AttachedControlOptions* options = OptionsOf(control, "setAttachedControlShouldResize")) {
            options->attachedControlShouldResize = value;
            // Centring and resizing exclude each other.
            if (value)
                options->attachedControlShouldCenter = false;
        }
    });
}

void SmartSplitter::setAttachedControlShouldMove(QWidget* control, bool value)
{
    ExceptionHandler::Guarded("SmartSplitter.setAttachedControlShouldMove", [&] {
        if (AttachedControlOptions* options = OptionsOf(control, "setAttachedControlShouldMove"))
            options->attachedControlShouldMove = value;
    });
}

void SmartSplitter::setAttachedControlShouldCenter(QWidget* control, bool value)
{
    ExceptionHandler::Guarded("SmartSplitter.setAttachedControlShouldCenter", [&] {
        AttachedControlOptions* options = OptionsOf(control, "setAttachedControlShouldCenter");
        if (!options)
            return;
        options->attachedControlShouldCenter = value;
        if (value)
            options->attachedControlShouldResize = false;
        // A newly centred control takes its place at once.
        assignLimits();
        // A distance of 0 runs the pass without moving the bar. It covers all attached controls
        // and also lets parallel bars among them behave. It runs when centring is switched off,
        // too.
        adjustAttachedControls(0, false);
    });
}

void SmartSplitter::setAttachedControlNormallyVisible(QWidget* control, bool value)
{
    ExceptionHandler::Guarded("SmartSplitter.setAttachedControlNormallyVisible", [&] {
        if (AttachedControlOptions* options = OptionsOf(control, "setAttachedControlNormallyVisible"))
            options->attachedControlNormallyVisible = value;
    });
}

// ---- Limits from the controls, detaching, proportion -------------------------------------

void SmartSplitter::behave()
{
    // Fits the bar and its controls to the window as it is now. The limits are read first, since
    // the move is held to them. The distance asked for is 0, so any shift comes from limits.Move
    // in resize mode; setProportion relies on this by storing its value before the call.
    ExceptionHandler::Guarded("SmartSplitter.behave", [&] {
        initializeSmartSplitter();
        assignLimits();
        moveDistance(0, true);
        // Not cleared first, so the marks adjustAttachedControls has just made for the controls
        // remain.
        refreshDebugCanvas(false);
    });
}

void SmartSplitter::unAttach(QWidget* control, bool quiet)
{
    ExceptionHandler::Guarded("SmartSplitter.unAttach", [&] {
        // A null control counts as not attached and leads to the warning.
        const int index = control ? IndexOf(control) : -1;
        if (index < 0) {
            if (!quiet)
                warningForControlNotAttached(control, QStringLiteral("unAttach"));
            return;
        }
        // The control keeps its place, size and visibility, and any limit it gave.
        attachedControl.removeAt(index);
        if (SplitterControlRules::controlCommonlyHasEmbeddedControls(WindowControls::Traits(control))) {
            // Embedded controls are detached quietly because some may never have been attached or
            // may be gone already; that is no mistake of the caller's.
            for (QWidget* embedded : WindowControls::Of(window())) {
                if (WindowControls::Parent(embedded) == control)
                    unAttach(embedded, true);
            }
        }
    });
}

void SmartSplitter::unAttachAllControls()
{
    // The limit controls go too, but the numbers in limits stay as they were until they are
    // assigned again.
    ExceptionHandler::Guarded("SmartSplitter.unAttachAllControls", [&] {
        attachedControl.clear();
        minAttachedControl = nullptr;
        maxAttachedControl = nullptr;
    });
}

void SmartSplitter::setProportion(const QVariant& value)
{
    ExceptionHandler::Guarded("SmartSplitter.setProportion", [&] {
        initializeSmartSplitter();
        if (warningIfNonAttached(QStringLiteral("setProportion")))
            return;
        const int type = value.typeId();
        const bool isDouble = type == QMetaType::Double || type == QMetaType::Float;
        // Text converts as a number would be written; anything else that is no number is 0.
        if (showWarningsDialogs && !isDouble && value.toInt() != 0 && value.toInt() != 1) {
            ShowWarning(QStringLiteral("The value type passed to the SmartSplitter '")
                        + objectName()
                        + QStringLiteral("' method 'setProportion' is not a single or double.\n\n"
                                         "Proportion must be referenced as a single or double - "
                                         "double is preferred as that is how it is referenced "
                                         "internally."));
            return;
        }
        limits.proportionValue = value.toDouble();
        limits.atMinLimit = false;
        limits.atMaxLimit = false;
        {
            // The bar is made proportional for this one pass, so that behave places it by the
            // value just stored. The guard puts the owner's setting back however the block is
            // left.
            const bool kept = limits.StayProportional;
            const auto restore = qScopeGuard([&] { limits.StayProportional = kept; });
            limits.StayProportional = true;
            behave();
        }
        refreshDebugCanvas(true);
    });
}

void SmartSplitter::setMinLimitOffset(QWidget* control)
{
    ExceptionHandler::Guarded("SmartSplitter.setMinLimitOffset(rectControl)", [&] {
        initializeSmartSplitter();
        // The limits are brought up to date before the offset is worked out from the control's far
        // edge, which for a vertical bar is x + width: at 20 and 150 wide, 170.
        assignLimits();
        const QRect rect = WindowControls::Geometry(&Checked::Deref(control));
        limits.setMinLimitOffsetToFarEdge(Coordinate(rect) + Extent(rect));
        refreshDebugCanvas(true);
    });
}

void SmartSplitter::setMaxLimitOffset(QWidget* control)
{
    ExceptionHandler::Guarded("SmartSplitter.setMaxLimitOffset(rectControl)", [&] {
        initializeSmartSplitter();
        assignLimits();
        const QRect rect = WindowControls::Geometry(&Checked::Deref(control));
        // The thickness goes along because a bar's position is its near edge: to end at 500, a bar
        // 8 thick must stand at 492.
        limits.setMaxLimitOffsetToNearEdge(Coordinate(rect), Thickness());
        refreshDebugCanvas(true);
    });
}

double SmartSplitter::proportion()
{
    // Returns the value kept in limits; it is not measured from the bar at the time of the call.
    return ExceptionHandler::Guarded("SmartSplitter.proportion", [&] {
        initializeSmartSplitter();
        return limits.proportionValue;
    });
}

int SmartSplitter::position()
{
    return ExceptionHandler::Guarded("SmartSplitter.position", [&] {
        initializeSmartSplitter();
        return BarPosition();
    });
}

// ---- Debug mode, concealing, grip --------------------------------------------------------

void SmartSplitter::setDebug(bool on)
{
    // Debug mode draws on the first CanvasSmartSplitterDebugger found in the window. If there is
    // none, Debug falls back to false.
    ExceptionHandler::Guarded("SmartSplitter.setDebug", [&] {
        initializeSmartSplitter();
        Debug = on;
        if (!on) {
            if (debugCanvas) {
                // Order matters: the overlay's flag goes off first, the refresh then clears and
                // redraws it, and only then is the pointer dropped, since refreshDebugCanvas does
                // nothing without it.
                debugCanvas->debug = false;
                refreshDebugCanvas(true);
            }
            debugCanvas = nullptr;
        } else {
            for (QWidget* control : WindowControls::Of(window())) {
                if (auto* overlay = qobject_cast<CanvasSmartSplitterDebugger*>(control)) {
                    debugCanvas = overlay;
                    overlay->debug = true;
                    break;
                }
            }
            if (!debugCanvas) {
                // Shown whatever showWarningsDialogs says.
                ShowWarning(QStringLiteral("SmartSplitter '") + objectName()
                            + QStringLiteral("' needs a CanvasSmartSplitterDebugger to be present "
                                             "in the window for debug mode to work."));
                Debug = false;
            }
        }
        refreshDebugCanvas(true);
    });
}

// A concealed bar paints no grip and refuses presses, but setPosition and behave still move it and
// its controls.
void SmartSplitter::setConceal(bool on)
{
    ExceptionHandler::Guarded("SmartSplitter.setConceal", [&] {
        initializeSmartSplitter();
        conceal = on;
        update();
    });
}

void SmartSplitter::setHandleType(int type)
{
    ExceptionHandler::Guarded("SmartSplitter.setHandleType", [&] {
        initializeSmartSplitter();
        // The grip is told the bar's thickness and its length, which is the height of a vertical
        // bar and the width of a horizontal one.
        grip.setHandleType(type, Thickness(), isVertical ? height() : width());
        update();
    });
}

// ---- The pass over the attached controls -------------------------------------------------

void SmartSplitter::adjustAttachedControls(int distance, bool isResize)
{
    // Expects the bar to stand in its new place already: bar.position is read here, and distance
    // says only how far it came. The first loop gives each control its new rectangle, the second
    // lets nested bars react to the result.
    ExceptionHandler::Guarded("SmartSplitter.adjustAttachedControls", [&] {
        AttachedControlAdjuster::Bar bar;
        bar.isVertical = isVertical;
        bar.position = BarPosition();
        bar.thickness = Thickness();
        bar.MinLimit = limits.MinLimit;
        bar.MaxLimit = limits.MaxLimit;
        // The size is checked at each turn, so the loop stays within the list if a handler set off
        // by hiding or resizing a control detaches some of them.
        for (qsizetype i = 0; i < attachedControl.size(); ++i) {
            QWidget* control = attachedControl.at(i).control;
            if (!control)
                continue;
            AttachedControlAdjuster::Control state;
            state.rect = WindowControls::Geometry(control);
            state.visible = WindowControls::Visible(control);
            state.isSplitter = qobject_cast<SmartSplitter*>(control) != nullptr;
            // Read inside the loop on purpose: attach lists a panel before the controls embedded
            // in it, so by the time such a control is reached its parent already has its new
            // rectangle.
            if (QWidget* parent = WindowControls::Parent(control))
                state.parentRect = WindowControls::Geometry(parent);
            const AttachedControlAdjuster::Result result =
                AttachedControlAdjuster::Adjust(bar, attachedControl.at(i).options, state, distance);
            // Hiding comes before the new rectangle and showing after it, so a control is not seen
            // at a size it should not appear in.
            if (result.hideFirst)
                control->hide();
            WindowControls::SetGeometry(control, result.rect);
            if (result.visible != WindowControls::Visible(control))
                control->setVisible(result.visible);
            if (debugCanvas)
                debugCanvas->markControl(control);
        }
        // Parallel bars among the controls re-place themselves in the changed space; in
        // resize mode they are left alone.
        if (isResize)
            return;
        // A nested bar's behave runs this method in resize mode, which returns above; the chain
        // therefore ends after one level.
        for (qsizetype i = 0; i < attachedControl.size(); ++i) {
            auto* nested = qobject_cast<SmartSplitter*>(attachedControl.at(i).control.data());
            if (nested && nested->isVertical == isVertical)
                nested->behave();
        }
    });
}

void SmartSplitter::assignLimits()
{
    // A limit without a control is passed as an empty optional, which is how limits.Assign can
    // tell that the number set by setMinLimit or setMaxLimit has no control behind it.
    ExceptionHandler::Guarded("SmartSplitter.assignLimits", [&] {
        std::optional<int> minControlCoordinate;
        std::optional<int> maxControlFarEdge;
        if (minAttachedControl)
            minControlCoordinate = Coordinate(WindowControls::Geometry(minAttachedControl));
        if (maxAttachedControl) {
            const QRect rect = WindowControls::Geometry(maxAttachedControl);
            maxControlFarEdge = Coordinate(rect) + Extent(rect);
        }
        limits.Assign(minControlCoordinate, maxControlFarEdge, Thickness(), WindowSize());
    });
}

// ---- Warnings, cursor, overlay -----------------------------------------------------------

void SmartSplitter::warningForControlNotAttached(QWidget* control, const QString& method)
{
    // The set-up switches showWarningsDialogs off, so this stays silent until code switches it on,
    // in an Open handler or later.
    ExceptionHandler::Guarded("SmartSplitter.warningForControlNotAttached", [&] {
        if (!showWarningsDialogs)
            return;
        if (!control) {
            ShowWarning(QStringLiteral("The control passed to the SmartSplitter '") + objectName()
                        + QStringLiteral("' method '") + method
                        + QStringLiteral("' is NIL.\n\n"
                                         "Don't go calling this method with nonexistent controls!"));
            return;
        }
        ShowWarning(QStringLiteral("The control '") + control->objectName()
                    + QStringLiteral("' passed to the SmartSplitter '") + objectName()
                    + QStringLiteral("' method '") + method
                    + QStringLiteral("' has not been attached.\n\n"
                                     "Control must be attached BEFORE calling this method."));
    });
}

// The answer does not depend on the dialogs: callers stop on true even when no warning is shown.
// An Open handler must therefore attach its controls before it calls setPosition or setProportion.
bool SmartSplitter::warningIfNonAttached(const QString& method)
{
    return ExceptionHandler::Guarded("SmartSplitter.warningIfNonAttached", [&] {
        if (!attachedControl.isEmpty())
            return false;
        if (showWarningsDialogs)
            ShowWarning(QStringLiteral("SmartSplitter '") + objectName()
                        + QStringLiteral("' method '") + method
                        + QStringLiteral("' WARNING:\n\n"
                                         "All controls should be attached BEFORE calling this "
                                         "method.   Call will be ignored."));
        return true;
    });
}

void SmartSplitter::assignCursor()
{
    // A vertical bar moves sideways and so takes the horizontal split cursor. A bar that cannot be
    // dragged falls back to the cursor it inherits.
    ExceptionHandler::Guarded("SmartSplitter.assignCursor", [&] {
        if (conceal || !isEnabled())
            unsetCursor();
        else
            setCursor(isVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    });
}

void SmartSplitter::refreshDebugCanvas(bool clearFirst)
{
    ExceptionHandler::Guarded("SmartSplitter.refreshDebugCanvas", [&] {
        if (!debugCanvas)
            return;
        // Without clearing, the new marks are added to those already there.
        if (clearFirst)
            debugCanvas->clearP();
        debugCanvas->markSplitter(this, limits.MinLimit, limits.MaxLimit, isVertical);
        // Drawn anew, above every other control of the window.
        debugCanvas->raise();
        debugCanvas->update();
    });
}

// ---- Set-up ------------------------------------------------------------------------------

void SmartSplitter::initializeSmartSplitter()
{
    // Public methods call this first, so it must be cheap and harmless to repeat: it does its work
    // once. The steps build on each other: orientation, then measurements, then the owner's
    // attachments, then limits and the proportion at opening.
    ExceptionHandler::Guarded("SmartSplitter.initializeSmartSplitter", [&] {
        // Public methods called by the Open handler find the set-up running and go on.
        if (initializedSmartSplitter || initializingSmartSplitter)
            return;
        // Set before anything else, because setHandleType below and the owner's Open handlers call
        // methods that come back here.
        initializingSmartSplitter = true;
        // Must precede the measurements, since BarPosition, Thickness and WindowSize all choose
        // their axis by it. A bar 8 by 300 is vertical; a square one counts as horizontal unless
        // SwapOrientation turns it round.
        isVertical = width() < height();
        if (SwapOrientation)
            isVertical = !isVertical;
        positionAtOpen = BarPosition();
        windowSizeAtOpen = WindowSize();
        // A value set at design has no effect: code that wants one sets it in Open.
        showWarningsDialogs = false;
        doNotAttachEmbeddedControls = false;
        // In a window 800 wide, a bar 8 thick gives 800 and 792, the last position at which it
        // still fits in whole.
        limits.Initialize(windowSizeAtOpen, windowSizeAtOpen - Thickness());
        // Qt windows have no textured metal background: the grip is drawn for a light one.
        grip.SetBackground(false);
        assignCursor();
        setHandleType(HandleType);
        unAttachAllControls();
        // A bar without a parent is its own window and needs no filter on itself.
        if (window() != this) {
            watchedWindow = window();
            watchedWindow->installEventFilter(this);
        }
        // The owner's handlers attach controls and set options here. Only if they leave the list
        // empty are nearby controls taken instead.
        emit Open();
        if (attachedControl.isEmpty())
            attachNearbyControls();
        // Comes after the attaching, which settles the controls that give the limits. The
        // proportion is then measured from where the bar stands, and resetPosition returns to it.
        assignLimits();
        limits.proportionValue = limits.ProportionAt(BarPosition());
        proportionAtOpen = limits.proportionValue;
        initializedSmartSplitter = true;
        initializingSmartSplitter = false;
    });
}

// ---- Helpers -----------------------------------------------------------------------------

int SmartSplitter::IndexOf(const QWidget* control) const
{
    // The control must not be null: it could match an entry whose control is null, so both callers
    // test for that first.
    for (qsizetype i = 0; i < attachedControl.size(); ++i) {
        if (attachedControl.at(i).control == control)
            return int(i);
    }
    return -1;
}

// Returns null after warning if control is not attached. The pointer leads into the list and holds
// only until the list changes, so callers use it at once.
AttachedControlOptions* SmartSplitter::OptionsOf(QWidget* control, const char* method)
{
    const int index = control ? IndexOf(control) : -1;
    if (index < 0) {
        warningForControlNotAttached(control, QString::fromLatin1(method));
        return nullptr;
    }
    return &attachedControl[index].options;
}

// Coordinate and Extent measure along the direction the bar moves in: a rectangle at (40, 10) of
// 200 by 50 gives 40 and 200 for a vertical bar, 10 and 50 for a horizontal one. Their sum, 240 or
// 60, is the edge just past the last pixel.
int SmartSplitter::Coordinate(const QRect& rect) const
{
    return isVertical ? rect.x() : rect.y();
}

int SmartSplitter::Extent(const QRect& rect) const
{
    return isVertical ? rect.width() : rect.height();
}

// Takes the same geometry as for the attached controls, so the two can be compared. Unlike
// position(), it does not start the set-up, which itself needs this value.
int SmartSplitter::BarPosition() const
{
    return Coordinate(WindowControls::Geometry(this));
}

int SmartSplitter::Thickness() const
{
    return isVertical ? width() : height();
}

// The size of the whole window, not of the parent the bar stands in.
int SmartSplitter::WindowSize() const
{
    return isVertical ? window()->width() : window()->height();
}
