#pragma once

#include "phonebook/iListBoxAternate.h"

#include <functional>

// The Phone Book window's contact list: a row dragged out of it carries the text its
// owner gives for that row.
class PhoneBookList : public iListBoxAternate {
    Q_OBJECT
public:
    explicit PhoneBookList(QWidget* parent = nullptr);

    // The text a dragged row carries; empty refuses the drag.
    std::function<QString(qint32 row)> DragRow;

signals:
    // A double-click anywhere in the list, on a row or below the last one.
    void DoubleClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
};
