/*
 * Owns the menu it is given, deleting it when another replaces it, on Close or with the item.
 */
#include "support/FakeStatusItem.h"

FakeStatusItem::~FakeStatusItem() { delete m_menu; }

void FakeStatusItem::Show()
{
    ++showCount;
    m_inMenuBar = true;
}

void FakeStatusItem::Close()
{
    ++closeCount;
    onClose();
    m_inMenuBar = false;
    SetMenu(nullptr);
}

void FakeStatusItem::SetMenu(QMenu* menu)
{
    if (menu == m_menu)
        return;
    // Deferred, because the change may come from one of this menu's own actions.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = menu;
}
