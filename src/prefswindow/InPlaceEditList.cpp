/*
 * Turns off editing started by the user and finds and commits the open editor for code that needs
 * its text.
 */
#include "prefswindow/InPlaceEditList.h"

InPlaceEditList::InPlaceEditList(QWidget* parent)
    : QListWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QWidget* InPlaceEditList::Editor() const
{
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    return indexWidget(currentIndex());
}

void InPlaceEditList::EndEdit()
{
    if (QWidget* editor = Editor()) {
        // Commit first: closing alone drops the text.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
