#pragma once

#include "toolkit/AttachedControlOptions.h"
#include "toolkit/SplitterGrip.h"
#include "toolkit/SplitterLimits.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class CanvasSmartSplitterDebugger;
class QPainter;

// A splitter bar between controls of a window. Controls are attached to it; when the user
// drags the bar, it moves within its limits and the attached controls on either side grow,
// shrink or move with it, so the bar keeps separating them. It is vertical (moves left and
// right) when it is narrower than tall, horizontal otherwise.
//
// Positions and rectangles are in window coordinates. The bar sets itself up once: just
// after it is first shown, or at the first public call that needs it, whichever comes first.
// Open is raised then, and a handler may attach controls and set options. When the handler
// attaches nothing, the bar attaches the controls that touch it.
class SmartSplitter : public QWidget {
    Q_OBJECT
public:
    explicit SmartSplitter(QWidget* parent = nullptr);

    // Design values for the layout to set before the bar opens: MinLimit, MaxLimit,
    // MinLimitOffset, MaxLimitOffset, StopAtMinOffset, StopAtMaxOffset, StayProportional;
    // and the state of the bar's movement.
    SplitterLimits limits;
    // Grip options handleDimple, handleLarge, handleCount, and the greys of the drawing.
    SplitterGrip grip;

    // Attaching a container also attaches the controls inside it unless this is set. The
    // bar clears it when it opens: set it in the Open handler.
    bool doNotAttachEmbeddedControls = false;
    // Warnings about misuse are shown. The bar clears it when it opens.
    bool showWarningsDialogs = false;
    // A drag moves only the bar; the attached controls follow once, at the mouse-up.
    bool DisableLiveDrag = false;

    void attachNearbyControls();
    void attach(QWidget* control);
    void setMaxLimit(int limit);
    void setMinLimit(int limit);
    void setMaxLimitOffset(int offset);
    void setMinLimitOffset(int offset);
    void resetPosition();
    void setPosition(int position);
    // Moves the bar by distance within its limits, lets the attached controls follow and
    // raises Moved. isResize: the space around the bar may have changed (see SplitterLimits).
    void moveDistance(int distance, bool isResize);
    void setMaxAttachedControl(QWidget* control, bool onlyIfFurther);
    void setMinAttachedControl(QWidget* control, bool onlyIfNearer);
    void setAttachedControlMinSizeVisible(QWidget* control, int size);
    void setAttachedControlShouldResize(QWidget* control, bool value);
    void setAttachedControlShouldMove(QWidget* control, bool value);
    // After a change of the window's size: derives the limits anew and re-places the bar.
    void behave();
    // quiet: no warning for a control that is not attached.
    void unAttach(QWidget* control, bool quiet);
    // A Double, or the integers 0 and 1; see the warnings for other values.
    void setProportion(const QVariant& value);
    void setAttachedControlShouldCenter(QWidget* control, bool value);
    void unAttachAllControls();
    // The low limit zone ends at the control's far edge.
    void setMinLimitOffset(QWidget* control);
    double proportion();
    int position();
    void setDebug(bool on);
    void setConceal(bool on);
    // The high limit zone ends where the bar touches the control's near edge.
    void setMaxLimitOffset(QWidget* control);
    void setHandleType(int type);
    void setAttachedControlNormallyVisible(QWidget* control, bool value);

signals:
    void Open();
    // The bar and the attached controls have moved by distance (0 is possible).
    void Moved(int distance);
    void MouseDown(int X, int Y);
    void MouseUp(int X, int Y);
    // The bar has drawn itself; a handler may draw over it.
    void Paint(QPainter* g);
    // The window closes; every control has been detached.
    void Close();
    void MouseEnter();
    void MouseDrag(int X, int Y);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    // The grip is dimmed while the window is inactive.
    void changeEvent(QEvent* event) override;
    // Watches the window for its closing.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The grab point of the last mouse-down, in the bar's own coordinates.
    int mouseDownX = 0;
    int mouseDownY = 0;
    int positionAtOpen = 0;
    // The window's size along the bar's axis when the bar opened.
    int windowSizeAtOpen = 0;
    int positionAtMouseDown = 0;
    // From a mouse-down on the bar to the mouse-up.
    bool mouseDownTriggered = false;
    double proportionAtOpen = 0.0;
    // Inverts the orientation when the bar opens.
    bool SwapOrientation = false;

private:
    struct Attached {
        QPointer<QWidget> control;
        AttachedControlOptions options;
    };

    void Event_Close();
    bool Event_MouseDown(int X, int Y);
    void Event_MouseDrag(int X, int Y);
    void Event_MouseEnter();
    void Event_MouseUp(int X, int Y);
    void Event_Open();
    void Event_Paint(QPainter& g);

    void adjustAttachedControls(int distance, bool isResize);
    void assignLimits();
    void warningForControlNotAttached(QWidget* control, const QString& method);
    bool warningIfNonAttached(const QString& method);
    void assignCursor();
    void refreshDebugCanvas(bool clearFirst);
    void initializeSmartSplitter();

    // The index of control among the attached ones; -1 when it is not attached.
    int IndexOf(const QWidget* control) const;
    // The options of an attached control, or nullptr after the warning for method.
    AttachedControlOptions* OptionsOf(QWidget* control, const char* method);
    int Coordinate(const QRect& rect) const;
    int Extent(const QRect& rect) const;
    int BarPosition() const;
    int Thickness() const;
    int WindowSize() const;

    bool isVertical = false;
    QList<Attached> attachedControl;
    QPointer<QWidget> maxAttachedControl;
    QPointer<QWidget> minAttachedControl;
    bool conceal = false;
    bool Debug = false;
    int HandleType = SplitterGrip::AutomaticHandle;
    bool initializedSmartSplitter = false;
    bool initializingSmartSplitter = false;
    QPointer<CanvasSmartSplitterDebugger> debugCanvas;
    // The last mouse-down was accepted: its drag and mouse-up belong to the bar.
    bool pressAccepted = false;
    QPointer<QWidget> watchedWindow;
};
