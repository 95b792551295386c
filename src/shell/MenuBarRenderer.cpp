#include "shell/MenuBarRenderer.h"

#include "platform/desktop/HelpBook.h"
#include "shell/Menu.h"
#include "shell/MenuEnablingPasses.h"
#include "shell/MenuItemTitle.h"
#include "shell/MenuShortcut.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// The title of the menu that takes the items a platform would put in its application menu.
const QString kHelpMenu = QStringLiteral("HelpMenu");

bool GoesToApplicationMenu(const MenuItem* item) { return item->Kind() == MenuItemKind::AppleMenuItem; }

} // namespace

MenuBarRenderer::MenuBarRenderer(Menu& bar, QMenuBar* menuBar)
    : QObject(menuBar)
    , m_bar(bar)
{
    MenuEnablingPasses::Install(bar);
    for (MenuItem* title : bar.Items()) {
        QMenu* menu = NewMenu(title, menuBar);
        menuBar->addMenu(menu);
        if (title->Name() == kHelpMenu)
            m_helpMenu = menu;
    }
    for (MenuItem* title : bar.Items()) {
        for (MenuItem* item : title->Items())
            Place(item);
    }
    AddHelpBookEntry();
}

void MenuBarRenderer::AddHelpBookEntry()
{
    // The platform's own entry for a registered help book, at the end of Help.
    if (!m_helpMenu || !HelpBook().IsRegistered())
        return;
    QAction* entry = m_helpMenu->addAction(QStringLiteral("Telvanta Help"));
    entry->setShortcut(QKeySequence(Qt::Key_F1));
    connect(entry, &QAction::triggered, this, [] { HelpBook().OpenIndex(); });
}

QMenu* MenuBarRenderer::NewMenu(MenuItem* item, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    m_menus.insert(item, menu);
    m_actions.insert(item, menu->menuAction());
    connect(menu, &QMenu::aboutToShow, this, [this] { m_bar.RunEnablingPass(); });
    Sync(item);
    Watch(item);
    return menu;
}

QMenu* MenuBarRenderer::HostOf(const MenuItem* item) const
{
    if (GoesToApplicationMenu(item) && m_helpMenu)
        return m_helpMenu;
    return m_menus.value(item->Parent());
}

QAction* MenuBarRenderer::ActionBefore(const MenuItem* item, const QMenu* host) const
{
    const QList<MenuItem*>& siblings = item->Parent()->Items();
    for (qsizetype i = siblings.indexOf(item) + 1; i < siblings.size(); ++i) {
        QAction* action = m_actions.value(siblings.at(i));
        if (action && HostOf(siblings.at(i)) == host)
            return action;
    }
    if (host == m_helpMenu && GoesToApplicationMenu(item)) {
        for (QAction* action : host->actions()) {
            if (!m_applicationMenuActions.contains(action))
                return action;
        }
    }
    return nullptr;
}

void MenuBarRenderer::Place(MenuItem* item)
{
    QMenu* host = HostOf(item);
    if (!host)
        return;
    QAction* action = nullptr;
    if (item->Count() > 0) {
        action = NewMenu(item, host)->menuAction();
    } else {
        action = new QAction(host);
        m_actions.insert(item, action);
        Sync(item);
        Watch(item);
        connect(action, &QAction::triggered, this, [this, item] { Trigger(item); });
    }
    if (GoesToApplicationMenu(item))
        m_applicationMenuActions.insert(action);
    host->insertAction(ActionBefore(item, host), action);
    for (MenuItem* child : item->Items())
        Place(child);
}

void MenuBarRenderer::Unplace(MenuItem* item)
{
    for (MenuItem* child : item->Items())
        Unplace(child);
    disconnect(item, nullptr, this, nullptr);
    QAction* action = m_actions.take(item);
    QMenu* menu = m_menus.take(item);
    if (!action)
        return;
    m_applicationMenuActions.remove(action);
    if (QMenu* host = HostOf(item))
        host->removeAction(action);
    // The action may be the one whose triggered signal is being delivered right now.
    if (menu)
        menu->deleteLater();
    else
        action->deleteLater();
}

void MenuBarRenderer::Watch(MenuItem* item)
{
    connect(item, &MenuItem::Changed, this, &MenuBarRenderer::Sync);
    connect(item, &MenuItem::ItemAdded, this, &MenuBarRenderer::Place);
    connect(item, &MenuItem::ItemRemoved, this, &MenuBarRenderer::Unplace);
}

void MenuBarRenderer::Sync(const MenuItem* item)
{
    QAction* action = m_actions.value(item);
    if (!action)
        return;
    const bool title = item->Parent() == &m_bar;
    // A separator's "-" is the model's mark for it, not a caption: the style would draw it.
    action->setText(item->IsSeparator() ? QString() : MenuItemTitle::Literal(item->Text()));
    action->setSeparator(item->IsSeparator());
    action->setShortcut(MenuShortcut::ToKeySequence(item->KeyboardShortcut()));
    // Enabling passes leave the titles alone; a title stays usable.
    action->setEnabled(title || item->Enabled());
    action->setCheckable(item->Checked());
    action->setChecked(item->Checked());
}

void MenuBarRenderer::Trigger(MenuItem* item)
{
    // Choosing an item toggles a checkable action by itself; the model decides the mark,
    // and the handler may close the item or this window.
    QPointer<MenuItem> chosen(item);
    QPointer<MenuBarRenderer> self(this);
    m_bar.Dispatch(item->Name(), item->Index());
    if (self && chosen)
        Sync(chosen);
}
