#include "about/AboutWindow.h"
#include "accessibility/AccessibleTree.h"
#include "accessibility/WindowsFixture.h"
#include "app/ErrorWD.h"
#include "app/LargeType.h"
#include "calendar/icalScheduleWD.h"
#include "dialing/AskDialWD.h"
#include "dialing/restartActionsWD.h"
#include "log/LogWD.h"
#include "log/clearLogConfirmWD.h"
#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/LargeTypeWindow.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "platform/addressbook/AddressBook.h"
#include "plugin/InstallPluginWD.h"
#include "prefswindow/AdditionalPrefixesWD.h"
#include "prefswindow/EditLocSheetWD.h"
#include "prefswindow/ModemAdvancedWD.h"
#include "prefswindow/NewLocSheetWD.h"
#include "prefswindow/PreferencesFixture.h"
#include "setup/SetupWD.h"
#include "sms/SMSsendWD.h"
#include "sms/SMSwarningWD.h"
#include "update/VersionCheckDisableWD.h"
#include "update/VersionCheckResultsWD.h"

#include <QMetaEnum>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>

namespace {

QString RoleName(QAccessible::Role role)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// Roles whose objects show text or structure rather than take input: a label may be
// empty (a status line at rest), and a pane, a menu bar or a scroll bar is announced by
// what it holds.
bool NeedsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::StaticText:
    case QAccessible::Graphic:
    case QAccessible::Grouping:
    case QAccessible::LayeredPane:
    case QAccessible::Pane:
    case QAccessible::Border:
    case QAccessible::Separator:
    case QAccessible::ToolBar:
    case QAccessible::MenuBar:
    case QAccessible::ScrollBar:
    case QAccessible::Indicator:
    case QAccessible::Cell:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::ProgressBar:
        return false;
    default:
        return true;
    }
}

// The objects of a window's tree that a screen reader could not announce: with no role
// (Qt's client area, read as "filler") or with none of a name where one is needed.
// Qt's own parts of its widgets (a scroll area's viewport, a combo box's pop-up list, a
// menu under its menu-bar item) are Qt's to describe, and screen readers know them.
bool QtsOwnPart(const QAccessibleInterface* node)
{
    const QObject* object = node->object();
    if (object && object->objectName().startsWith(QLatin1StringView("qt_")))
        return true;
    if (object && (object->inherits("QToolBarSeparator") || object->inherits("QLineEditIconButton")))
        return true;
    const QAccessibleInterface* parent = node->parent();
    return node->role() == QAccessible::PopupMenu
           || (parent && parent->role() == QAccessible::ComboBox);
}

// The objects of a window's tree that a screen reader could not announce: a control with
// no role (Qt's client area with nothing inside, read as an empty "filler") or with no
// name where one is needed. A filler that holds controls is a plain container.
QStringList Unannounced(QWidget* window)
{
    QStringList faults;
    for (const AccessibleNode& entry : AccessibleTree(window)) {
        QAccessibleInterface* node = entry.node;
        const QAccessible::State state = node->state();
        // Decorations (a focus ring, a tick mark) mark themselves invisible while shown.
        const QWidget* widget = qobject_cast<QWidget*>(node->object());
        if ((state.invisible && widget && widget->isVisible()) || QtsOwnPart(node))
            continue;
        const QAccessible::Role role = node->role();
        // A plain widget with nothing inside only takes room in a layout (a toolbar's spacer);
        // a control is always a class of its own.
        const bool spacer = widget && widget->metaObject() == &QWidget::staticMetaObject;
        if (role == QAccessible::NoRole
            || (role == QAccessible::Client && node->childCount() == 0 && !spacer))
            faults << entry.path + QStringLiteral(": no role");
        else if (role != QAccessible::Client && NeedsName(role)
                 && node->text(QAccessible::Name).trimmed().isEmpty())
            faults << entry.path + QStringLiteral(": ") + RoleName(role) + QStringLiteral(" with no name");
    }
    return faults;
}

TEST_F(WindowTree, EveryControlOfEveryWindowHasARoleAndAName)
{
    struct Case {
        const char* window;
        std::function<QWidget*()> open;
        QAccessible::Role role;
    };
    const Case cases[] = {
        {"Phone Book", [&] { return Shown(PhoneBookPlainWD::Show()); }, QAccessible::Window},
        {"Preferences", [&] { return Shown(&Open()); }, QAccessible::Window},
        {"Advanced settings", [&] { return Shown(new ModemAdvancedWD(Open())); }, QAccessible::Dialog},
        {"New location", [&] { return Shown(new NewLocSheetWD(Open())); }, QAccessible::Dialog},
        {"Edit location", [&] { return Shown(new EditLocSheetWD(Open())); }, QAccessible::Dialog},
        {"Additional dial prefixes", [&] { return Shown(new AdditionalPrefixesWD(Open())); },
         QAccessible::Dialog},
        {"Setup Assistant",
         [&] {
             SetupWD::Show();
             return Shown(SetupWD::Instance());
         },
         QAccessible::Dialog},
        {"About Telvanta", [&] { return Shown(&AboutWindow::Instance()); }, QAccessible::Window},
        {"Send SMS",
         [&] {
             Preferences::doNotShowAIMdialog = true; // the warning comes on its own below
             return Shown(new SMSsendWD("Anna Smith", "555-12-34"));
         },
         QAccessible::Dialog},
        {"SMS warning", [&] { return Shown(SMSwarningWD::Get()); }, QAccessible::Dialog},
        {"Schedule Call with iCal", [&] { return Shown(new icalScheduleWD("Anna Smith", "555")); },
         QAccessible::Dialog},
        {"Log", [&] { return Shown(LogWD::Show()); }, QAccessible::Window},
        {"Ask to dial", [&] { return Shown(new AskDialWD("Anna Smith", "555", false)); },
         QAccessible::Dialog},
        {"Restart actions", [&] { return Shown(&restartActionsWD::Instance()); }, QAccessible::Window},
        {"Version check results", [&] { return Shown(VersionCheckResultsWD::Get()); },
         QAccessible::Dialog},
        {"Version check off", [&] { return Shown(VersionCheckDisableWD::Get()); }, QAccessible::Dialog},
        {"Install plug-in", [&] { return Shown(&InstallPluginWD::Instance()); }, QAccessible::Dialog},
        {"Clear log", [&] { return Shown(clearLogConfirmWD::Get()); }, QAccessible::Dialog},
        {"Error", [&] { return Shown(new ErrorWD("Out of bounds", "at PhoneBookPlainWD.Open", "")); },
         QAccessible::Dialog},
        {"Large type",
         [&] {
             Globals::LargeType("555 1234");
             return Shown(TopLevel<LargeTypeWindow>());
         },
         QAccessible::Window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* window = c.open();
        ASSERT_NE(window, nullptr);
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(RoleName(frame->role()), RoleName(c.role));
        EXPECT_FALSE(frame->text(QAccessible::Name).isEmpty()) << "the window is announced as it opens";
        EXPECT_EQ(Unannounced(window), QStringList());
        for (const AccessibleNode& node : AccessibleTree(window)) {
            const QString name = node.node->text(QAccessible::Name);
            EXPECT_FALSE(name == "h-anna" || name == "h-acme")
                << node.path.toStdString() << ": the hidden card ID column is not exposed";
        }
        window->close();
    }
}

} // namespace
