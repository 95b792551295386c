#pragma once

#include <QToolBar>

// The log window's toolbar: Clear, Reload and Mark, then a flexible space that pushes the
// search field the window appends to the right end. What the buttons do is the window's:
// it hears them through Action, with the item, whose object name tells them apart.
class LogToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit LogToolbar(QWidget* parent = nullptr);

    QAction* ClearItem = nullptr;
    QAction* ReloadItem = nullptr;
    QAction* MarkItem = nullptr;
    QAction* ToolItem2 = nullptr;

    // Puts the window's search field after the last item, with its caption under it.
    void AppendSearchField(QWidget* field, const QString& caption);

signals:
    void Action(QAction* item);

private:
    QAction* PushItem(const char* name, const QString& caption, const QString& helpTag,
                      const QPixmap& icon);
};
