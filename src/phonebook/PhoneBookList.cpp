#include "phonebook/PhoneBookList.h"

#include "shell/ExceptionHandler.h"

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

QStringList PhoneBookList::mimeTypes() const { return {QStringLiteral("text/plain")}; }

QMimeData* PhoneBookList::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    if (items.isEmpty() || !DragRow)
        return nullptr;
    const QString text = ExceptionHandler::Guarded(
        "PhoneBookList.DragRow", [&] { return DragRow(indexOfTopLevelItem(items.first())); });
    if (text.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}
