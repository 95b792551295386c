/*
 * Keeps plain and array handlers in one hash under one signature, so that Invoke need not tell
 * them apart.
 */
#include "shell/MenuHandlers.h"

void MenuHandlers::Bind(const QString& name, Handler handler)
{
    // Drops the Index, which a plain handler does not take. Binding a name again replaces its
    // earlier handler, even one from BindArray.
    m_handlers.insert(name, [handler = std::move(handler)](qint32) { return handler(); });
}

void MenuHandlers::BindArray(const QString& name, ArrayHandler handler)
{
    m_handlers.insert(name, std::move(handler));
}

void MenuHandlers::SetEnabler(Enabler enabler) { m_enabler = std::move(enabler); }

bool MenuHandlers::Handles(const QString& name) const { return m_handlers.contains(name); }

bool MenuHandlers::Invoke(const QString& name, qint32 index) const
{
    const auto handler = m_handlers.constFind(name);
    return handler != m_handlers.cend() && (*handler)(index);
}

void MenuHandlers::Enable(Menu& bar) const
{
    if (m_enabler)
        m_enabler(bar);
}
