#pragma once

#include <QToolBar>

class QMenu;

// The toolbar of the Phone Book window: eight items in a fixed order (Groups, a separator,
// the Location drop-down, Show Card, Schedule, Send SMS, Show Log and a flexible space),
// reached by field, by index or by object name. What the items do is the window's: it
// hears them through Action and DropDownMenuAction.
class PhoneBookToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit PhoneBookToolbar(QWidget* parent = nullptr);

    QAction* groupsItem = nullptr;
    QAction* ToolItem2 = nullptr;
    QAction* locationsItem = nullptr;
    QAction* showCardItem = nullptr;
    QAction* scheduleItem = nullptr;
    QAction* sendSMSItem = nullptr;
    QAction* showLogItem = nullptr;
    QAction* ToolItem8 = nullptr;

    // The item at index 0 to 7 in the order above; null outside it.
    QAction* Item(qint32 index) const;
    qint32 Count() const;

    // Gives a drop-down item its menu, replacing the one it had (which the toolbar then
    // deletes). Choosing an entry raises DropDownMenuAction.
    void SetItemMenu(QAction* item, QMenu* menu);

    // Puts the window's search field after the last item, its caption under it.
    void AppendSearchField(QWidget* field, const QString& caption);

signals:
    // A push item was clicked.
    void Action(QAction* item);
    // An entry of a drop-down item's menu was chosen.
    void DropDownMenuAction(QAction* item, QAction* hitItem);

private:
    void Constructor();
    QAction* PushItem(const char* name, const QString& caption, bool enabled, const QPixmap& icon);
    // Every item's help tag is empty: its button shows no tool tip.
    void WithoutHelpTag(QAction* item);

    QList<QAction*> items;
};
