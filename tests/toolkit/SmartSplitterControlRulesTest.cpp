/*
 * Tests what a splitter takes a widget to be and what it advises for it. A widget is first reduced
 * to a set of traits, and the rules for resizing, minimum size and offset see only those traits
 * and the bar's direction. The first tests therefore feed hand-made traits to the rules, and the
 * later ones build real widgets and check the traits read from them. The last two cover which
 * widgets of a window count as controls, what contains them, and how their geometry is read and
 * written in window coordinates.
 */
#include "toolkit/CanvasSmartSplitterDebugger.h"
#include "toolkit/ControlLocks.h"
#include "toolkit/DelegatedCanvas.h"
#include "toolkit/SmartSplitter.h"
#include "toolkit/SplitterControlRules.h"
#include "toolkit/Ticker.h"
#include "toolkit/WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Class = SplitterControlClass;

// Leaves the other traits at their defaults, which the tables rely on: single-line, no scroll
// bars, no locks.
SplitterControlTraits Of(Class c)
{
    SplitterControlTraits traits;
    traits.controlClass = c;
    return traits;
}

// Also serves lists, with multiLine false, where only the scroll bars matter.
SplitterControlTraits MultiLine(Class c, bool multiLine, bool vScroll = false, bool hScroll = false)
{
    SplitterControlTraits traits = Of(c);
    traits.MultiLine = multiLine;
    traits.ScrollBarVertical = vScroll;
    traits.ScrollBarHorizontal = hScroll;
    return traits;
}

// Locks are the edges a control is tied to. They make a control resize only as a pair that faces
// the bar's travel: top and bottom for a horizontal bar, left and right for a vertical one.
SplitterControlTraits Locked(Class c, Qt::Edges locks)
{
    SplitterControlTraits traits = Of(c);
    traits.locks = locks;
    return traits;
}

// The shape is that of the attached splitter, not of the bar being asked about. A crossing
// splitter has to change its length when the bar moves; a parallel one keeps its size.
SplitterControlTraits Splitter(bool shapeVertical)
{
    SplitterControlTraits traits = Of(Class::SmartSplitter);
    traits.splitterShapeVertical = shapeVertical;
    return traits;
}

TEST(SmartSplitterControlRules, SuggestionsByClassAndOrientation)
{
    struct Case {
        const char* what;
        SplitterControlTraits control;
        bool barVertical;
        // The answer depends on the bar as much as on the control. A single-line field resizes
        // beside a vertical bar, which changes its width, but not at a horizontal bar, which would
        // change its height; several lines make it resize there too.
        bool resize;
        // This too can turn with the bar: a pop-up menu needs 18 beside a vertical bar but 2 at a
        // horizontal one.
        int minSize;
        // Scroll bars raise it when they lie on the side facing the bar: a multi-line field goes
        // from 60 to 80 with a vertical one beside a vertical bar, and from 30 to 46 with a
        // horizontal one at a horizontal bar. A list goes from 30 to 66.
        int offset;
    };
    const Case cases[] = {
        {"list beside a vertical bar", Of(Class::Listbox), true, true, 20, 86},
        {"list with horizontal scroll bar, horizontal bar",
         MultiLine(Class::Listbox, false, false, true), false, true, 20, 66},
        {"list without horizontal scroll bar, horizontal bar", Of(Class::Listbox), false, true, 20, 30},
        {"single-line field, vertical bar", Of(Class::EditField), true, true, 20, 60},
        {"multi-line field with vertical scroll bar, vertical bar",
         MultiLine(Class::EditField, true, true), true, true, 20, 80},
        {"single-line field, horizontal bar", Of(Class::EditField), false, false, 2, 30},
        {"multi-line field, horizontal bar", MultiLine(Class::EditField, true), false, true, 2, 30},
        {"multi-line field with horizontal scroll bar, horizontal bar",
         MultiLine(Class::EditField, true, false, true), false, true, 2, 46},
        {"multi-line static text, horizontal bar", MultiLine(Class::StaticText, true), false, true, 2, 30},
        {"multi-line static text, vertical bar", MultiLine(Class::StaticText, true), true, false, 2, 40},
        {"pop-up menu, vertical bar", Of(Class::PopupMenu), true, true, 18, 40},
        {"pop-up menu, horizontal bar", Of(Class::PopupMenu), false, false, 2, 30},
        {"check box, vertical bar", Of(Class::CheckBox), true, false, 18, 60},
        {"radio button, horizontal bar", Of(Class::RadioButton), false, false, 2, 30},
        {"group box", Of(Class::GroupBox), false, true, 28, 100},
        {"page panel", Of(Class::PagePanel), true, true, 28, 100},
        {"tab panel", Of(Class::TabPanel), true, true, 28, 140},
        {"push button", Of(Class::Other), true, false, 2, 30},
        {"separator", Of(Class::Separator), false, true, 2, 30},
        {"rectangle", Of(Class::Rectangle), true, true, 2, 30},
        {"image well", Of(Class::ImageWell), true, true, 2, 30},
        {"canvas", Of(Class::Canvas), false, true, 2, 30},
        {"parallel splitter", Splitter(true), true, false, 2, 30},
        {"crossing splitter", Splitter(false), true, true, 2, 30},
        {"parallel splitter even when locked at both ends",
         Locked(Class::SmartSplitter, Qt::TopEdge | Qt::BottomEdge), false, false, 2, 30},
        {"any control locked top and bottom, horizontal bar",
         Locked(Class::Other, Qt::TopEdge | Qt::BottomEdge), false, true, 2, 30},
        {"locked top and bottom does not count beside a vertical bar",
         Locked(Class::CheckBox, Qt::TopEdge | Qt::BottomEdge), true, false, 18, 60},
        {"locked left and right, vertical bar",
         Locked(Class::StaticText, Qt::LeftEdge | Qt::RightEdge), true, true, 2, 40},
        {"locked on one side only", Locked(Class::Other, Qt::LeftEdge), true, false, 2, 30},
    };
    for (const Case& c : cases) {
        // The three rules get the same traits and direction, so one row fixes all the advice for a
        // control.
        EXPECT_EQ(SplitterControlRules::suggestWhetherControlShouldResize(c.control, c.barVertical),
                  c.resize)
            << c.what;
        EXPECT_EQ(SplitterControlRules::suggestMinSizeControlShouldBeVisible(c.control, c.barVertical),
                  c.minSize)
            << c.what;
        EXPECT_EQ(SplitterControlRules::suggestOffsetSizeForControl(c.control, c.barVertical), c.offset)
            << c.what;
    }
}

TEST(SmartSplitterControlRules, ContainersThatUsuallyHoldControls)
{
    // The answer goes by class alone and does not say that a control holds anything at the moment.
    // Fields and lists count as holders here as well as the plain containers.
    const Class holding[] = {Class::TabPanel, Class::PagePanel, Class::GroupBox, Class::Canvas,
                             Class::SmartSplitter, Class::Rectangle, Class::EditField,
                             Class::Listbox};
    for (Class c : holding)
        EXPECT_TRUE(SplitterControlRules::controlCommonlyHasEmbeddedControls(Of(c)))
            << int(c);
    // Together the two lists name each class used in this file's tables; a new class belongs in
    // one of them.
    const Class other[] = {Class::Other, Class::StaticText, Class::ImageWell, Class::PopupMenu,
                           Class::CheckBox, Class::RadioButton, Class::Separator};
    for (Class c : other)
        EXPECT_FALSE(SplitterControlRules::controlCommonlyHasEmbeddedControls(Of(c)))
            << int(c);
}

// How the widgets of a window appear to the splitter.
TEST(SmartSplitterControlRules, WidgetsMapToControlClasses)
{
    QWidget window;
    // Gives the widget to the window, which deletes it at the end of the test, and hands it back
    // so that it can be created inside the table.
    auto add = [&](QWidget* w) { w->setParent(&window); return w; };

    auto* wrappedLabel = new QLabel("text");
    wrappedLabel->setWordWrap(true);
    auto* picture = new QLabel;
    // The label needs a real pixmap to count as a picture, and a new QPixmap has undefined content
    // until it is filled.
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    picture->setPixmap(pixmap);
    auto* unscrolled = new QListWidget;
    // The trait follows the policy, not what is on screen: with the default policy a list reports
    // a horizontal bar although it is empty and was never shown. A vertical bar is not reported
    // for lists at all.
    unscrolled->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* textEdit = new QTextEdit;
    textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bare frame is told apart by its shape. Labels, lists, text edits and stacked widgets are
    // QFrames too, so the mapping has to recognise them before it falls back on the shape.
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    auto* box = new QFrame;
    box->setFrameShape(QFrame::Box);
    auto* locked = new QPushButton;
    ControlLocks::Set(locked, Qt::TopEdge | Qt::BottomEdge);
    auto* splitter = new SmartSplitter;
    // Taller than wide, which is what makes it read as a vertical bar below.
    splitter->resize(8, 100);

    struct Case {
        const char* what;
        QWidget* widget;
        Class expected;
        bool multiLine;
        bool vScroll;
        bool hScroll;
    };
    const Case cases[] = {
        {"list widget", add(new QListWidget), Class::Listbox, false, false, true},
        {"list without horizontal bar", add(unscrolled), Class::Listbox, false, false, false},
        {"tree view", add(new QTreeView), Class::Listbox, false, false, true},
        {"line edit", add(new QLineEdit), Class::EditField, false, false, false},
        {"text edit", add(textEdit), Class::EditField, true, false, true},
        {"plain text edit", add(new QPlainTextEdit), Class::EditField, true, true, true},
        {"combo box", add(new QComboBox), Class::PopupMenu, false, false, false},
        {"check box", add(new QCheckBox), Class::CheckBox, false, false, false},
        {"radio button", add(new QRadioButton), Class::RadioButton, false, false, false},
        {"label", add(new QLabel("text")), Class::StaticText, false, false, false},
        {"wrapping label", add(wrappedLabel), Class::StaticText, true, false, false},
        {"label with a picture", add(picture), Class::ImageWell, false, false, false},
        {"group box", add(new QGroupBox), Class::GroupBox, false, false, false},
        {"tab widget", add(new QTabWidget), Class::TabPanel, false, false, false},
        {"stacked widget", add(new QStackedWidget), Class::PagePanel, false, false, false},
        {"line frame", add(line), Class::Separator, false, false, false},
        {"box frame", add(box), Class::Rectangle, false, false, false},
        {"overlay", add(new CanvasSmartSplitterDebugger), Class::Canvas, false, false, false},
        {"drawn canvas", add(new ActivateDelegation::DelegatedCanvas), Class::Canvas, false, false,
         false},
        {"tick mark", add(new Ticker), Class::Canvas, false, false, false},
        {"push button", add(locked), Class::Other, false, false, false},
        {"plain widget", add(new QWidget), Class::Other, false, false, false},
    };
    for (const Case& c : cases) {
        const SplitterControlTraits traits = WindowControls::Traits(c.widget);
        EXPECT_EQ(traits.controlClass, c.expected) << c.what;
        EXPECT_EQ(traits.MultiLine, c.multiLine) << c.what;
        EXPECT_EQ(traits.ScrollBarVertical, c.vScroll) << c.what;
        EXPECT_EQ(traits.ScrollBarHorizontal, c.hScroll) << c.what;
    }
    EXPECT_EQ(WindowControls::Traits(locked).locks, Qt::TopEdge | Qt::BottomEdge);
    // Checked outside the table because its shape is a trait the table has no column for.
    add(splitter);
    const SplitterControlTraits bar = WindowControls::Traits(splitter);
    EXPECT_EQ(bar.controlClass, Class::SmartSplitter);
    EXPECT_TRUE(bar.splitterShapeVertical);
}

// Controls by index: inner parts of compound widgets and page widgets are no controls, and
// a control on a page belongs to the tab or stacked widget.
TEST(SmartSplitterControlRules, WindowControlsListsControlsWithTheirContainers)
{
    QWidget window;
    auto* list = new QListWidget(&window);
    auto* group = new QGroupBox(&window);
    auto* inGroup = new QCheckBox(group);
    auto* tabs = new QTabWidget(&window);
    auto* page0 = new QWidget;
    auto* page1 = new QWidget;
    // addTab puts the page into a stacked widget inside the tab widget. That inner widget and the
    // tab bar lie between the page and its tabs, and must be skipped both in the list and when a
    // parent is looked up.
    tabs->addTab(page0, "a");
    tabs->addTab(page1, "b");
    auto* onPage1 = new QLabel(page1);
    auto* stack = new QStackedWidget(&window);
    auto* stackPage = new QWidget;
    stack->addWidget(stackPage);
    auto* onStackPage = new QLineEdit(stackPage);

    // The order is part of the contract, since controls are addressed by index: siblings in the
    // order they were created, and each container directly before what it holds.
    const QList<QWidget*> controls = WindowControls::Of(&window);
    EXPECT_EQ(controls,
              (QList<QWidget*>{list, group, inGroup, tabs, onPage1, stack, onStackPage}));

    // A control directly in the window has no container; the window itself is not returned.
    EXPECT_EQ(WindowControls::Parent(list), nullptr);
    EXPECT_EQ(WindowControls::Parent(inGroup), group);
    EXPECT_EQ(WindowControls::Parent(onPage1), tabs);
    EXPECT_EQ(WindowControls::PanelIndex(onPage1), 1);
    EXPECT_EQ(WindowControls::Parent(onStackPage), stack);
    EXPECT_EQ(WindowControls::PanelIndex(onStackPage), 0);
    // A group box has no pages, so its contents get −1 rather than 0, which would mean the first
    // page.
    EXPECT_EQ(WindowControls::PanelIndex(inGroup), -1);
}

TEST(SmartSplitterControlRules, GeometryIsInWindowCoordinatesAndKeepsSizesAWidgetRefused)
{
    QWidget window;
    window.resize(300, 200);
    auto* group = new QGroupBox(&window);
    group->setGeometry(20, 30, 200, 150);
    auto* inside = new QLabel(group);
    inside->setGeometry(5, 6, 50, 20);
    // The positions add up: 20 + 5 = 25 and 30 + 6 = 36.
    EXPECT_EQ(WindowControls::Geometry(inside), QRect(25, 36, 50, 20));

    WindowControls::SetGeometry(inside, QRect(40, 36, 70, 20));
    // The way back takes the group's origin off again: 40 − 20 = 20 and 36 − 30 = 6.
    EXPECT_EQ(inside->geometry(), QRect(20, 6, 70, 20));

    // A widget with a minimum width cannot shrink below it; the size given stays readable,
    // so the next move grows the control from there.
    inside->setMinimumWidth(30);
    // Qt holds the widget at its minimum of 30, but −12 has to be remembered. A bar moving back by
    // 50 must give 38; counted from the real width it would give 80.
    WindowControls::SetGeometry(inside, QRect(40, 36, -12, 20));
    EXPECT_EQ(inside->width(), 30);
    EXPECT_EQ(WindowControls::Geometry(inside), QRect(40, 36, -12, 20));
    // Once someone else resizes it, its own size counts again.
    inside->resize(44, 20);
    // The width 44 is no longer the 30 the widget settled on, so the remembered −12 is dropped.
    // The position was not touched and stays.
    EXPECT_EQ(WindowControls::Geometry(inside), QRect(40, 36, 44, 20));
}

} // namespace
