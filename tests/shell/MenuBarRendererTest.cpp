/*
 * Drives the rendered QMenuBar the way a user would and compares it with the Menu model. Each test
 * builds its own Menu, shows it in windows, finds actions by caption, then triggers them, sends
 * keys or dispatches names, and looks at what the handlers recorded. Handlers bound through
 * ApplicationHandlers() belong to the bar; those in a window's own handlers are reached only once
 * SetTargetLookup has been given FocusedMenuTargets::Find. The last tests send edit commands
 * through that lookup to three kinds of text control. Key tests call Activate first, because
 * shortcuts and focus need an active window.
 */
#include "app/LocationMenu.h"
#include "platform/desktop/HelpBook.h"
#include "shell/FocusedMenuTargets.h"
#include "shell/Menu.h"
#include "shell/MenuBarRenderer.h"
#include "shell/MenuCommandTarget.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingDesktopServices.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window that shows the shared bar, as the program's windows do.
class BarWindow : public QMainWindow, public MenuCommandTarget {
public:
    // menuBar() creates the window's QMenuBar on its first call, so the renderer starts with an
    // empty bar. The Menu is only referred to here: tests declare it before the window, so that it
    // is destroyed after it.
    explicit BarWindow(Menu& bar)
    {
        new MenuBarRenderer(bar, menuBar());
        auto* centre = new QWidget(this);
        auto* layout = new QVBoxLayout(centre);
        field = new QLineEdit(centre);
        layout->addWidget(field);
        // The main window takes ownership of centre, and through it of the layout and the field.
        setCentralWidget(centre);
    }
    // Returns a reference, so whatever a test binds to handlers after construction counts at the
    // next lookup.
    const MenuHandlers& MenuCommands() const override { return handlers; }

    MenuHandlers handlers;
    QLineEdit* field;
};

// Compares the caption exactly, including case. Null means that no title matches or that the
// matching action has no menu.
QMenu* MenuTitled(QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Writes a separator as "-", so one list comparison checks captions, order and the places of the
// separators. Captions come back as the action stores them, with a literal ampersand still
// doubled.
QStringList Texts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Returns the first action with exactly this caption, or null. For a submenu, callers go on with
// menu() on the action found.
QAction* ActionTexted(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// ASSERT_TRUE requires a void function and leaves only this one when it fails; the calling test
// still goes on.
void Activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

} // namespace

// Checks placement, where the bar may differ from the model. The model keeps its AppleMenuItem
// entries at the end of the Window menu, but the bar must show them under Help, each followed by a
// separator. Quit and Preferences stay in File and Edit.
TEST(MenuBarRenderer, PlacesTheMenusAsThisPlatformShowsThem)
{
    Menu bar;
    BarWindow window(bar);
    QMenuBar* rendered = window.menuBar();

    QStringList titles;
    for (const QAction* action : rendered->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "Action", "Tools", "Window", "Help"}));

    EXPECT_EQ(Texts(MenuTitled(rendered, "File")),
              (QStringList{"Close Window", "-", "Location", "-", "Quit Telvanta"}));
    EXPECT_EQ(Texts(MenuTitled(rendered, "Edit")),
              (QStringList{"Undo", "-", "Cut", "Copy", "Paste", "Clear", "Select All", "Preferences…", "-",
                           "Find…", "-", "Clear Recent Calls"}));
    EXPECT_EQ(Texts(MenuTitled(rendered, "Window")),
              (QStringList{"Minimize Window", "Zoom Window", "-", "Bring All to Front", "-", "Phone Book",
                           "Log Window", "-", "Address Book"}));
    EXPECT_EQ(Texts(MenuTitled(rendered, "Help")),
              (QStringList{"About Telvanta…", "-", "Velnor Home Page…", "-", "Telvanta Help"}));
    // The model's "-" marks a separator; as a caption the style would draw it.
    for (const QAction* title : rendered->actions()) {
        for (const QAction* action : title->menu()->actions()) {
            if (action->isSeparator())
                EXPECT_TRUE(action->text().isEmpty()) << title->text().toStdString();
        }
    }

    struct Case {
        const char* menu;
        const char* item;
        QKeySequence shortcut;
    };
    // Cmd in the model's notation becomes Qt::CTRL and OPTION becomes Qt::ALT, so "Cmd+OPTION G"
    // must arrive as Ctrl+Alt+G. Clear has no notation, and its action must carry an empty
    // sequence.
    const QList<Case> shortcuts = {
        {"File", "Quit Telvanta", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Edit", "Preferences…", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"Action", "Show in Address Book", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"Action", "Edit in Address Book", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G)},
        {"Edit", "Clear", QKeySequence()},
    };
    for (const Case& c : shortcuts) {
        SCOPED_TRACE(c.item);
        const QAction* action = ActionTexted(MenuTitled(rendered, c.menu), c.item);
        // Ends the test when the caption is not found, since the next line dereferences the
        // action.
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), c.shortcut);
    }
}

// Both bars are rendered before the model changes, so the new captions, marks and enabling can
// only get there by following the model.
TEST(MenuBarRenderer, ModelChangesShowInEveryBar)
{
    Menu bar;
    BarWindow first(bar);
    BarWindow second(bar);

    MenuItem* home = bar.ArrayMember("LocationMenu", 0);
    // Qt reads a single ampersand in a caption as the mnemonic marker and draws one only when it
    // is doubled. The model's "Home & Office" therefore has to become "Home && Office" in the
    // action.
    home->SetText("Home & Office");
    home->SetChecked(true);
    // The new member takes index 1 and starts with the caption "Default", which is replaced at
    // once.
    LocationMenu::Install(bar)->SetText("Travel");
    bar.Find("EditFind")->SetEnabled(true);

    for (BarWindow* window : {&first, &second}) {
        QMenu* location = ActionTexted(MenuTitled(window->menuBar(), "File"), "Location")->menu();
        ASSERT_TRUE(location);
        // "&" is kept as text, not taken for a mnemonic.
        EXPECT_EQ(Texts(location), (QStringList{"Home && Office", "Travel"}));
        EXPECT_TRUE(location->actions().at(0)->isChecked());
        EXPECT_FALSE(location->actions().at(1)->isChecked());
        EXPECT_TRUE(ActionTexted(MenuTitled(window->menuBar(), "Edit"), "Find…")->isEnabled());
    }

    // A rebuild of the submenu: the added member closes again.
    bar.ArrayMember("LocationMenu", 1)->Close();
    // Unchecked after the close, so the mark must still follow the model once the submenu has been
    // rebuilt.
    home->SetChecked(false);
    for (BarWindow* window : {&first, &second}) {
        // Looked up again instead of kept from the first loop, so the check does not depend on the
        // rebuild reusing the same QMenu or actions.
        QMenu* location = ActionTexted(MenuTitled(window->menuBar(), "File"), "Location")->menu();
        EXPECT_EQ(Texts(location), (QStringList{"Home && Office"}));
        EXPECT_FALSE(location->actions().at(0)->isChecked());
    }
}

TEST(MenuBarRenderer, ChoosingAnItemDispatchesByName)
{
    Menu bar;
    QStringList calls;
    bar.ApplicationHandlers().Bind("EditPreferences", [&] {
        calls << "EditPreferences";
        return false;
    });
    bar.ApplicationHandlers().Bind("AppleAboutTelvanta", [&] {
        calls << "AppleAboutTelvanta";
        return false;
    });
    // All members of a control array share one name, so the handler is told the index. "Office" is
    // installed second and has index 1, which gives "LocationMenu(1)".
    bar.ApplicationHandlers().BindArray("LocationMenu", [&](qint32 index) {
        calls << QString("LocationMenu(%1)").arg(index);
        // The handler rebuilds the submenu, closing the item that was chosen.
        bar.ArrayMember("LocationMenu", 1)->Close();
        return false;
    });
    // Installed before the window exists, so the first rendering already has two members to show.
    LocationMenu::Install(bar)->SetText("Office");
    BarWindow window(bar);
    QMenuBar* rendered = window.menuBar();

    ActionTexted(MenuTitled(rendered, "Edit"), "Preferences…")->trigger();
    ActionTexted(MenuTitled(rendered, "Help"), "About Telvanta…")->trigger();
    ActionTexted(ActionTexted(MenuTitled(rendered, "File"), "Location")->menu(), "Office")->trigger();
    // Items nobody handles do nothing.
    ActionTexted(MenuTitled(rendered, "Window"), "Zoom Window")->trigger();

    // Three entries for four triggers: Zoom Window has no handler and adds nothing.
    EXPECT_EQ(calls, (QStringList{"EditPreferences", "AppleAboutTelvanta", "LocationMenu(1)"}));
    // Only the member with index 0 is left, so the bar followed a removal made while the removed
    // item's own action was being triggered.
    EXPECT_EQ(Texts(ActionTexted(MenuTitled(rendered, "File"), "Location")->menu()), QStringList{"Default"});
}

// A checkable QAction flips its own mark when triggered, here from checked to unchecked. The model
// has not changed and announces nothing, so the mark has to be put back from the model after each
// choice.
TEST(MenuBarRenderer, CheckMarkFollowsTheModelAfterAChoice)
{
    Menu bar;
    MenuItem* home = bar.ArrayMember("LocationMenu", 0);
    home->SetChecked(true);
    BarWindow window(bar);
    QAction* action = ActionTexted(ActionTexted(MenuTitled(window.menuBar(), "File"), "Location")->menu(), "Default");
    // Nobody handles the item, so the model keeps its mark; the action must keep it too.
    action->trigger();
    EXPECT_TRUE(action->isChecked());
}

TEST(MenuBarRenderer, OpeningAMenuRunsAnEnablingPass)
{
    Menu bar;
    bool preferencesOpen = false;
    // The flag is captured by reference, so changing it later affects the next pass without
    // setting a new enabler.
    bar.ApplicationHandlers().SetEnabler([&](Menu& m) {
        if (!preferencesOpen)
            m.Find("FileLocation")->SetEnabled(true);
    });
    BarWindow window(bar);
    QMenu* file = MenuTitled(window.menuBar(), "File");
    QAction* location = ActionTexted(file, "Location");

    // Emitting the signal runs what opening the menu would run, without a popup that has to be
    // closed again.
    emit file->aboutToShow();
    EXPECT_TRUE(location->isEnabled());
    preferencesOpen = true;
    // Location does not enable itself, so this pass first turns it off. With preferencesOpen now
    // true the enabler leaves it off.
    emit file->aboutToShow();
    EXPECT_FALSE(location->isEnabled());
    // Titles stay usable, though File does not enable itself.
    EXPECT_TRUE(file->menuAction()->isEnabled());
}

// Qt does not fire the shortcut of a disabled action. Dial Now is off unless an enabler turns it
// on, so a pass has to run between the key press and the shortcut's resolution; enabling left over
// from an earlier pass would miss the change of rowSelected.
TEST(MenuBarRenderer, ShortcutSeesTheEnablingOfThisMoment)
{
    Menu bar;
    // Without this lookup neither the enabler nor the handler in window.handlers would be asked.
    bar.SetTargetLookup(FocusedMenuTargets::Find);
    BarWindow window(bar);
    bool rowSelected = false;
    int dials = 0;
    window.handlers.Bind("ContactDialNow", [&] {
        ++dials;
        return true;
    });
    window.handlers.SetEnabler([&](Menu& m) {
        if (rowSelected)
            m.Find("ContactDialNow")->SetEnabled(true);
    });
    Activate(&window);
    window.field->setFocus();

    // No row is selected, so the pass leaves Dial Now disabled and the handler must not run.
    QTest::keyClick(window.field, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(dials, 0);
    // No menu was opened since; the key alone must find the item enabled now.
    rowSelected = true;
    QTest::keyClick(window.field, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(dials, 1);
}

TEST(MenuBarRenderer, HelpEntryAndF1OpenTheHelpBook)
{
    ScopedRecordingDesktopServices desktop;
    Menu bar;
    BarWindow window(bar);
    Activate(&window);
    ActionTexted(MenuTitled(window.menuBar(), "Help"), "Telvanta Help")->trigger();
    QTest::keyClick(&window, Qt::Key_F1);
    const QString index = HelpBook().IndexUrl().toString(QUrl::FullyEncoded);
    // The address appears twice, once for the menu entry and once for F1, so both ways lead to the
    // same page.
    EXPECT_EQ(desktop->opened, (QStringList{index, index}));

    ScopedRecordingAlerts alerts;
    // From here the recorder reports that nothing opened the address, which must lead to an alert.
    desktop->result = false;
    QTest::keyClick(&window, Qt::Key_F1);
    // Asserted because the next lines index into the list.
    ASSERT_EQ(alerts->requests.size(), 1) << "help that nothing opens is said";
    EXPECT_EQ(alerts->requests[0].error, "Could not open the help.");
    // The user is shown the local path, not the file URL that was handed to the desktop.
    EXPECT_EQ(alerts->requests[0].explanation,
              "No program on this computer opened the file \"" + HelpBook().IndexUrl().toLocalFile()
                  + "\". Open it with a program of your choice.");
}

TEST(MenuBarRenderer, WindowActivationAndAltReleaseRunEnablingPasses)
{
    Menu bar;
    int passes = 0;
    bar.ApplicationHandlers().SetEnabler([&](Menu&) { ++passes; });
    BarWindow first(bar);
    BarWindow second(bar);
    Activate(&first);

    // Activating the first window has already run passes, so the count starts again before the
    // switch.
    passes = 0;
    Activate(&second);
    // A lower bound, because one switch deactivates a window and activates another, and both show
    // the same bar. How many passes that makes is left open.
    EXPECT_GE(passes, 1) << "the window that came to the front";
    const int afterActivation = passes;
    Activate(&first);
    EXPECT_GT(passes, afterActivation) << "deactivated and activated";

    first.field->setFocus();
    // Reset after setFocus(), so that the exact counts below cover the key releases alone.
    passes = 0;
    // Exactly one pass is expected although two windows render this bar: a release in one window
    // must not make the other run its own.
    QTest::keyRelease(first.field, Qt::Key_Alt);
    EXPECT_EQ(passes, 1);
    QTest::keyRelease(first.field, Qt::Key_Shift);
    EXPECT_EQ(passes, 1) << "other keys leave the menus alone";
}

TEST(MenuBarRenderer, QuitAndPreferencesShortcutsReachTheApplication)
{
    Menu bar;
    QStringList calls;
    for (const char* name : {"FileQuit", "EditPreferences"}) {
        // name is captured by value because the loop variable changes, calls by reference because
        // all handlers write to the same list.
        bar.ApplicationHandlers().Bind(name, [&calls, name] {
            calls << name;
            return false;
        });
    }
    BarWindow window(bar);
    Activate(&window);
    // Pressed in the opposite order to the binding, so the recorded list shows which key reached
    // which handler. No target lookup is set, so the application's handlers are the only ones that
    // can answer.
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(calls, (QStringList{"EditPreferences", "FileQuit"}));
}

TEST(FocusedMenuTargets, WindowHandlersAndTextControlsAnswerTheirItems)
{
    Menu bar;
    bar.SetTargetLookup(FocusedMenuTargets::Find);
    int closes = 0;
    BarWindow window(bar);
    window.handlers.Bind("FileCloseWindow", [&] {
        ++closes;
        return true;
    });
    Activate(&window);
    window.field->setFocus();
    // setText() clears a line edit's undo history, so the undo at the end can only take back the
    // clear or the paste.
    window.field->setText("0123 456");
    window.field->selectAll();

    EXPECT_TRUE(bar.Dispatch("FileCloseWindow"));
    EXPECT_EQ(closes, 1);

    // The steps build on each other: copy fills the clipboard, clear empties the field, paste
    // brings "0123 456" back, and undo takes the paste away again. Changing the order changes the
    // texts expected.
    EXPECT_TRUE(bar.Dispatch("EditCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), "0123 456");
    EXPECT_TRUE(bar.Dispatch("EditClear"));
    EXPECT_EQ(window.field->text(), "");
    EXPECT_TRUE(bar.Dispatch("EditPaste"));
    EXPECT_EQ(window.field->text(), "0123 456");
    EXPECT_TRUE(bar.Dispatch("EditUndo"));
    EXPECT_EQ(window.field->text(), "");

    // Without a focused text control, nobody answers the edit items.
    window.field->clearFocus();
    window.setFocus();
    // The window binds only FileCloseWindow and the application nothing, so once the field has
    // lost focus Dispatch finds no handler and returns false.
    EXPECT_FALSE(bar.Dispatch("EditCopy"));
}

namespace {

// One name for three classes, so the template below can read any of them: a line edit has text(),
// the two document editors have toPlainText().
QString TextOf(const QLineEdit* control) { return control->text(); }
QString TextOf(const QTextEdit* control) { return control->toPlainText(); }
QString TextOf(const QPlainTextEdit* control) { return control->toPlainText(); }

// Selects the first `count` characters; none puts the cursor at the start.
void SelectFirst(QLineEdit* control, int count) { control->setSelection(0, count); }
// Serves the two document editors; for a QLineEdit the overload above wins because it is not a
// template. KeepAnchor leaves the anchor at 0 while the cursor moves, so a count of 4 in "0123
// 456" selects "0123".
template <typename Control>
void SelectFirst(Control* control, int count)
{
    QTextCursor cursor = control->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(count, QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the selection takes effect only when it is handed back.
    control->setTextCursor(cursor);
}

// Puts a focused control of that kind, with typed text behind it for Undo, in an active
// window, then makes it read-only as asked and selects its first `selected` characters.
template <typename Control>
Control* FocusedControl(QWidget& window, bool readOnly, int selected)
{
    auto* control = new Control(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(control);
    Activate(&window);
    control->setFocus();
    QTest::keyClicks(control, "0123 456");
    // Only now, because a read-only control would ignore the typed keys and stay empty.
    control->setReadOnly(readOnly);
    // Comes last, because typing would replace a selection or move the cursor.
    SelectFirst(control, selected);
    return control;
}

// The text each edit command leaves in a control of that kind.
template <typename Control>
void ExpectTextAfterEachCommand(const char* kind)
{
    struct Case {
        const char* command;
        bool readOnly;
        int selected;
        QString text;
    };
    // The text starts as "0123 456" and the clipboard as "pasted". With four characters selected,
    // clear and cut leave " 456" and paste gives "pasted 456". Clear with nothing selected must
    // not empty the control, and the read-only rows must keep the whole text.
    const QList<Case> cases = {
        {"EditCut", true, 4, "0123 456"},
        {"EditPaste", true, 4, "0123 456"},
        {"EditClear", true, 4, "0123 456"},
        {"EditUndo", true, 0, "0123 456"},
        {"EditClear", false, 0, "0123 456"},
        {"EditClear", false, 4, " 456"},
        {"EditCut", false, 4, " 456"},
        {"EditPaste", false, 4, "pasted 456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kind) + " " + c.command + (c.readOnly ? " read-only" : " editable")
                     + " selected " + std::to_string(c.selected));
        Menu bar;
        bar.SetTargetLookup(FocusedMenuTargets::Find);
        // A plain QWidget offers no menu handlers, so only the focused text control can answer the
        // command.
        QWidget window;
        Control* control = FocusedControl<Control>(window, c.readOnly, c.selected);
        // Set again for each case, since the clipboard is shared by the whole process and the cut
        // row overwrites it with "0123".
        QApplication::clipboard()->setText("pasted");
        // True for the read-only rows too: the control answers the command even when it changes
        // nothing.
        EXPECT_TRUE(bar.Dispatch(c.command));
        EXPECT_EQ(TextOf(control), c.text);
    }

    // Copy takes the selection of a read-only control too.
    Menu bar;
    bar.SetTargetLookup(FocusedMenuTargets::Find);
    QWidget window;
    FocusedControl<Control>(window, true, 4);
    EXPECT_TRUE(bar.Dispatch("EditCopy"));
    // The last row of the loop left "pasted" on the clipboard, so "0123" can only come from this
    // copy.
    EXPECT_EQ(QApplication::clipboard()->text(), "0123") << kind;
}

} // namespace

// The three classes are not derived from one another, so each has to be recognised on its own;
// running the same table for all holds them to one behaviour.
TEST(FocusedMenuTargets, EditCommandsChangeOnlyEditableTextAndClearOnlyTheSelection)
{
    ExpectTextAfterEachCommand<QLineEdit>("line");
    ExpectTextAfterEachCommand<QTextEdit>("text");
    ExpectTextAfterEachCommand<QPlainTextEdit>("plain text");
}
