/*
 * Holds the item tree and announces its changes. A parent owns its children through raw pointers:
 * Insert takes ownership, and Close or the parent's destructor ends it. The setters here return
 * early on an equal value, so Changed means a real difference.
 */
#include "shell/MenuItem.h"

#include "shell/Checked.h"

MenuItem::MenuItem(const QString& name, const QString& text, const QString& keyboardShortcut,
                   bool autoEnable, MenuItemKind kind)
    : m_name(name)
    , m_text(text)
    , m_keyboardShortcut(keyboardShortcut)
    , m_autoEnable(autoEnable)
    , m_kind(kind)
    , m_enabled(autoEnable)
{
}

// Children deleted with their parent are not announced by ItemRemoved.
MenuItem::~MenuItem() { qDeleteAll(m_items); }

void MenuItem::SetText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit Changed(this);
}

bool MenuItem::IsSeparator() const { return m_text == QLatin1String("-"); }

void MenuItem::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit Changed(this);
}

void MenuItem::SetChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    emit Changed(this);
}

MenuItem* MenuItem::Item(qsizetype position) const { return Checked::At(m_items, position); }

MenuItem* MenuItem::Child(const QString& name) const
{
    for (MenuItem* item : m_items) {
        if (item->Name() == name)
            return item;
    }
    return nullptr;
}

MenuItem* MenuItem::Append(std::unique_ptr<MenuItem> item) { return Insert(m_items.size(), std::move(item)); }

MenuItem* MenuItem::Insert(qsizetype position, std::unique_ptr<MenuItem> item)
{
    MenuItem* added = item.release();
    added->m_parent = this;
    // A position out of range is clamped: -3 inserts at the front, one past the end appends. The
    // parent is already set, since listeners to ItemAdded read it.
    m_items.insert(qBound<qsizetype>(0, position, m_items.size()), added);
    emit ItemAdded(added);
    return added;
}

void MenuItem::Close()
{
    // An item outside any menu (the bar itself) belongs to whoever made it.
    if (!m_parent)
        return;
    // Leaves the list before the signal and is deleted after it, so listeners no longer find the
    // item among its siblings but can still read it and its Parent().
    m_parent->m_items.removeOne(this);
    emit m_parent->ItemRemoved(this);
    delete this;
}
