#pragma once

#include "shell/RuntimeExceptions.h"

#include <QList>
#include <memory>

// Checked access for the places where the program relies on "Out of bounds" and
// "NIL object assignment" being raised rather than undefined behaviour.
namespace Checked {

template <typename List>
auto& At(List& list, qsizetype index)
{
    if (index < 0 || index >= list.size())
        throw OutOfBoundsException();
    return list[index];
}

template <typename Pointer>
auto& Deref(const Pointer& pointer)
{
    if (!pointer)
        throw NilObjectException();
    return *pointer;
}

} // namespace Checked
