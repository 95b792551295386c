#include "phonebook/PhoneBookToolbar.h"

#include "shell/ExceptionHandler.h"
#include "shell/ProjectResources.h"
#include "toolkit/AccessibleFactory.h"
#include "toolkit/ToolbarCaption.h"

#include <QMenu>
#include <QToolButton>

PhoneBookToolbar::PhoneBookToolbar(QWidget* parent)
    : QToolBar(parent)
{
    Constructor();
}

QAction* PhoneBookToolbar::PushItem(const char* name, const QString& caption, bool enabled,
                                    const QPixmap& icon)
{
    auto* item = new QAction(caption, this);
    item->setObjectName(QString::fromLatin1(name));
    item->setEnabled(enabled);
    if (!icon.isNull())
        item->setIcon(QIcon(icon));
    addAction(item);
    items << item;
    WithoutHelpTag(item);
    connect(item, &QAction::triggered, this, [this, item] { emit Action(item); });
    return item;
}

void PhoneBookToolbar::WithoutHelpTag(QAction* item)
{
    QWidget* button = widgetForAction(item);
    if (!button)
        return;
    // A button shows its item's tool tip, which is the caption where the item has none, and
    // takes it again at every change of the item (enabling, the card button's caption).
    button->setToolTip({});
    connect(item, &QAction::changed, button, [button] { button->setToolTip({}); });
}

void PhoneBookToolbar::Constructor()
{
    ExceptionHandler::Guarded("PhoneBookToolbar.Constructor", [&] {
        setMovable(false);
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

        groupsItem = PushItem("groupsItem", "Groups", true, ProjectResources::GroupsPic());

        ToolItem2 = addSeparator();
        ToolItem2->setObjectName("ToolItem2");
        items << ToolItem2;

        locationsItem = new QAction("Location", this);
        locationsItem->setObjectName("locationsItem");
        if (!ProjectResources::LocationsPic().isNull())
            locationsItem->setIcon(QIcon(ProjectResources::LocationsPic()));
        addAction(locationsItem);
        items << locationsItem;
        WithoutHelpTag(locationsItem);
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(locationsItem))) {
            button->setPopupMode(QToolButton::InstantPopup);
            // Now a drop-down, with the action that opens its menu.
            AccessibleFactory::Renew(button);
        }

        showCardItem = PushItem("showCardItem", "Show Card", false, ProjectResources::ShowCardPic());
        scheduleItem = PushItem("scheduleItem", "Schedule", false, ProjectResources::SchedulePic());
        sendSMSItem = PushItem("sendSMSItem", "Send SMS", false, ProjectResources::SendSMSPic());
        showLogItem = PushItem("showLogItem", "Show Log", true, ProjectResources::LogPic());

        // The last item pushes what follows it, the search field, to the right edge.
        auto* space = new QWidget(this);
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        ToolItem8 = addWidget(space);
        ToolItem8->setObjectName("ToolItem8");
        ToolItem8->setText("Untitled");
        items << ToolItem8;
    });
}

QAction* PhoneBookToolbar::Item(qint32 index) const
{
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

qint32 PhoneBookToolbar::Count() const { return static_cast<qint32>(items.size()); }

void PhoneBookToolbar::SetItemMenu(QAction* item, QMenu* menu)
{
    QMenu* previous = item->menu();
    // The item's menu alone: its button pops it up at one click and offers it to assistive
    // technology as its "show menu" action. Given to the button as well, the menu would be
    // wrapped in a menu of the item's own, one level above the entries.
    item->setMenu(menu);
    if (menu) {
        if (!menu->parent())
            menu->setParent(this, menu->windowFlags());
        connect(menu, &QMenu::triggered, this,
                [this, item](QAction* hitItem) { emit DropDownMenuAction(item, hitItem); });
    }
    if (previous && previous != menu)
        previous->deleteLater();
}

void PhoneBookToolbar::AppendSearchField(QWidget* field, const QString& caption)
{
    addWidget(field);
    new ToolbarCaption(caption, field, this);
}
