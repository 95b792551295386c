#pragma once

#include <QObject>
#include <QPointer>

namespace ActivateDelegation {

// A procedure without parameters bound to one object: a method together with the object
// it is called on. A virtual method calls the object's own override. Two delegates are
// equal when they name the same method of the same object; a default-made delegate is
// Nil. A delegate whose object is gone calls nothing.
class DelegateHandler {
public:
    DelegateHandler() = default;
    template <typename Object>
    DelegateHandler(Object* object, void (Object::*method)())
        : m_object(object)
        , m_method(static_cast<void (QObject::*)()>(method))
    {
    }

    bool IsNil() const { return m_object.isNull() || !m_method; }
    void operator()() const
    {
        if (!IsNil())
            (m_object.data()->*m_method)();
    }
    bool operator==(const DelegateHandler& other) const
    {
        return m_object == other.m_object && m_method == other.m_method;
    }

private:
    QPointer<QObject> m_object;
    void (QObject::*m_method)() = nullptr;
};

// Called when the window becomes the active one.
using activationDelegateHandler = DelegateHandler;
// Called when the window stops being the active one.
using deactivationDelegateHandler = DelegateHandler;

} // namespace ActivateDelegation
