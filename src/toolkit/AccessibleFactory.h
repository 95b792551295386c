#pragma once

#include <QObject>

class QAccessibleInterface;

// Where assistive technology finds the accessible interfaces of the program's own
// controls. Qt describes its standard widgets itself; a custom-drawn control registers the
// interface that tells its role, name, value and actions, and top-level windows that are
// neither dialogs nor main windows are described as frames named by their title.
namespace AccessibleFactory {

using Maker = QAccessibleInterface* (*)(QObject* object);

// Hands Qt the factory, once; later calls do nothing.
void Install();

// Makes maker the interface of every object of type (and of its subclasses that register
// nothing of their own). Installs the factory when it is not yet installed.
void Register(const QMetaObject& type, Maker maker);

// An Interface built on object when it is a Widget; null for any other object.
template <typename Widget, typename Interface>
QAccessibleInterface* Make(QObject* object)
{
    auto* widget = qobject_cast<Widget*>(object);
    return widget ? new Interface(widget) : nullptr;
}

// Makes an Interface the interface of every Widget.
template <typename Widget, typename Interface>
void Register()
{
    Register(Widget::staticMetaObject, &Make<Widget, Interface>);
}

// Forgets the interface Qt keeps for object, so the next query describes it as it is now:
// for a widget whose kind changes after it was made (a tool button that becomes a drop-down),
// which assistive technology may already have asked about.
void Renew(QObject* object);

// The interface of a widget that only draws (a focus ring, a tick mark): marked invisible,
// so assistive technology passes over it as it does over the window's background.
QAccessibleInterface* Decoration(QObject* object);

} // namespace AccessibleFactory
