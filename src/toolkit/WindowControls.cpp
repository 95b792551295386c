/*
 * Presents a window's widget tree as a flat list of controls and answers questions about each one.
 * Of walks the tree and steps through page widgets without listing them; Parent and PanelIndex
 * skip the same pages on the way up through PanelOfPage, so both directions agree. Geometry and
 * SetGeometry share two dynamic properties on the widget that remember a size it could not take.
 * Traits maps the widget's Qt class to a toolkit class.
 */
#include "toolkit/WindowControls.h"

#include "toolkit/CanvasSmartSplitterDebugger.h"
#include "toolkit/ControlLocks.h"
#include "toolkit/DelegatedCanvas.h"
#include "toolkit/SmartSplitter.h"
#include "toolkit/Ticker.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVariant>
#include <utility>

namespace {

// The size the toolkit gave a widget that could not take it, and the size it took instead.
const char* const GivenSizeProperty = "toolkitGivenSize";
const char* const TakenSizeProperty = "toolkitTakenSize";

// Compares the exact meta-object instead of casting, because lists, labels and text editors also
// derive from QFrame and their inner parts must not be collected.
bool IsPlainContainer(const QWidget* widget)
{
    const QMetaObject* meta = widget->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject
        || meta == &QGroupBox::staticMetaObject;
}

void CollectPages(QStackedWidget* stack, QList<QWidget*>& controls);

void Collect(QWidget* container, QList<QWidget*>& controls)
{
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Layouts and other plain objects are children too, and a dialog owned by this container
        // is a window with controls of its own.
        if (!widget || widget->isWindow())
            continue;
        // Appended before descending, so a container precedes its contents in the list.
        controls.append(widget);
        // The page is passed as the container, so its children are listed but the page itself is
        // not.
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                Collect(tabs->widget(i), controls);
        } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
            CollectPages(stack, controls);
        } else if (IsPlainContainer(widget)) {
            Collect(widget, controls);
        }
    }
}

void CollectPages(QStackedWidget* stack, QList<QWidget*>& controls)
{
    for (int i = 0; i < stack->count(); ++i)
        Collect(stack->widget(i), controls);
}

// The tab or stacked widget that shows page, with the page's index; none when page is no
// page of either.
std::pair<QWidget*, int> PanelOfPage(const QWidget* page)
{
    // The parent of a tab page is the stack inside the QTabWidget, not the QTabWidget itself, so
    // both kinds of page are found through a stack.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (!stack)
        return {nullptr, -1};
    const int index = stack->indexOf(const_cast<QWidget*>(page));
    if (index < 0)
        return {nullptr, -1};
    // Asking the tab widget for the page tells its inner stack from an ordinary stacked widget
    // that merely has a tab widget as parent.
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        tabs && tabs->indexOf(const_cast<QWidget*>(page)) >= 0)
        return {tabs, tabs->indexOf(const_cast<QWidget*>(page))};
    return {stack, index};
}

bool ScrollBarOn(Qt::ScrollBarPolicy policy)
{
    // A bar shown only as needed counts as on.
    return policy != Qt::ScrollBarAlwaysOff;
}

} // namespace

QList<QWidget*> WindowControls::Of(QWidget* window)
{
    QList<QWidget*> controls;
    Collect(window, controls);
    return controls;
}

QWidget* WindowControls::Parent(const QWidget* control)
{
    QWidget* parent = control->parentWidget();
    if (!parent || parent == control->window())
        return nullptr;
    if (const auto [panel, index] = PanelOfPage(parent); panel)
        return panel;
    return parent;
}

// Only a control directly on a page has an index. One in a group box on that page gets -1, because
// its parent is the group box; the index belongs to the group box.
int WindowControls::PanelIndex(const QWidget* control)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return -1;
    return PanelOfPage(parent).second;
}

QRect WindowControls::Geometry(const QWidget* control)
{
    const QWidget* window = control->window();
    const QPoint origin = control == window ? QPoint() : control->mapTo(window, QPoint());
    QSize size = control->size();
    // The given size holds only while nobody has resized the widget since.
    const QVariant given = control->property(GivenSizeProperty);
    // If a widget with a minimum width of 40 was given 10, it took 40 and 10 is returned. Once
    // something else resizes it to 60, the taken size no longer matches and 60 is returned.
    if (given.isValid() && control->property(TakenSizeProperty).toSize() == size)
        size = given.toSize();
    return QRect(origin, size);
}

void WindowControls::SetGeometry(QWidget* control, const QRect& rect)
{
    // Geometry returns the remembered size, so setting the same impossible size again counts as no
    // change.
    const QRect current = Geometry(control);
    if (current.size() != rect.size()) {
        control->resize(rect.size());
        // QWidget keeps a size within its minimum and maximum, so the result has to be read back.
        // An invalid QVariant removes the property, which clears what an earlier call remembered.
        const bool taken = control->size() == rect.size();
        control->setProperty(GivenSizeProperty, taken ? QVariant() : QVariant(rect.size()));
        control->setProperty(TakenSizeProperty, taken ? QVariant() : QVariant(control->size()));
    }
    if (current.topLeft() != rect.topLeft())
        control->move(control->pos() + (rect.topLeft() - current.topLeft()));
}

bool WindowControls::Visible(const QWidget* control)
{
    return !control->isHidden();
}

// The first matching test decides. A widget that matches none keeps the default class of
// SplitterControlTraits, with only its locks filled in.
SplitterControlTraits WindowControls::Traits(const QWidget* control)
{
    using Class = SplitterControlClass;
    SplitterControlTraits traits;
    traits.locks = ControlLocks::Of(control);
    if (auto* splitter = qobject_cast<const SmartSplitter*>(control)) {
        traits.controlClass = Class::SmartSplitter;
        // A bar of 8 by 300 is vertical; a square one counts as horizontal.
        traits.splitterShapeVertical = splitter->width() < splitter->height();
    } else if (qobject_cast<const CanvasSmartSplitterDebugger*>(control)
               || qobject_cast<const ActivateDelegation::DelegatedCanvas*>(control)
               || qobject_cast<const Ticker*>(control)) {
        // The controls this program draws itself.
        traits.controlClass = Class::Canvas;
    } else if (auto* list = qobject_cast<const QAbstractItemView*>(control)) {
        traits.controlClass = Class::Listbox;
        traits.ScrollBarHorizontal = ScrollBarOn(list->horizontalScrollBarPolicy());
    } else if (qobject_cast<const QLineEdit*>(control)) {
        traits.controlClass = Class::EditField;
    } else if (qobject_cast<const QTextEdit*>(control)
               || qobject_cast<const QPlainTextEdit*>(control)) {
        // Both editors derive from QAbstractScrollArea, where the scroll bar policies live, so one
        // cast serves either.
        auto* area = static_cast<const QAbstractScrollArea*>(control);
        traits.controlClass = Class::EditField;
        traits.MultiLine = true;
        traits.ScrollBarVertical = ScrollBarOn(area->verticalScrollBarPolicy());
        traits.ScrollBarHorizontal = ScrollBarOn(area->horizontalScrollBarPolicy());
    } else if (qobject_cast<const QComboBox*>(control)) {
        traits.controlClass = Class::PopupMenu;
    } else if (qobject_cast<const QCheckBox*>(control)) {
        traits.controlClass = Class::CheckBox;
    } else if (qobject_cast<const QRadioButton*>(control)) {
        traits.controlClass = Class::RadioButton;
    } else if (auto* label = qobject_cast<const QLabel*>(control)) {
        const bool picture = !label->pixmap().isNull();
        traits.controlClass = picture ? Class::ImageWell : Class::StaticText;
        // Word wrap is ignored for a picture.
        traits.MultiLine = !picture && label->wordWrap();
    } else if (qobject_cast<const QGroupBox*>(control)) {
        traits.controlClass = Class::GroupBox;
    } else if (qobject_cast<const QTabWidget*>(control)) {
        traits.controlClass = Class::TabPanel;
    } else if (qobject_cast<const QStackedWidget*>(control)) {
        // An exact comparison again: a cast to QFrame would also match other frame-based widgets
        // and turn them into rectangles.
        traits.controlClass = Class::PagePanel;
    } else if (control->metaObject() == &QFrame::staticMetaObject) {
        const auto shape = static_cast<const QFrame*>(control)->frameShape();
        traits.controlClass = (shape == QFrame::HLine || shape == QFrame::VLine)
            ? Class::Separator
            : Class::Rectangle;
    }
    return traits;
}
