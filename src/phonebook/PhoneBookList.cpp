/*
 * Lets the current row be dragged out as plain text and signals a double-click after the base list
 * has handled it.
 */
#include "phonebook/PhoneBookList.h"

#include "shell/ExceptionHandler.h"

#include <QDrag>
#include <QMimeData>

PhoneBookList::PhoneBookList(QWidget* parent) : iListBoxAternate(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

void PhoneBookList::mouseDoubleClickEvent(QMouseEvent* event)
{
    iListBoxAternate::mouseDoubleClickEvent(event);
    emit DoubleClick();
}

void PhoneBookList::startDrag(Qt::DropActions supportedActions)
{
    const qint32 row = ListIndex();
    // Calling an unset DragRow would throw std::bad_function_call, so without one no drag starts.
    if (row < 0 || !DragRow)
        return;
    const QString text = ExceptionHandler::Guarded("PhoneBookList.DragRow", [&] { return DragRow(row); });
    if (text.isEmpty())
        return;
    // Created only once there is text; the QDrag then takes ownership.
    auto* data = new QMimeData;
    data->setText(text);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(supportedActions, Qt::CopyAction);
}
