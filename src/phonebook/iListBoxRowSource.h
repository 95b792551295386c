#pragma once

#include "phonebook/iListBoxRow.h"

// What makes the rows of a long list when they are first read, so that filling the list
// costs what deciding its rows costs, not what making each of them does.
class iListBoxRowSource {
public:
    virtual ~iListBoxRowSource() = default;

    virtual qint32 RowCount() const = 0;
    // The row at index, 0 ≤ index < RowCount(); the same row every time it is asked for.
    virtual iListBoxRow MakeRow(qint32 index) const = 0;
};
