#pragma once

#include "toolkit/SplitterControlTraits.h"

#include <QList>
#include <QRect>

class QWidget;

// A window's widgets seen as the toolkit's controls: listed by index, with the container
// control each lies in, their rectangles in window coordinates and their class.
//
// Which widgets are controls: every widget below the window in creation order, depth first,
// except the inner parts of compound widgets (the viewport and scroll bars of a list, the
// tab bar and page stack of a tab widget) and the page widgets of tab and stacked widgets,
// which hold controls but are none themselves.
class WindowControls {
public:
    static QList<QWidget*> Of(QWidget* window);

    // The container control of a control: a group box, frame or plain container widget, or
    // for a control on a page the QTabWidget or QStackedWidget that shows the page; nullptr
    // when the window itself holds it.
    static QWidget* Parent(const QWidget* control);
    // The page a control lies on within its tab or stacked widget; -1 elsewhere.
    static int PanelIndex(const QWidget* control);

    // The control's rectangle in its window's coordinates. A size the widget could not take
    // (a negative one, or one below its minimum) is given back as it was set.
    static QRect Geometry(const QWidget* control);
    // Gives the control a new size, then a new place, each only when it changes.
    static void SetGeometry(QWidget* control, const QRect& rect);

    // The control's own visibility: a shown control on a hidden page or in a window not yet
    // shown counts as visible.
    static bool Visible(const QWidget* control);

    // The toolkit class of a widget:
    //   QAbstractItemView → Listbox (ScrollBarHorizontal: its horizontal policy is not off);
    //   QLineEdit → single-line EditField; QTextEdit, QPlainTextEdit → MultiLine EditField
    //     (ScrollBarVertical/Horizontal: that scroll bar policy is not off);
    //   QComboBox → PopupMenu; QCheckBox → CheckBox; QRadioButton → RadioButton;
    //   QLabel → ImageWell when it shows a picture, else StaticText (MultiLine: word wrap);
    //   QGroupBox → GroupBox; QTabWidget → TabPanel; QStackedWidget → PagePanel;
    //   a plain QFrame → Separator when it is a horizontal or vertical line, else Rectangle;
    //   SmartSplitter → SmartSplitter; CanvasSmartSplitterDebugger → Canvas;
    //   anything else (push buttons included) → Other.
    // Qt has no placard, and no control that is not rectangular, so neither occurs.
    static SplitterControlTraits Traits(const QWidget* control);
};
